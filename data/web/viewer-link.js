// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's link to the viewer: the viewer started in a worker with the
// canvas handed to it where the browser can, else on the page's own thread;
// from a worker that finds no WebGL 2, again on the page's thread (a browser
// may offer WebGL 2 on its main thread but not in workers); messages to it;
// and the page's tools' questions with their answers. The two sides talk in
// the messages of protocol.js.
import { toViewer, toPage, dispatch, kQuestions } from './protocol.js';

// Whether the viewer can run in a worker here: one that draws on a canvas the
// page hands it (language.js asks the same).
const workersDraw = () => typeof Worker === 'function' &&
  typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';

// Starts the viewer on CANVAS. START(drawOn) makes the start message for the
// canvas the viewer draws on; HANDLERS take the viewer's messages (protocol.js's
// toPage, but for answers). SEEN: the viewer the page shows, whose thread
// the page's tools read on the body (data-thread), rather than one that makes
// pictures no one sees (renderer.js). A worker or a module that does not
// load reaches the handlers as the viewer's `failed` message (reason
// 'script'). Returns the link: send(message), ask(question), close() and the
// canvas element now on the page.
export function startViewer({ canvas, start, handlers, seen = true }) {
  let element = canvas;
  let send = null;
  let worker = null;
  let closed = false;
  let heard = false;  // whether the worker has said anything yet
  const pending = new Map();  // answers awaited, by question id
  let nextQuestion = 1;
  const markThread = (thread) => {
    if (seen) document.body.dataset.thread = thread;
  };
  // Questions that will never be answered get no answer (null).
  const unanswered = () => {
    for (const resolve of pending.values()) resolve(null);
    pending.clear();
  };
  // LET_GO: the context on the page's thread too (where the viewer has one).
  function close(letGo = true) {
    closed = true;
    send = () => {};
    unanswered();
    if (worker) {
      worker.terminate();
      worker = null;
    } else if (letGo) {
      element.getContext('webgl2')?.getExtension('WEBGL_lose_context')?.loseContext();
    }
  }
  // The viewer's script did not load: it ends here, and the page is told.
  const fail = (detail) => {
    if (closed) return;
    console.warn(`The viewer's script did not load: ${detail}`);
    close(false);
    receive(toPage.failed('script', String(detail)));
  };

  const own = {
    answer({ id, value }) {
      pending.get(id)?.(value);
      pending.delete(id);
    },
    noWebGl(message) {
      if (!worker) {
        handlers.noWebGl(message);
        return;
      }
      worker.terminate();
      worker = null;
      unanswered();
      // The canvas was handed to the worker: a fresh one takes its place.
      const fresh = element.cloneNode(true);
      element.replaceWith(fresh);
      element = fresh;
      startOnThisThread();
    },
  };
  // Each message in turn, never before this function has returned: the viewer
  // on the page's thread may answer its start at once.
  const receive = (message) => queueMicrotask(() => dispatch(Object.hasOwn(own, message.type) ? own : handlers,
    message));

  function startInWorker() {
    markThread('worker');
    // The worker the head's script asked for, with what it has said since,
    // for the viewer the page shows.
    const taken = seen ? globalThis.morphViewerWorker : undefined;
    if (taken) globalThis.morphViewerWorker = undefined;
    worker = taken ? taken.worker : new Worker('viewer-worker.js', { type: 'module' });
    const offscreen = element.transferControlToOffscreen();
    const onMessage = (event) => {
      heard = true;
      receive(event.data);
    };
    // Before its first message, the worker's script (or one it imports) did
    // not load or run; later, the viewer's own fault, which its messages tell.
    const onError = (event) => {
      if (heard) console.error(`The viewer's worker failed: ${event.message}`);
      else fail(event.message ?? 'viewer-worker.js');
    };
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
    const posted = worker;
    send = (message) => posted.postMessage(message);
    worker.postMessage(start(offscreen), [offscreen]);
    // What it said before, last: a script that failed to load ends the link.
    if (taken) {
      worker.onmessage = worker.onerror = null;
      for (const event of taken.events) (event.type === 'message' ? onMessage : onError)(event);
    }
  }

  async function startOnThisThread() {
    markThread('page');
    // What is sent while the viewer's module loads waits for it, after the
    // start message.
    const early = [];
    send = (message) => early.push(message);
    let serve;
    try {
      ({ serve } = await import('./viewer.js'));
    } catch (error) {
      fail(error?.message ?? error);
      return;
    }
    if (closed) return;
    const deliver = serve(receive);
    deliver(start(element));
    for (const message of early) deliver(message);
    send = deliver;
  }

  if (workersDraw()) {
    startInWorker();
  } else {
    startOnThisThread();
  }

  return {
    send: (message) => send(message),
    // The viewer's answer to a question of protocol.js's kQuestions.
    ask(what) {
      return new Promise((resolve) => {
        if (closed) {
          resolve(null);
          return;
        }
        const id = nextQuestion++;
        pending.set(id, resolve);
        send(toViewer.ask(id, what));
      });
    },
    // Ends the viewer for good: its worker, or on the page's thread its
    // context (a browser keeps only so many), and its messages; questions
    // not yet answered get null.
    close: () => close(),
    get canvas() {
      return element;
    },
  };
}
