// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page in front of a class, in Debian's headless Chromium: full screen
// (the canvas the largest square, drawn at that size: the renderer's own frame
// at that pixel ratio), Escape leaving it without ending the viewer, the
// screen wake lock taken and let go; the page's keys (pause, steps, a
// presenter's remote, the card of keys); the link shared to a share sheet or
// the clipboard, and its QR code read back by zbarimg. The timeline, the
// steps, the address and the speed are tested in every engine
// (engines.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import {
  openPage, waitIn, waitForFrames, canvasPng, counts, waitUntilSettled, framesAt,
} from '../../scripts/lib/web.mjs';
import { useSite, expectClean } from './session.mjs';

let base;
let browser;
useSite((session) => ({ base, browser } = session));

const kProjector = { width: 1920, height: 1080, deviceScaleFactor: 1 };

// The screen wake lock's requests and releases, in window.wakeLocks, around
// the browser's own lock.
const recordWakeLocks = (page) => page.evaluateOnNewDocument(() => {
  window.wakeLocks = [];
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = async (type) => {
    const sentinel = await request(type).catch((error) => {
      window.wakeLocks.push(`refused: ${error.name}`);
      throw error;
    });
    window.wakeLocks.push('taken');
    sentinel.addEventListener('release', () => window.wakeLocks.push('released'));
    return sentinel;
  };
});

test('full screen: the largest square, drawn at that size as the renderer draws it; the wake lock while it plays; Escape leaves it', async () => {
  const query = '?first=3&second=5&steps=250&paused';
  const side = Math.min(kProjector.width, kProjector.height);
  // The frame the page draws at that pixel ratio, not full screen (from a tab
  // closed before the page opens: a new tab would end its full screen).
  const [own] = await framesAt(browser, [base + query],
    { viewport: { width: 800, height: 700, deviceScaleFactor: side / 400 } });
  const page = await openPage(browser, base + query, { viewport: kProjector, prepare: recordWakeLocks });
  await waitForFrames(page, 1);
  await page.click('#fullscreen');
  await waitIn(page, () => document.fullscreenElement?.id === 'stage', 'full screen');
  assert.equal(await page.$eval('#fullscreen', (b) => b.textContent), 'Leave full screen');
  await waitIn(page, async (n) => (await window.morphViewer.counts()).frames > 1 &&
    document.getElementById('canvas').getBoundingClientRect().width === n, 'the square drawn', 10000, side);
  assert.ok(await waitUntilSettled(page));
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.width, r.height]; });
  assert.deepEqual(box, [side, side], 'the canvas is not the largest square');
  const png = await canvasPng(page);
  const { width, height } = PNG.sync.read(png);
  assert.deepEqual([width, height], [side, side], 'the drawing buffer is not the square in device pixels');
  assert.ok(png.equals(own), `not the renderer's own frame at ratio ${side / 400}`);

  // The wake lock: taken while it plays full screen, let go once paused.
  // (PageUp: the focus is on the full-screen control, which the space bar
  // would press.)
  assert.deepEqual(await page.evaluate(() => window.wakeLocks), [], 'a wake lock while paused');
  await page.keyboard.press('PageUp');
  await waitIn(page, () => window.wakeLocks.join() === 'taken', 'the wake lock taken', 5000).catch(async (e) => {
    throw new Error(`${e.message}: ${await page.evaluate(() => window.wakeLocks.join())}`);
  });
  await page.keyboard.press('PageUp');
  await waitIn(page, () => window.wakeLocks.join() === 'taken,released', 'the wake lock let go');

  // Escape leaves full screen; the viewer runs on, at the page's own ratio.
  await page.keyboard.press('Escape');
  await waitIn(page, () => document.fullscreenElement === null, 'full screen left');
  await waitIn(page, async () => (await window.morphViewer.counts()).frames > 0 &&
    document.body.dataset.viewer === 'running', 'the viewer running');
  const size = async () => (({ width: w, height: h }) => `${w} x ${h}`)(PNG.sync.read(await canvasPng(page)));
  for (let tries = 0; tries < 100 && await size() !== '400 x 400'; tries++) await new Promise((r) => setTimeout(r, 50));
  assert.equal(await size(), '400 x 400', 'the drawing buffer after full screen');
  await expectClean(page);
  await page.close();
});

test('the page\'s keys: space, the arrows (with Shift: ten), a presenter\'s PageDown and PageUp, and "?" for the card of keys, which Escape closes', async () => {
  const page = await openPage(browser, `${base}?first=0&second=1&steps=30&paused`);
  await waitForFrames(page, 1);
  const step = async () => (await counts(page)).step;
  const stepTo = (n) => waitIn(page, async (s) => (await window.morphViewer.counts()).step === s, `step ${n}`, 5000, n);
  for (const [key, shift, wanted] of [['ArrowRight', false, 31], ['ArrowRight', true, 41], ['ArrowLeft', true, 31],
    ['ArrowLeft', false, 30]]) {
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    if (shift) await page.keyboard.up('Shift');
    await stepTo(wanted);
  }
  // Space plays and pauses; no key reaches the viewer for it.
  const keys = (await counts(page)).keys;
  await page.keyboard.press(' ');
  await waitIn(page, async (s) => (await window.morphViewer.counts()).step > s + 5, 'play', 5000, await step());
  await page.keyboard.press('PageUp');
  await waitIn(page, () => document.getElementById('pause').textContent === 'Play', 'PageUp pausing');
  assert.equal((await counts(page)).keys, keys, 'the page\'s keys reached the viewer');
  // PageDown: the next first surface, the very key "1".
  await page.keyboard.press('PageDown');
  await waitIn(page, () => document.querySelector('#first .now').textContent === 'Wave', 'PageDown stepping the first surface');
  assert.equal((await counts(page)).keys, keys + 1);
  // The card lists every key; Escape closes it and does not end the viewer.
  await page.keyboard.press('?');
  await waitIn(page, () => document.getElementById('help-card').open, 'the card of keys');
  const listed = await page.$$eval('#help-card kbd', (all) => all.map((k) => k.textContent));
  assert.deepEqual(listed, ['1', '2', 'Space', '←', '→', 'F', 'PgDn', 'PgUp', '?', 'Esc']);
  await page.keyboard.press('Escape');
  await waitIn(page, () => !document.getElementById('help-card').open, 'the card closed');
  await page.keyboard.press('?');
  await waitIn(page, () => document.getElementById('help-card').open, 'the card again');
  await page.keyboard.press('?');
  await waitIn(page, () => !document.getElementById('help-card').open, 'the card closed by "?"');
  assert.equal(await page.evaluate(() => document.body.dataset.viewer), 'running');
  await expectClean(page);
  await page.close();
});

test('the link shared: to the share sheet where there is one, else copied; its QR code reads back as the link', async () => {
  // A share sheet (a stub that keeps what it was handed).
  const withSheet = await openPage(browser, `${base}?first=4&second=2&steps=99&paused&lang=en`, {
    prepare: (page) => page.evaluateOnNewDocument(() => {
      window.shared = [];
      navigator.share = async (data) => { window.shared.push(data); };
      navigator.canShare = () => true;
    }),
  });
  await waitForFrames(withSheet, 1);
  await withSheet.click('#forward');
  await waitIn(withSheet, async () => (await window.morphViewer.counts()).step === 100, 'step 100');
  await withSheet.click('#share');
  await waitIn(withSheet, () => window.shared.length === 1, 'the share sheet');
  const [sheet, address] = await withSheet.evaluate(() => [window.shared[0], window.location.href]);
  assert.equal(sheet.url, `${base}?first=4&second=2&steps=100&paused&lang=en`);
  assert.equal(address, sheet.url, 'the address is not the link shared');
  await withSheet.close();

  // No share sheet (Chromium on Linux has none): the clipboard.
  const page = await openPage(browser, `${base}?first=1&second=3&steps=7&paused`);
  await browser.defaultBrowserContext().overridePermissions(base, ['clipboard-read', 'clipboard-write',
    'clipboard-sanitized-write']);
  await waitForFrames(page, 1);
  await page.click('#share');
  await waitIn(page, () => /copied/.test(document.getElementById('status').textContent), 'the link copied');
  const link = `${base}?first=1&second=3&steps=7&paused`;
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);

  // The QR code, as a phone's camera reads it off the screen.
  await page.click('#qr');
  await waitIn(page, () => document.getElementById('qr-card').open && !!document.querySelector('#qr-code svg'),
    'the QR code');
  const folder = mkdtempSync(join(tmpdir(), 'morph-qr-'));
  try {
    const shot = join(folder, 'qr.png');
    writeFileSync(shot, await (await page.$('#qr-code svg')).screenshot());
    const read = execFileSync('zbarimg', ['--quiet', '--raw', shot], { encoding: 'utf8' }).trim();
    assert.equal(read, link);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assert.equal(await page.$eval('#qr-code svg', (svg) => svg.getAttribute('aria-label')),
    'QR code of the link to this view');
  await page.keyboard.press('Escape');
  await waitIn(page, () => !document.getElementById('qr-card').open, 'the QR card closed');
  assert.equal(await page.evaluate(() => document.body.dataset.viewer), 'running');
  await expectClean(page);
  await page.close();
});
