// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The handout (handout.html): eight frames, evenly spaced over one period of
// the pair in its address from the step there, drawn by a viewer no one sees
// (renderer.js) at twice the window's pixels, sharp in print; each with its
// step and weight and a description for screen readers; the pair's names;
// and the QR code of the live page at the first frame's state.
import { kRequests } from './protocol.js';
import { startRenderer } from './renderer.js';
import { readUrlState, stateAddress } from './url-state.js';
import { translator, pageMessages } from './texts.js';
import { kSurfaces, kPeriodSteps } from './viewer-facts.js';

const kFrames = 8;
// 800 x 800 pixels a frame: some 270 pixels an inch at 75 mm wide.
const kPixelRatio = 2;

const element = (id) => document.getElementById(id);
const t = translator(pageMessages(document));
const language = document.documentElement.lang;
const numbers = new Intl.NumberFormat(language);
const weights = new Intl.NumberFormat(language, { minimumFractionDigits: 3, maximumFractionDigits: 3 });
const { start } = readUrlState(window.location.search);
const { first, second } = start;
const names = { first: t(`surface.${kSurfaces[first]}`), second: t(`surface.${kSurfaces[second]}`) };

const title = t('handout.title', names);
document.title = title;
element('title').textContent = title;
element('print').addEventListener('click', () => window.print());

// The live page in this page's language, paused at the first frame.
const live = stateAddress(new URL('./', window.location.href).href,
  { first, second, steps: start.steps, paused: true });
element('link').href = live;
element('link').textContent = live;
import('./qr.js').then(({ qrCode }) => element('qr').replaceChildren(qrCode(live, t('qr.name'))));

async function draw() {
  const steps = Array.from({ length: kFrames }, (_, k) => start.steps + (k * kPeriodSteps) / kFrames);
  const renderer = await startRenderer({ first, second, pixelRatio: kPixelRatio });
  try {
    const answer = await renderer.job(kRequests.pictures, { steps });
    // Each frame on a canvas of its own: the site's policy loads pictures
    // from its own files only, and a canvas needs none.
    const bitmaps = await Promise.all(answer.files.map((file) => createImageBitmap(file)));
    element('frames').replaceChildren(...steps.map((step, k) => {
      const values = { ...names, step: numbers.format(step), weight: weights.format(answer.weights[k]) };
      const image = Object.assign(document.createElement('canvas'), { width: bitmaps[k].width,
        height: bitmaps[k].height });
      image.getContext('2d').drawImage(bitmaps[k], 0, 0);
      image.setAttribute('role', 'img');
      image.setAttribute('aria-label', t('handout.frame', values));
      const caption = document.createElement('figcaption');
      caption.textContent = t('time.position', values);
      const figure = document.createElement('figure');
      figure.append(image, caption);
      const item = document.createElement('li');
      item.append(figure);
      return item;
    }));
    element('status').textContent = '';
    document.body.dataset.ready = '';
  } finally {
    renderer.close();
  }
}
draw().catch((error) => {
  console.error(`The handout's frames: ${error.message}`);
  element('status').textContent = t('handout.failed');
});
