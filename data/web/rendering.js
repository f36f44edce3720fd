// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The jobs of a viewer no one sees (protocol.js's kRequests): pictures of steps,
// one period as a video or a GIF, and the morph as a glTF model. The viewer
// runs paused and hidden, on a canvas of its own; each frame is drawn by the
// viewer itself (its render function) and read from the canvas in the same
// task, so a job drops and repeats no frame however slow the device. The
// libraries (video.js, gif.js, model.js) load with the first job that needs
// them. Loaded by viewer.js with the first job.
import { kMesh, kPeriodSteps } from './viewer-facts.js';
import { kRequests } from './protocol.js';

// Frames a second of a video: one shown frame per idle call, the viewer's
// pace on a 60 Hz display, so that one period (kPeriodSteps) loops.
export const kFramesPerSecond = 60;
// A GIF shows every kGifStride-th step, at 15 frames a second: the same
// period in a quarter of the frames.
const kGifStride = 4;

// A task boundary: the page's messages (a cancel) are taken between frames.
// (A message channel's, not a timer's: timers are clamped to 4 ms.)
const nextTask = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = resolve;
  channel.port2.postMessage(null);
});

// A PNG of the canvas as it is now.
function png(canvas) {
  return canvas.convertToBlob
    ? canvas.convertToBlob({ type: 'image/png' })
    : new Promise((resolve) => { canvas.toBlob(resolve, 'image/png'); });
}

// A 2D canvas of WIDTH x HEIGHT, in a worker or on the page's thread.
function canvas2d(width, height) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  return Object.assign(document.createElement('canvas'), { width, height });
}

// The mesh hook's numbers split by what the viewer drew: each cell's facet
// (its four corners and its normal), its outline (four corners) and the
// axes (line ends), each as single-precision x, y, z.
function splitMesh(values) {
  const { valuesPerVertex, quads, lineLoop, lines } = kMesh;
  const count = values.length / valuesPerVertex;
  const out = { facets: [], normals: [], outlines: [], axes: [] };
  for (let v = 0; v < count; ++v) {
    const at = v * valuesPerVertex;
    const position = values.subarray(at + 4, at + 7);
    switch (values[at]) {
      case quads:
        out.facets.push(...position);
        // The facet's normal is set once before its corners.
        if (out.facets.length % 12 === 3) out.normals.push(...values.subarray(at + 1, at + 4));
        break;
      case lineLoop:
        out.outlines.push(...position);
        break;
      case lines:
        out.axes.push(...position);
        break;
      default:
        throw new Error(`the mesh holds a primitive of code ${values[at]}`);
    }
  }
  return Object.fromEntries(Object.entries(out).map(([name, list]) => [name, Float32Array.from(list)]));
}

// Runs the job KIND with its OPTIONS. TOOLS: call(name, ...args) on the
// viewer, its canvas, meshAt(weight) (the mesh hook's numbers), progress(done,
// total) and the request's SIGNAL, which stops the job between two frames.
// Resolves to the answer for the page: { file }, { files, weights }, or for a
// video format the browser does not encode, { unsupported: true }.
export async function runJob(kind, options, { call, canvas, meshAt, progress, signal }) {
  const draw = async (step) => {
    await nextTask();
    signal.throwIfAborted();
    if (!call('render', step)) throw new Error('the viewer could not draw');
  };
  const period = (stride) => Array.from({ length: kPeriodSteps / stride }, (_, i) => options.step + i * stride);
  const jobs = {
    async [kRequests.picture]() {
      await draw(options.step);
      return { file: await png(canvas) };
    },
    async [kRequests.pictures]() {
      const files = [];
      const weights = [];
      for (const step of options.steps) {
        await draw(step);
        weights.push(call('weight'));
        files.push(await png(canvas));
        progress(files.length, options.steps.length);
      }
      return { files, weights };
    },
    async [kRequests.video]() {
      const { canRecord, recordVideo } = await import('./video.js');
      if (!(await canRecord(options.format, canvas.width, canvas.height))) return { unsupported: true };
      const steps = period(1);
      const file = await recordVideo({ canvas, format: options.format, frames: steps.length,
        framesPerSecond: kFramesPerSecond, draw: (i) => draw(steps[i]), progress });
      return { file };
    },
    async [kRequests.gif]() {
      const { recordGif } = await import('./gif.js');
      const steps = period(kGifStride);
      const reader = canvas2d(canvas.width, canvas.height).getContext('2d', { willReadFrequently: true });
      const file = await recordGif({ width: canvas.width, height: canvas.height, frames: steps.length,
        framesPerSecond: kFramesPerSecond / kGifStride, progress,
        frame: async (i) => {
          await draw(steps[i]);
          reader.drawImage(canvas, 0, 0);
          return reader.getImageData(0, 0, canvas.width, canvas.height).data;
        } });
      return { file };
    },
    async [kRequests.model]() {
      const { morphModel } = await import('./model.js');
      // The weight at every step of one period and the one after it, which
      // closes the loop.
      const weights = new Float32Array(kPeriodSteps + 1);
      for (let k = 0; k <= kPeriodSteps; ++k) {
        call('seek', options.step + k);
        weights[k] = call('weight');
      }
      // At weight 0 the viewer shows its second surface, at 1 its first.
      const second = splitMesh(meshAt(0));
      const first = splitMesh(meshAt(1));
      const bytes = await morphModel({ second, first, axes: second.axes, weights,
        framesPerSecond: kFramesPerSecond, title: options.title });
      return { file: new Blob([bytes], { type: 'model/gltf-binary' }) };
    },
  };
  if (!Object.hasOwn(jobs, kind)) throw new Error(`no job ${JSON.stringify(kind)}`);
  return jobs[kind]();
}
