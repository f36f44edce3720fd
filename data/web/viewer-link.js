// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's link to the viewer: the viewer started in a worker with the
// canvas handed to it where the browser can, else on the page's own thread;
// from a worker that finds no WebGL 2, again on the page's thread (a browser
// may offer WebGL 2 on its main thread but not in workers); messages to it;
// and requests with their answers (requests.js). The two sides talk in the
// messages of protocol.js.
import * as toPage from './to-page.js';
import { dispatch } from './protocol.js';
import { requester } from './requests.js';
import { workersDraw, takeWorker } from './viewer-worker-start.js';

// Starts the viewer on CANVAS. START(drawOn) makes the start message for the
// canvas the viewer draws on; HANDLERS take the viewer's messages (to-page.js,
// but for the replies to requests). SEEN: the viewer the page shows, whose thread
// the page's tools read on the body (data-thread), rather than one that makes
// pictures no one sees (renderer.js). A worker or a module that does not
// load reaches the handlers as the viewer's `failed` message (reason
// 'script'). Returns the link: send(message), request(kind, body, options)
// (requests.js), close() and the canvas element now on the page.
export function startViewer({ canvas, start, handlers, seen = true }) {
  let element = canvas;
  let send = null;
  let worker = null;
  let closed = false;
  let heard = false;  // whether the worker has said anything yet
  // Requests go through whatever carries messages now (a worker, then maybe
  // the page's thread).
  const requests = requester((message) => send(message));
  const markThread = (thread) => {
    if (seen) document.body.dataset.thread = thread;
  };
  // LET_GO: the context on the page's thread too (where the viewer has one).
  function close(letGo = true) {
    closed = true;
    send = () => {};
    requests.close();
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
    noWebGl(message) {
      if (!worker) {
        handlers.noWebGl(message);
        return;
      }
      worker.terminate();
      worker = null;
      // The canvas was handed to the worker: a fresh one takes its place.
      const fresh = element.cloneNode(true);
      element.replaceWith(fresh);
      element = fresh;
      startOnThisThread();
      // What the worker was asked and will never answer goes to the viewer
      // on this thread, after its start message.
      requests.repost();
    },
  };
  // Each message in turn, never before this function has returned: the viewer
  // on the page's thread may answer its start at once.
  const receive = (message) => queueMicrotask(() => {
    if (!requests.receive(message)) dispatch(Object.hasOwn(own, message.type) ? own : handlers, message);
  });

  function startInWorker() {
    markThread('worker');
    const taken = takeWorker(seen);
    ({ worker } = taken);
    const offscreen = element.transferControlToOffscreen();
    const onMessage = (event) => {
      heard = true;
      receive(event.data);
    };
    // Before its first message, the worker's script (or one it imports) did
    // not load or run; later, the viewer's own fault, which its messages tell
    // the page, and which ends a viewer no one sees, its requests failed.
    const onError = (event) => {
      if (!heard) {
        fail(event.message ?? 'viewer-worker.js');
        return;
      }
      console.error(`The viewer's worker failed: ${event.message}`);
      if (!seen) close();
    };
    worker.addEventListener('message', onMessage);
    worker.addEventListener('error', onError);
    const posted = worker;
    send = (message) => posted.postMessage(message);
    worker.postMessage(start(offscreen), [offscreen]);
    // What it said before, last: a script that failed to load ends the link.
    for (const event of taken.events) (event.type === 'message' ? onMessage : onError)(event);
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
    // A request of protocol.js's kRequests (requests.js): rejects once the
    // link is closed.
    request: (kind, body, options) => requests.request(kind, body, options),
    // Ends the viewer for good: its worker, or on the page's thread its
    // context (a browser keeps only so many), and its messages; requests
    // not yet answered fail.
    close: () => close(),
    get canvas() {
      return element;
    },
  };
}
