// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A viewer no one sees, for what the page keeps of the morph and for the
// handout: the viewer's own module again, on a canvas of its own that is
// never shown, in a worker where the browser can; started paused and hidden
// at a pixel ratio of its own, so that the viewer the reader sees goes on as
// it was. Its jobs are protocol.js's kJobs.
import { toViewer } from './protocol.js';
import { startViewer } from './viewer-link.js';

// The viewer of the selections FIRST and SECOND (0 to 5) drawing PIXEL_RATIO
// drawing-buffer pixels per window pixel, once its runtime is up: its link
// (viewer-link.js), whose job() runs the jobs and close() ends it.
export function startRenderer({ first, second, pixelRatio }) {
  return new Promise((resolve, reject) => {
    const ignore = () => {};
    const fail = (why) => () => {
      link.close();
      reject(new Error(why));
    };
    const link = startViewer({
      seen: false,
      canvas: document.createElement('canvas'),
      start: (drawOn) => toViewer.start({ canvas: drawOn, first, second, steps: 0, paused: true, hidden: true,
        pixelRatio }),
      handlers: { running: () => resolve(link), noWebGl: fail('no WebGL 2'), exit: fail('the viewer ended'),
        title: ignore, selections: ignore, step: ignore },
    });
  });
}

// Runs the job KIND with OPTIONS on a viewer of its own (see startRenderer),
// which ends with it: resolves to its answer ({ file }, { files, weights }
// or { cancelled: true }), rejects with its error. ON_PROGRESS(done, total)
// as it goes; ON_START(cancel) once it runs, with the function that stops it.
export async function renderJob({ first, second, pixelRatio }, kind, options,
  { onProgress = () => {}, onStart = () => {} } = {}) {
  const renderer = await startRenderer({ first, second, pixelRatio });
  try {
    const running = renderer.job(kind, options, onProgress);
    onStart(running.cancel);
    const answer = await running;
    if (!answer) throw new Error('the viewer stopped');
    if (answer.error) throw new Error(answer.error);
    return answer;
  } finally {
    renderer.close();
  }
}
