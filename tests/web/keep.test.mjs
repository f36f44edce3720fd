// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What a class keeps of the morph, in Debian's headless Chromium, each file
// caught as the browser downloads it and read back by tools of its own kind:
// the picture (exactly the canvas's pixels) and the large one (the renderer's
// own frame at four times the pixels, not the small one scaled up); one
// period as WebM and MP4 (ffprobe's codec, frame count, rate and size;
// frames decoded by ffmpeg against the exact frames of their steps) and as a
// GIF; the model (model-check.mjs: the validator, three.js's reader, the
// vertices against the mesh_values tool's, the weights against the viewer's);
// and the handout printed to PDF (poppler's tools, zbarimg).
//
// One piece: one test file shares one served site and one browser (useSite,
// session.mjs); its tests are what the page's keeping controls save, each
// caught as a download and read back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { PNG } from 'pngjs';
import { openPage, waitIn, waitForFrames, canvasPng, framesAt, counts, kPolicy } from '../../scripts/lib/web.mjs';
import { axeViolations } from './axe.mjs';
import { kCanvasHashes } from './canvas-hashes.mjs';
import { kStates } from './frames.mjs';
import { checkModel } from './model-check.mjs';
import { useSite, expectClean, kModules } from './session.mjs';

const { kPeriodSteps } = await import(join(kModules, 'viewer-facts.js'));

let base;
let browser;
useSite((session) => ({ base, browser } = session));

const kViewport = { width: 800, height: 1000, deviceScaleFactor: 1 };
const kFramesPerSecond = 60;
// Decoded video against the exact frame: the luma's PSNR, in dB, of the
// frames checked. The files are 4:2:0, as browsers encode them: the colour of
// a one-pixel outline is shared with its neighbours, so the colour planes are
// reported, not held. Chromium's H.264 encoder (OpenH264) codes the first key
// frame at a quantizer of its own whatever the rate asked (37.1 dB here from 1
// to 20 Mbit/s); the frames after it reach 45 dB.
const kLeastLumaPsnr = Object.freeze({ webm: [38, 38, 38], mp4: [37, 38, 38] });
// A GIF frame against the exact frame: the mean of |difference| over every
// channel of every pixel, out of 255. A palette of 256 colours for a few
// lit greys, the background and the caption keeps it below 0.7 here; the
// frame of the next GIF step (four idle calls on) is further off.
const kGreatestGifError = 1;

const url = (first, second, steps) => `${base}?first=${first}&second=${second}&steps=${steps}&paused`;
const rgba = (png) => PNG.sync.read(png).data;
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// A page whose downloads land in a folder of their own: keep(id, format)
// presses the control and resolves to the file the browser saved, with its
// name, once the status line says it is saved.
async function keeper(address, viewport = kViewport) {
  const page = await openPage(browser, address, { viewport });
  const folder = mkdtempSync(join(tmpdir(), 'morph-keep-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const names = new Map();
  session.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => names.set(guid, suggestedFilename));
  let done = [];
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    if (state === 'completed') done.push(names.get(guid));
  });
  await waitForFrames(page, 1);
  page.keep = async (id, format) => {
    if (format) await page.select('#record-format', format);
    done = [];
    await page.click(`#${id}`);
    await waitIn(page, () => /saved|cannot|could not/i.test(document.getElementById('status').textContent),
      `${id} made`, 120000);
    const status = await page.$eval('#status', (s) => s.textContent);
    assert.match(status, /^Saved /, `${id}: ${status}`);
    // The browser finishes writing after the page has handed the file over.
    for (let i = 0; done.length === 0 && i < 200; i++) await new Promise((r) => { setTimeout(r, 50); });
    assert.equal(done.length, 1, `${id}: one file downloaded`);
    return { name: done[0], bytes: readFileSync(join(folder, done[0])), path: join(folder, done[0]) };
  };
  // The files the browser has saved since the last keep().
  page.downloaded = () => [...done];
  page.dispose = async () => {
    await expectClean(page);
    await page.close();
    rmSync(folder, { recursive: true, force: true });
  };
  return page;
}

test('the picture is exactly the canvas; the large one is the renderer\'s own frame at ratio 4, not an upscale', async () => {
  const engine = (await browser.version()).replace(/^HeadlessChrome/, 'Chrome');
  for (const index of [0, 3, 7]) {
    const [first, second, steps] = kStates[index];
    const page = await keeper(url(first, second, steps));
    const { name, bytes } = await page.keep('save-picture');
    assert.match(name, new RegExp(`-step-${steps}\\.png$`), 'the file names the step');
    assert.deepEqual(rgba(bytes), rgba(await canvasPng(page)), `${name}: not the canvas's pixels`);
    if (engine === kCanvasHashes.engine) {
      assert.equal(sha256(rgba(bytes)), kCanvasHashes.states[index], `${name}: not the recorded frame`);
    }
    if (index === 3) {
      const large = await page.keep('save-picture-large');
      const { width, height, data } = PNG.sync.read(large.bytes);
      assert.deepEqual([width, height], [1600, 1600], large.name);
      const [own] = await framesAt(browser, [url(first, second, steps)],
        { viewport: { ...kViewport, deviceScaleFactor: 4 } });
      assert.deepEqual(data, rgba(own), 'not the frame the page draws at a pixel ratio of 4');
      const small = PNG.sync.read(bytes);
      const upscaled = Buffer.alloc(1600 * 1600 * 4);
      for (let y = 0; y < 1600; y++) {
        for (let x = 0; x < 1600; x++) {
          small.data.copy(upscaled, (y * 1600 + x) * 4, ((y >> 2) * 400 + (x >> 2)) * 4, ((y >> 2) * 400 + (x >> 2)) * 4 + 4);
        }
      }
      assert.notDeepEqual(data, upscaled, 'the large picture is the small one scaled up');
    }
    await page.dispose();
  }
});

// ffprobe's facts of a video's first stream, with its frames counted.
function probe(path) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries',
    'stream=codec_name,width,height,r_frame_rate,nb_read_frames', '-of', 'json', path], { encoding: 'utf8' });
  return JSON.parse(out).streams[0];
}

// Frame N of VIDEO against the exact frame REFERENCE (a PNG file): PSNR of
// Y, U and V, both in BT.709 at full range, as the browsers tag the files.
function psnrOf(video, n, reference) {
  const { stderr: log } = spawnSync('ffmpeg', ['-hide_banner', '-nostats', '-i', video, '-i', reference, '-lavfi',
    `[0:v]select=eq(n\\,${n}),setpts=0,scale=out_range=pc,format=yuv444p[a];` +
    '[1:v]setpts=0,scale=out_color_matrix=bt709:out_range=pc,format=yuv444p[b];[a][b]psnr', '-f', 'null', '-'],
  { encoding: 'utf8' });
  const match = /PSNR y:([\d.]+|inf) u:([\d.]+|inf) v:([\d.]+|inf)/.exec(log);
  assert.ok(match, `no PSNR from ffmpeg: ${log}`);
  return match.slice(1, 4).map(Number);
}

// Frame N of a GIF as RGBA, decoded by ffmpeg.
function gifFrame(path, n) {
  return execFileSync('ffmpeg', ['-v', 'error', '-i', path, '-vf', `select=eq(n\\,${n})`, '-frames:v', '1',
    '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], { maxBuffer: 1 << 24 });
}
const meanError = (a, b) => a.reduce((sum, value, i) => sum + Math.abs(value - b[i]), 0) / a.length;

test('one period recorded frame by frame: WebM (VP9), MP4 (H.264) and GIF, against the exact frames of their steps', async () => {
  const [first, second, from] = [0, 1, 100];
  const checked = [0, 100, 200];
  const exact = await framesAt(browser, checked.map((n) => url(first, second, from + n)), { viewport: kViewport });
  const folder = mkdtempSync(join(tmpdir(), 'morph-frames-'));
  const references = exact.map((png, i) => {
    const file = join(folder, `${checked[i]}.png`);
    writeFileSync(file, png);
    return file;
  });
  const page = await keeper(url(first, second, from));
  const report = [];
  for (const [format, codec] of [['webm', 'vp9'], ['mp4', 'h264']]) {
    const video = await page.keep('record', format);
    assert.match(video.name, new RegExp(`-step-${from}\\.${format}$`));
    const stream = probe(video.path);
    assert.deepEqual([stream.codec_name, stream.width, stream.height, stream.r_frame_rate, Number(stream.nb_read_frames)],
      [codec, 400, 400, `${kFramesPerSecond}/1`, kPeriodSteps], `${video.name}: ${JSON.stringify(stream)}`);
    const luma = checked.map((n, i) => {
      const [y, u, v] = psnrOf(video.path, n, references[i]);
      report.push(`${format} frame ${n}: PSNR Y ${y} U ${u} V ${v} dB; ${video.bytes.length} bytes`);
      return y;
    });
    assert.ok(luma.every((y, i) => y >= kLeastLumaPsnr[format][i]), `${video.name}: luma PSNR ${luma.join(', ')} dB`);
  }
  const gif = await page.keep('record', 'gif');
  const stream = probe(gif.path);
  assert.deepEqual([stream.width, stream.height, Number(stream.nb_read_frames)], [400, 400, kPeriodSteps / 4],
    JSON.stringify(stream));
  checked.forEach((n, i) => {
    const frame = gifFrame(gif.path, n / 4);
    const error = meanError(frame, rgba(exact[i]));
    const neighbour = meanError(gifFrame(gif.path, n / 4 + 1), rgba(exact[i]));
    report.push(`gif frame ${n / 4}: mean error ${error.toFixed(2)}, its neighbour's ${neighbour.toFixed(2)}`);
    assert.ok(error <= kGreatestGifError && neighbour > error, `gif frame ${n / 4}: ${error} (neighbour ${neighbour})`);
  });
  console.log(report.join('\n'));

  // A recording cancelled, as soon as its progress shows, leaves no file.
  await page.select('#record-format', 'webm');
  const saved = page.downloaded().length;
  await page.click('#record');
  await waitIn(page, () => !document.getElementById('making').hidden, 'the recording under way');
  await page.click('#record-cancel');
  await waitIn(page, () => /cancelled/.test(document.getElementById('status').textContent), 'the recording cancelled');
  await new Promise((resolve) => { setTimeout(resolve, 500); });
  assert.equal(page.downloaded().length, saved, 'a file saved after all');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'record', 'the focus left the controls');
  rmSync(folder, { recursive: true, force: true });
  await page.dispose();
});

// The mesh_values tool's floats (27 a cell: the facet normal, four corners,
// four outline corners) for the pair FIRST, SECOND at weights 0 and 1, the
// second and the first surface: { facets, normals, outlines } of each.
async function toolMeshes(first, second) {
  const kCells = 441;
  const kWeights = 402;  // 0, the 400 of a period, 1: the tool's order
  const cellBytes = 27 * 4;
  const pair = first * 6 + second;
  const end = (pair * kWeights + kWeights) * kCells * cellBytes;
  const tool = spawn(process.execPath, [join(dirname(kModules), 'tools', 'mesh_values.js')]);
  const chunks = [];
  let length = 0;
  await new Promise((resolve, reject) => {
    tool.stdout.on('data', (chunk) => {
      chunks.push(chunk);
      length += chunk.length;
      if (length >= end) {
        tool.kill();
        resolve();
      }
    });
    tool.on('exit', () => (length >= end ? resolve() : reject(new Error(`mesh_values ended at ${length} bytes`))));
  });
  const stream = Buffer.concat(chunks);
  const block = (weightIndex) => {
    const at = (pair * kWeights + weightIndex) * kCells * cellBytes;
    const values = new Float32Array(stream.buffer.slice(stream.byteOffset + at, stream.byteOffset + at + kCells * cellBytes));
    const out = { facets: new Float32Array(kCells * 12), normals: new Float32Array(kCells * 3),
      outlines: new Float32Array(kCells * 12) };
    for (let c = 0; c < kCells; c++) {
      out.normals.set(values.subarray(c * 27, c * 27 + 3), c * 3);
      out.facets.set(values.subarray(c * 27 + 3, c * 27 + 15), c * 12);
      out.outlines.set(values.subarray(c * 27 + 15, c * 27 + 27), c * 12);
    }
    return out;
  };
  return { second: block(0), first: block(kWeights - 1) };
}

test('the model: valid glTF, read by three.js, the viewer\'s own vertices at either end and its weights at every idle call', async () => {
  const [first, second, from] = [0, 1, 100];
  const page = await keeper(url(first, second, from));
  const model = await page.keep('export-model');
  assert.match(model.name, /\.glb$/);
  // The weights the viewer on the page shows at some of the keys' steps.
  const weights = new Map();
  const tab = await openPage(browser, 'about:blank', { viewport: kViewport });
  for (const key of [0, 1, 150, 399, kPeriodSteps]) {
    await tab.goto(url(first, second, from + key));
    await waitForFrames(tab, 1);
    weights.set(key, (await counts(tab)).weight);
  }
  await tab.close();
  const summary = await checkModel(model.bytes, { ...(await toolMeshes(first, second)), weights,
    framesPerSecond: kFramesPerSecond, keys: kPeriodSteps + 1 });
  console.log(`${model.name}: ${model.bytes.length} bytes; ${JSON.stringify(summary)}`);
  await page.dispose();
});

test('the handout prints on one sheet of A4 and of Letter: eight frames, the pair\'s names, the QR code of the live page', async () => {
  const [first, second, from] = [3, 5, 100];
  const page = await openPage(browser, `${base}handout.html?first=${first}&second=${second}&steps=${from}`,
    { viewport: kViewport });
  await waitIn(page, () => document.body.dataset.ready !== undefined, 'the handout drawn', 60000);
  assert.deepEqual(await axeViolations(page), []);
  assert.equal(await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content), kPolicy,
    'the handout\'s policy is not the page\'s');
  const live = await page.$eval('#link', (a) => a.href);
  assert.equal(live, `${base}?first=${first}&second=${second}&steps=${from}&paused`);
  const folder = mkdtempSync(join(tmpdir(), 'morph-handout-'));
  for (const format of ['A4', 'Letter']) {
    const pdf = join(folder, `${format}.pdf`);
    writeFileSync(pdf, await page.pdf({ format }));
    assert.match(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }), /^Pages:\s+1$/m, `${format}: one sheet`);
    const images = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
    assert.equal(images.filter((line) => /\bimage\s+800\s+800\b/.test(line)).length, 8, `${format}: eight frames`);
    const text = execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' });
    for (const words of ['Ripple disc', 'Sphere', 'Step 100,', 'Step 450,']) assert.ok(text.includes(words), `${format}: ${words}`);
    execFileSync('pdftoppm', ['-r', '150', '-png', '-singlefile', pdf, join(folder, format)]);
    const decoded = execFileSync('zbarimg', ['-q', '--raw', join(folder, `${format}.png`)], { encoding: 'utf8' }).trim();
    assert.equal(decoded, live, `${format}: the QR code`);
  }
  rmSync(folder, { recursive: true, force: true });
  await expectClean(page);
  await page.close();
});
