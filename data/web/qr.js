// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A QR code of a link, made by uqr (MIT): loaded only when the page's QR
// control is first used, so that a first visit does not fetch it.
import { renderSVG } from 'uqr';

// The QR code of TEXT as an SVG element, black on white with the quiet zone
// of four modules that scanners need, at medium error correction (readable
// off a projector with some glare); its accessible name NAME.
export function qrCode(text, name) {
  const svg = new DOMParser().parseFromString(renderSVG(text, { ecc: 'M', border: 4 }), 'image/svg+xml')
    .documentElement;
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', name);
  return document.importNode(svg, true);
}
