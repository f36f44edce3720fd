// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Requests across a message channel (the page and the viewer's side, a worker
// or the page's own thread): a request has an id, its answer comes back with
// it, progress may come before, and an AbortSignal cancels it. The page's
// questions (the counts, the canvas) and the jobs of a viewer no one sees
// (pictures, recordings, the model) are both requests; protocol.js names
// their messages.
import * as toViewer from './to-viewer.js';
import * as toPage from './to-page.js';

// The asking side. POST(message) sends a message of to-viewer.js.
// Returns { request, receive, close }:
//   request(kind, body, { signal, onProgress }) resolves to the answer, and
//     rejects with the signal's reason once it is aborted (the other side is
//     told to stop) or with close()'s reason;
//   receive(message) takes a progress or reply message (true) and leaves any
//     other (false);
//   repost() sends every request still open again (to a viewer that took
//     the place of one that will not answer);
//   close(reason) rejects every request still open, and every later one.
export function requester(post) {
  const open = new Map();  // { message, resolve, reject, onProgress, stop } by id
  let nextId = 1;
  let closed = null;  // the reason, once closed
  const settle = (id) => {
    const entry = open.get(id);
    open.delete(id);
    entry?.stop();
    return entry;
  };
  return {
    request(kind, body = {}, { signal, onProgress = () => {} } = {}) {
      if (closed) return Promise.reject(closed);
      if (signal?.aborted) return Promise.reject(signal.reason);
      const id = nextId++;
      return new Promise((resolve, reject) => {
        const abort = () => {
          settle(id);
          post(toViewer.cancel(id));
          reject(signal.reason);
        };
        signal?.addEventListener('abort', abort, { once: true });
        const message = toViewer.request(id, kind, body);
        open.set(id, { message, resolve, reject, onProgress, stop: () => signal?.removeEventListener('abort', abort) });
        post(message);
      });
    },
    receive(message) {
      if (message.type === 'progress') {
        open.get(message.id)?.onProgress(message.done, message.total);
        return true;
      }
      if (message.type !== 'reply') return false;
      const entry = settle(message.id);
      if (message.error === undefined) entry?.resolve(message.value);
      else entry?.reject(new Error(message.error));
      return true;
    },
    repost() {
      for (const { message } of open.values()) post(message);
    },
    close(reason = new Error('the viewer has ended')) {
      closed ??= reason;
      for (const id of [...open.keys()]) settle(id).reject(closed);
    },
  };
}

// The answering side. POST(message) sends a message of to-page.js;
// HANDLERS hold a function for each kind of request, called with its body and
// { signal, progress(done, total) } and returning its answer or a promise of
// it. Returns { receive }: receive(message) takes a request or cancel message
// (true) and leaves any other (false). A cancelled request's signal is
// aborted, and it gets no answer: the asking side has given up on it.
export function responder(post, handlers) {
  const running = new Map();  // AbortController by id
  return {
    receive(message) {
      if (message.type === 'cancel') {
        running.get(message.id)?.abort(new Error('cancelled'));
        return true;
      }
      if (message.type !== 'request') return false;
      const { id, kind, body } = message;
      const controller = new AbortController();
      running.set(id, controller);
      const progress = (done, total) => {
        if (!controller.signal.aborted) post(toPage.progress(id, done, total));
      };
      Promise.resolve()
        .then(() => {
          if (!Object.hasOwn(handlers, kind)) throw new Error(`no request ${JSON.stringify(kind)}`);
          return handlers[kind](body, { signal: controller.signal, progress });
        })
        .then((value) => ({ value }), (error) => ({ error: String(error?.message ?? error) }))
        .then(({ value, error }) => {
          running.delete(id);
          // The asking side gave up on a cancelled request as it asked to stop.
          if (!controller.signal.aborted) post(toPage.reply(id, value, error));
        });
      return true;
    },
  };
}
