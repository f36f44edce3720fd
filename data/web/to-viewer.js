// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the page tells the viewer's side (viewer.js), one maker a message:
// its name is its type. Imported as a namespace (import * as toViewer), so
// that a bundle holds only the makers it uses. protocol.js says how the two
// sides talk.

// Starts the viewer: the canvas it draws on (an OffscreenCanvas for a
// worker), the two selections (0 to 5), idle calls before the first frame,
// whether it starts paused, whether the page is hidden, and the screen's
// pixel density. TELL: which of the viewer's events (to-page.js's title,
// selections, step, shown and context) the page wants to hear, by type;
// without it, all of them. It always hears of the viewer's life (running,
// failed, noWebGl, exit) and the replies to its requests.
export const start = ({ canvas, first, second, steps, paused, hidden, pixelRatio, tell }) =>
  ({ type: 'start', canvas, first, second, steps, paused, hidden, pixelRatio, tell });
// A key for the viewer's keyboard handler: a character code, 0 to 255.
export const key = (code) => ({ type: 'key', code });
// Pause (no idle calls; keys still redraw) or play.
export const paused = (value) => ({ type: 'paused', value });
// The page is hidden: no frames, no idle calls.
export const hidden = (value) => ({ type: 'hidden', value });
// The screen's pixel density changed (or the canvas's shown size, in full
// screen): drawing-buffer pixels per window pixel.
export const pixelRatio = (value) => ({ type: 'pixelRatio', value });
// Idle calls per turn, in quarters: 1 (a quarter) to 16 (four); 4 is the
// viewer's own pace.
export const speed = (quarters) => ({ type: 'speed', quarters });
// Take the morph to a step (idle calls since the start, a whole number, 0
// or more), replaying the idle calls exactly, and redraw.
export const seek = (step) => ({ type: 'seek', step });
// A request (requests.js): KIND, one of kRequests, with its BODY; answered
// by `reply` with the same id, `progress` before it where it takes a while.
export const request = (id, kind, body) => ({ type: 'request', id, kind, body });
// Stops the request ID: its signal is aborted, and it gets no reply.
export const cancel = (id) => ({ type: 'cancel', id });
