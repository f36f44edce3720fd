// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// How the page (page.js) and the viewer's side (viewer.js), which runs in a
// worker or on the page's own thread, talk: the messages each side sends are
// made by to-viewer.js and to-page.js, each message, its type and its fields
// named there once; here, the requests the page may make (requests.js) and
// how a side hands a message to its handler.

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

// Hands MESSAGE to the handler of its type in HANDLERS (an object with a
// function for each message of toViewer or toPage that the side takes).
export function dispatch(handlers, message) {
  const handle = Object.hasOwn(handlers, message.type) ? handlers[message.type] : undefined;
  if (!handle) throw new Error(`no handler for the message ${JSON.stringify(message.type)}`);
  handle(message);
}
