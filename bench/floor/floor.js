// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Creates the worker and hands it the canvas and the floor to draw (the
// address's query: floor=clear, draw or exact, and for the last two the
// viewer's window, width and height in pixels); when the worker says its
// first frame is shown, marks the moment as the page does (viewer-link.js:
// the performance mark 'morph-first-frame').
const query = new URLSearchParams(location.search);
const mode = query.get('floor') ?? 'clear';
if (!['clear', 'draw', 'exact'].includes(mode)) throw new Error(`no floor ${JSON.stringify(mode)}`);
const width = Number(query.get('width'));
const height = Number(query.get('height'));
const canvas = document.getElementById('canvas');
if (mode !== 'clear') {
  if (!(width > 0 && height > 0)) throw new Error('the floor needs the window\'s width and height');
  // Shown as the page shows its canvas (style.css): as wide as the screen
  // allows, at most the window's width.
  Object.assign(canvas.style, { display: 'block', width: '100%', maxWidth: `${width}px`,
    aspectRatio: `${width} / ${height}` });
}
const worker = new Worker('floor-worker.js', { type: 'module' });
const offscreen = canvas.transferControlToOffscreen();
worker.addEventListener('message', () => {
  performance.mark('morph-first-frame');
});
worker.postMessage({ canvas: offscreen, mode, width, height, ratio: window.devicePixelRatio || 1 },
  [offscreen]);
