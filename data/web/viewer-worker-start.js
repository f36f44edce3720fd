// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The viewer's worker, made in one place: whether a worker can draw here, the
// worker the head's script starts as the page is read (language.js), and the
// one the page's link to the viewer takes (viewer-link.js): that early one
// with what it has said since, or else one made then.

// Whether the viewer can run in a worker here: one that draws on a canvas the
// page hands it.
export const workersDraw = () => typeof Worker === 'function' &&
  typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';

const makeWorker = () => new Worker('viewer-worker.js', { type: 'module' });

// For the head's script: starts the viewer's worker where one can draw, so
// that its script and the WebAssembly load while the page is read, keeping
// the events it sends until the page takes it.
export function startEarlyWorker() {
  if (!workersDraw()) return;
  const worker = makeWorker();
  const events = [];
  worker.onmessage = worker.onerror = (event) => events.push(event);
  globalThis.morphViewerWorker = { worker, events };
}

// The worker for a viewer: for the one the page shows (SEEN), the early one
// if the head started it, with the events it has sent ({ worker, events });
// else a worker made now, with none.
export function takeWorker(seen) {
  const early = seen ? globalThis.morphViewerWorker : undefined;
  if (!early) return { worker: makeWorker(), events: [] };
  globalThis.morphViewerWorker = undefined;
  early.worker.onmessage = early.worker.onerror = null;
  return early;
}
