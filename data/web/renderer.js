// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A viewer no one sees, for what the page keeps of the morph and for the
// handout: the viewer's own module again, on a canvas of its own that is
// never shown, in a worker where the browser can; started paused and hidden
// at a pixel ratio of its own, so that the viewer the reader sees goes on as
// it was, and told of nothing but its life and its answers. Its jobs are
// requests of protocol.js's kRequests.
import * as toViewer from './to-viewer.js';
import { startViewer } from './viewer-link.js';

// The viewer of the selections FIRST and SECOND (0 to 5) drawing PIXEL_RATIO
// drawing-buffer pixels per window pixel, once its runtime is up: { job, close }.
// job(kind, body, { signal, onProgress }) runs a job of kRequests and
// resolves to its answer, ON_PROGRESS(done, total) as it goes; it rejects
// once SIGNAL is aborted, or when the viewer cannot go on. close() ends the
// viewer. SIGNAL, aborted while the viewer starts, ends it and rejects.
export function startRenderer({ first, second, pixelRatio }, signal) {
  return new Promise((resolve, reject) => {
    // The viewer cannot go on: its requests fail, and so does its start.
    const end = (why) => {
      link.close();
      reject(why);
    };
    const fail = (why) => () => end(new Error(why));
    const stop = () => end(signal.reason);
    const link = startViewer({
      seen: false,
      canvas: document.createElement('canvas'),
      start: (drawOn) => toViewer.start({ canvas: drawOn, first, second, steps: 0, paused: true, hidden: true,
        pixelRatio, tell: [] }),
      handlers: {
        // Again where a worker without WebGL 2 handed over to the page's
        // thread: the link sends it what the worker was asked.
        running() {
          signal?.removeEventListener('abort', stop);
          resolve({
            job: (kind, body, options) => link.request(kind, body, options),
            close: () => link.close(),
          });
        },
        noWebGl: fail('no WebGL 2'), exit: fail('the viewer ended'), failed: fail('the viewer could not start'),
      },
    });
    signal?.addEventListener('abort', stop, { once: true });
  });
}

// Runs the job KIND with BODY on a viewer of its own (see startRenderer),
// which ends with it: resolves to its answer ({ file }, { files, weights } or
// { unsupported: true }), rejects with its error or the signal's reason.
// OPTIONS: { signal, onProgress(done, total) }.
export async function renderJob({ first, second, pixelRatio }, kind, body, options = {}) {
  options.signal?.throwIfAborted();
  const renderer = await startRenderer({ first, second, pixelRatio }, options.signal);
  try {
    return await renderer.job(kind, body, options);
  } finally {
    renderer.close();
  }
}
