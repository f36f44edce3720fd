// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The messages between the page (page.js) and the viewer's side
// (viewer.js), which runs in a worker or on the page's own thread: each
// message, its type and its fields are named here once, and both sides make
// and take them through this module.

// What the page tells the viewer. The type of each message is its name here.
export const toViewer = Object.freeze({
  // Starts the viewer: the canvas it draws on (an OffscreenCanvas for a
  // worker), the two selections (0 to 5), idle calls before the first frame,
  // whether it starts paused, whether the page is hidden, and the screen's
  // pixel density; TELL, the messages of kEvents the page wants to hear.
  start: ({ canvas, first, second, steps, paused, hidden, pixelRatio, tell }) =>
    ({ type: 'start', canvas, first, second, steps, paused, hidden, pixelRatio, tell }),
  // A key for the viewer's keyboard handler: a character code, 0 to 255.
  key: (code) => ({ type: 'key', code }),
  // Pause (no idle calls; keys still redraw) or play.
  paused: (value) => ({ type: 'paused', value }),
  // The page is hidden: no frames, no idle calls.
  hidden: (value) => ({ type: 'hidden', value }),
  // The screen's pixel density changed (or the canvas's shown size, in full
  // screen): drawing-buffer pixels per window pixel.
  pixelRatio: (value) => ({ type: 'pixelRatio', value }),
  // Idle calls per turn, in quarters: 1 (a quarter) to 16 (four); 4 is the
  // viewer's own pace.
  speed: (quarters) => ({ type: 'speed', quarters }),
  // Take the morph to a step (idle calls since the start, a whole number, 0
  // or more), replaying the idle calls exactly, and redraw.
  seek: (step) => ({ type: 'seek', step }),
  // A request (requests.js): KIND, one of kRequests, with its BODY; answered
  // by `reply` with the same id, `progress` before it where it takes a while.
  request: (id, kind, body) => ({ type: 'request', id, kind, body }),
  // Stops the request ID: its signal is aborted, and it gets no reply.
  cancel: (id) => ({ type: 'cancel', id }),
});

// What the viewer tells the page.
export const toPage = Object.freeze({
  // The window's title, for the document.
  title: (text) => ({ type: 'title', text }),
  // The viewer runs: its first frame is on its way. BUILD: the build its
  // scripts come from (build.js), for the page to check against its own.
  running: (build) => ({ type: 'running', build }),
  // The first frame is on the screen: sent once, after the animation frame
  // that took it there.
  shown: () => ({ type: 'shown' }),
  // The viewer could not start: its WebAssembly module is missing or damaged
  // (REASON 'wasm'), or its script did not load ('script'); DETAIL for the
  // console.
  failed: (reason, detail) => ({ type: 'failed', reason, detail }),
  // The WebGL context was lost (LOST true) or has come back (false).
  context: (lost) => ({ type: 'context', lost }),
  // No WebGL 2 here (or none that can run the viewer's shaders).
  noWebGl: () => ({ type: 'noWebGl' }),
  // The selections after keys, each 0 to 5.
  selections: (first, second) => ({ type: 'selections', first, second }),
  // The step shown (idle calls since the start) and its weight (0 to 1),
  // after idle calls or a seek.
  step: (step, weight) => ({ type: 'step', step, weight }),
  // The viewer has ended, with this exit status.
  exit: (status) => ({ type: 'exit', status }),
  // DONE of the request ID's TOTAL parts are made.
  progress: (id, done, total) => ({ type: 'progress', id, done, total }),
  // The answer to the request ID: its VALUE (see kRequests), or the ERROR
  // (a sentence) that ended it.
  reply: (id, value, error) => ({ type: 'reply', id, value, error }),
});

// What the page may ask the viewer's side (requests.js), each with its body
// and its answer. Of any viewer:
//   counts    {}: the frames shown, idle calls made and keys delivered so
//             far, and the step and its weight { frames, idleCalls, keys,
//             step, weight }
//   canvas    {}: the canvas as it is, a PNG blob
// Of a viewer no one sees (rendering.js), drawn frame by frame:
//   picture   { step }: { file }, the frame of the step as a PNG, at the
//             viewer's pixel ratio
//   pictures  { steps }: several, { files: [Blob], weights: [number] }
//   video     { step, format: 'webm' or 'mp4' }: { file }, one period from
//             the step, a frame per step at 60 a second; { unsupported: true }
//             where the browser does not encode the format
//   gif       { step }: { file }, one period from the step, every fourth
//             step at 15 a second
//   model     { step, title }: { file }, the morph as binary glTF, its
//             weights keyed at every step of one period from the step
export const kRequests = Object.freeze({ counts: 'counts', canvas: 'canvas', picture: 'picture',
  pictures: 'pictures', video: 'video', gif: 'gif', model: 'model' });

// What the page wants to hear of a viewer (the start message's `tell`), beside
// what it always hears (running, failed, noWebGl, exit and the replies): the
// window's title, the selections, the step, the first frame shown and the
// context's loss. A viewer no one sees is told to say none of them.
export const kEvents = Object.freeze(['title', 'selections', 'step', 'shown', 'context']);

// Hands MESSAGE to the handler of its type in HANDLERS (an object with a
// function for each message of toViewer or toPage that the side takes).
export function dispatch(handlers, message) {
  const handle = Object.hasOwn(handlers, message.type) ? handlers[message.type] : undefined;
  if (!handle) throw new Error(`no handler for the message ${JSON.stringify(message.type)}`);
  handle(message);
}
