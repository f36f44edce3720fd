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
// drawing-buffer pixels per window pixel, once its runtime is up: { job, close }.
// job(kind, options, onProgress) runs a job of protocol.js's kJobs and
// resolves to its result, ON_PROGRESS(done, total) as it goes; the promise
// has cancel(), which stops it. close() ends the viewer.
export function startRenderer({ first, second, pixelRatio }) {
  const jobs = new Map();  // { kind, options, resolve, onProgress } of the jobs under way, by id
  let nextJob = 1;
  let running = false;
  return new Promise((resolve, reject) => {
    const ignore = () => {};
    const send = (id) => {
      const { kind, options } = jobs.get(id);
      link.send(toViewer.job(id, kind, options));
    };
    // The viewer cannot go on: every job ends with the reason.
    const fail = (why) => () => {
      for (const job of jobs.values()) job.resolve({ error: why });
      jobs.clear();
      link.close();
      reject(new Error(why));
    };
    const link = startViewer({
      seen: false,
      canvas: document.createElement('canvas'),
      start: (drawOn) => toViewer.start({ canvas: drawOn, first, second, steps: 0, paused: true, hidden: true,
        pixelRatio }),
      handlers: {
        running() {
          // Again where a worker without WebGL 2 handed over to the page's
          // thread: the jobs sent to the worker are sent again.
          if (running) {
            for (const id of jobs.keys()) send(id);
            return;
          }
          running = true;
          resolve({
            job(kind, options, onProgress = ignore) {
              const id = nextJob++;
              const done = new Promise((ended) => {
                jobs.set(id, { kind, options, resolve: ended, onProgress });
                send(id);
              });
              done.cancel = () => link.send(toViewer.cancel(id));
              return done;
            },
            close: () => link.close(),
          });
        },
        progress: ({ id, done, total }) => jobs.get(id)?.onProgress(done, total),
        done({ id, value }) {
          jobs.get(id)?.resolve(value);
          jobs.delete(id);
        },
        noWebGl: fail('no WebGL 2'), exit: fail('the viewer ended'), failed: fail('the viewer could not start'),
        title: ignore, selections: ignore, step: ignore, context: ignore, shown: ignore,
      },
    });
  });
}

// Runs the job KIND with OPTIONS on a viewer of its own (see startRenderer),
// which ends with it: resolves to its result ({ file }, { files, weights },
// { unsupported: true } or { cancelled: true }), rejects with its error.
// ON_PROGRESS(done, total) as it goes; ON_START(cancel) once it runs, with the
// function that stops it.
export async function renderJob({ first, second, pixelRatio }, kind, options,
  { onProgress = () => {}, onStart = () => {} } = {}) {
  const renderer = await startRenderer({ first, second, pixelRatio });
  try {
    const running = renderer.job(kind, options, onProgress);
    onStart(running.cancel);
    const answer = await running;
    if (answer.error) throw new Error(answer.error);
    return answer;
  } finally {
    renderer.close();
  }
}
