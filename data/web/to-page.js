// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the viewer's side tells the page, one maker a message: its name is
// its type. Imported as a namespace (import * as toPage), so that a bundle
// holds only the makers it uses. protocol.js says how the two sides talk.

// The window's title, for the document.
export const title = (text) => ({ type: 'title', text });
// The viewer runs: its first frame is on its way. BUILD: the build its
// scripts come from (build.js), for the page to check against its own.
export const running = (build) => ({ type: 'running', build });
// The first frame is on the screen: sent once, after the animation frame
// that took it there.
export const shown = () => ({ type: 'shown' });
// The viewer could not start: its WebAssembly module is missing or damaged
// (REASON 'wasm'), or its script did not load ('script'); DETAIL for the
// console.
export const failed = (reason, detail) => ({ type: 'failed', reason, detail });
// The WebGL context was lost (LOST true) or has come back (false).
export const context = (lost) => ({ type: 'context', lost });
// No WebGL 2 here (or none that can run the viewer's shaders).
export const noWebGl = () => ({ type: 'noWebGl' });
// The selections after keys, each 0 to 5.
export const selections = (first, second) => ({ type: 'selections', first, second });
// The step shown (idle calls since the start) and its weight (0 to 1),
// after idle calls or a seek.
export const step = (step, weight) => ({ type: 'step', step, weight });
// The viewer has ended, with this exit status.
export const exit = (status) => ({ type: 'exit', status });
// DONE of the request ID's TOTAL parts are made.
export const progress = (id, done, total) => ({ type: 'progress', id, done, total });
// The answer to the request ID: its VALUE (see kRequests), or the ERROR
// (a sentence) that ended it.
export const reply = (id, value, error) => ({ type: 'reply', id, value, error });
