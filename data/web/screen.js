// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the screen asks of the viewer: the pixel density it draws at (the
// browser's zoom, another monitor, the canvas's size in full screen), the
// reader's wish for reduced motion, and a hidden page.
import { kWindow } from './viewer-facts.js';

// The reader's wish for reduced motion, as a media query.
export const kReducedMotion = '(prefers-reduced-motion: reduce)';

// Drawing-buffer pixels per window pixel: the device's ratio DEVICE, or in
// full screen (FULL) the canvas's shown width in device pixels (SHOWN, 0
// where unknown; else its CSS width CSS_WIDTH times the device's ratio) over
// the window's.
export function drawingRatio(device, full, shown, cssWidth) {
  if (!full) return device;
  return (shown || Math.round(cssWidth * device)) / kWindow.width;
}

// Follows the screen for page.js. STAGE: the element that goes full screen;
// CANVAS() the viewer's canvas; TELL(ratio) hands the viewer a new ratio;
// HIDDEN(hidden) and REDUCE(reduce) take a hidden page and a wish for reduced
// motion. Returns { ratio, changed }: the ratio now, and changed(), which
// checks the ratio again (the presenter calls it as the stage enters or
// leaves full screen).
export function followScreen({ stage, canvas, tell, hidden, reduce }) {
  const reducedMotion = window.matchMedia(kReducedMotion);
  reducedMotion.addEventListener('change', () => reduce(reducedMotion.matches));
  // A hidden page stops the viewer's frames and idle calls until shown again.
  document.addEventListener('visibilitychange', () => hidden(document.hidden));

  let ratio = window.devicePixelRatio || 1;
  let shownPixels = 0;  // the canvas's width in device pixels, as last observed
  function changed() {
    const full = document.fullscreenElement === stage;
    const now = drawingRatio(window.devicePixelRatio || 1, full, shownPixels,
      full && !shownPixels ? canvas().getBoundingClientRect().width : 0);
    if (now === ratio) return;
    ratio = now;
    tell(ratio);
  }
  // The ratio changes with the browser's zoom (a resize event) and on another
  // monitor (a media query on the current ratio stops matching).
  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver(([entry]) => {
      shownPixels = entry.devicePixelContentBoxSize?.[0]?.inlineSize ?? 0;
      changed();
    });
    try {
      observer.observe(canvas(), { box: 'device-pixel-content-box' });
    } catch {
      observer.observe(canvas());
    }
  }
  function followPixelRatio() {
    window.matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
      changed();
      followPixelRatio();
    }, { once: true });
  }
  followPixelRatio();
  window.addEventListener('resize', changed);

  return { ratio: () => ratio, changed };
}
