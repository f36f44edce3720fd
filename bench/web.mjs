// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The browser build's benchmark (scripts/bench web), in headless Chromium:
// the site's files gzipped; for each language's page on a first visit, the
// bytes it fetches, its layout shift at three widths and its longest
// main-thread task; the time from navigation to the first frame shown, alone
// and as a ratio of each floor's (bench/floor: a cleared canvas, a triangle
// at the viewer's size, and one drawn as the viewer draws; loaded
// alternately with the page), with the longest main-thread task while the
// page starts; one first visit traced, when each part of the start begins
// and ends, on which thread; idle calls per frame, frames per second and
// each thread's time per frame while it runs; and Lighthouse's mobile report
// in three languages. These are measurements: nothing here passes or fails.
//
// One piece: one run with one served site, its floors and one Chromium that
// every measurement loads its pages into, so that all meet the machine as it
// is; split, each part would start its own.
// Usage: node bench/web.mjs SITE_DIR [SECONDS]
import { readFileSync, readdirSync, statSync, mkdtempSync, rmSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serveSite, launchChromium, waitForFrames, counts, pageElements, kPhone } from '../scripts/lib/web.mjs';

const [site, seconds = '5'] = process.argv.slice(2);
// The viewer's window, from the build beside the site, for the floors.
const { kWindow } = await import(pathToFileURL(join(site, '..', 'modules', 'viewer-facts.js')).href);
const kRuns = 5;  // page loads for the start-up figures
const kStartWindow = 3000;  // ms after navigation that count as the start

// The parts of a page's start in a trace of its load (Chromium's trace
// events), each { at, end, thread, part }, in the order they begin.
function startParts(events) {
  const threads = {};
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads[`${e.pid}:${e.tid}`] = e.args.name;
  const url = (e) => String(e.args?.data?.url ?? '').split('/').pop();
  // The page's renderer: the one that asks for the head's script.
  const renderer = events.find((e) => e.name === 'ResourceSendRequest' && url(e) === 'language.js')?.pid;
  const navigation = Math.max(...events.filter((e) => e.pid === renderer && e.name === 'navigationStart')
    .map((e) => e.ts));
  const kThreads = { CrRendererMain: 'page', 'DedicatedWorker thread': 'worker' };
  // [event name, its thread, what it is, which event (by default its first)]
  const kParts = [
    ['EvaluateScript', 'page', 'the head\'s script runs (language.js)', (e) => url(e) === 'language.js'],
    ['V8PerIsolateData::Initialize', 'worker', 'the viewer\'s worker starts'],
    ['v8.evaluateModule', 'page', 'the page\'s script runs (page.js)'],
    ['v8.compileModule', 'worker', 'the worker\'s script is compiled'],
    ['ResourceSendRequest', 'worker', 'the wasm is asked for', (e) => url(e) === 'morph-viewer.wasm'],
    ['wasm.StartStreamingCompilation', 'worker', 'the wasm comes, compiled as it streams in'],
    ['HandlePostMessage', 'worker', 'the page\'s start message comes'],
    ['GpuChannelHost::CreateViewCommandBuffer', 'worker', 'the WebGL context is made'],
    ['GLES2Implementation::GetProgramiv', 'worker', 'the program\'s link status comes'],
    ['GLES2::ReadPixels', 'worker', 'the canvas first taken to the page, after the GPU work before it',
      (e) => e.dur > 5000],
    ['morph-first-frame', 'page', 'the page hears the first frame is shown'],
  ];
  const parts = [];
  for (const [name, thread, part, which = () => true] of kParts) {
    const found = events.filter((e) => e.pid === renderer && e.name === name && e.ts >= navigation &&
      kThreads[threads[`${e.pid}:${e.tid}`]] === thread && which(e)).sort((a, b) => a.ts - b.ts)[0];
    if (!found) continue;
    const at = (found.ts - navigation) / 1000;
    parts.push({ at, end: found.dur ? at + found.dur / 1000 : undefined, thread, part });
  }
  return parts.sort((a, b) => a.at - b.at);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site's files as they are; what a reader fetches is measured below.
console.log('== the site\'s files, gzipped (-9); source maps apart');
for (const file of readdirSync(site, { recursive: true }).filter((f) => statSync(join(site, f)).isFile() &&
  !f.endsWith('.map')).sort()) {
  const raw = readFileSync(join(site, file));
  console.log(`  ${file.padEnd(22)} ${kib(raw.length).padStart(10)} raw  ${kib(gzipSync(raw, { level: 9 }).length)
    .padStart(10)} gzipped`);
}
const languages = pageElements(join(site, 'index.html')).find(({ tag }) => tag === 'html')
  .attributes['data-languages'].split(' ').map((entry) => entry.split(':')[0]);

const { server, url } = await serveSite(site);
const floor = await serveSite(new URL('floor/', import.meta.url).pathname);
const browser = await launchChromium();
try {
  // What a page notes as it starts: every main-thread task over 50 ms, the
  // summed layout shift, and the time the first frame is shown. The page and
  // the floors alike mark that time (the performance mark
  // 'morph-first-frame') as their worker's message comes that it is shown,
  // the worker's animation frame that drew it over.
  const probe = () => {
    window.longTasks = [];
    window.layoutShift = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: true });
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.layoutShift += entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.name === 'morph-first-frame') window.firstFrameAt ??= entry.startTime;
      }
    }).observe({ type: 'mark', buffered: true });
  };
  // Loads ADDRESS in a new tab of CONTEXT at VIEWPORT and watches it until
  // kStartWindow ms after its first frame.
  const load = async (address, viewport = kPhone, context = browser) => {
    const page = await context.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(probe);
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 20000 });
    await pause(kStartWindow);
    const shown = await page.evaluate(() => ({ first: window.firstFrameAt, shift: window.layoutShift,
      longest: Math.max(0, ...window.longTasks) }));
    await page.close();
    return shown;
  };

  // Each language's page as a reader meets it on a first visit (a browser
  // context of its own: no cache, no service worker): the bytes the server
  // sends until kStartWindow ms after the first frame, the page's apart from
  // the service worker's (its offline copy, which it fetches once the page has
  // loaded); then the layout shift at two phones' widths and a wide screen.
  console.log(`== each language, a first visit on a phone (${kPhone.width} x ${kPhone.height}, ratio ` +
    `${kPhone.deviceScaleFactor}): bytes sent gzipped until ${kStartWindow / 1000} s after the first frame; ` +
    'the layout shift while starting at 360, 320 and 1280 px; the longest main-thread task; the first frame');
  let most = 0;
  for (const tag of languages) {
    const address = tag === languages[0] ? url : `${url}${tag}/`;
    const context = await browser.createBrowserContext();
    const from = server.sent.length;
    const phone = await load(address, kPhone, context);
    const sent = server.sent.slice(from);
    const others = [];
    for (const width of [320, 1280]) {
      others.push(await load(address, width === 320 ? { ...kPhone, width } : { width, height: 800 }, context));
    }
    await context.close();
    const byWorker = sent.filter(({ referer }) => referer.endsWith('/sw.js'));
    const byPage = sent.filter((entry) => !byWorker.includes(entry));
    const sum = (entries) => entries.reduce((total, { bytes }) => total + bytes, 0);
    most = Math.max(most, sum(byPage));
    console.log(`  ${tag.padEnd(6)} ${kib(sum(byPage)).padStart(9)} in ${byPage.length} files; the offline copy ` +
      `${kib(sum(byWorker))} in ${byWorker.length}; shift ${[phone, ...others].map((s) => s.shift.toFixed(3))
      .join(', ')}; longest task ${phone.longest.toFixed(0)} ms; first frame ${phone.first.toFixed(0)} ms`);
    console.log(`         ${byPage.map(({ path, bytes }) => `${path} ${bytes}`).join(', ')}`);
  }
  console.log(`  the most a language's page fetched: ${kib(most)} (goal: at most 40 KiB); ` +
    'the layout shift\'s goal: 0; a longest task of 0: none over 50 ms');

  // The page's loads alternate with the floors' (bench/floor: a worker handed
  // the canvas draws one frame with WebGL 2 and says when it is shown), in
  // the same browser, so that all meet the machine as it is: clear, the
  // canvas as it comes cleared; draw, a triangle with depth testing at the
  // viewer's size and the phone's pixel ratio; exact, that drawn as the
  // viewer draws (an offscreen frame with a float depth buffer, the depth
  // written by the fragment shader, blitted to the canvas).
  const kFloors = ['clear', 'draw', 'exact'];
  // The most the page's first frame should take, as a ratio of each floor's.
  const kRatioGoals = { clear: 3, draw: 1.25, exact: 1.1 };
  console.log(`== the start on a phone, ${kRuns} loads of the page and of each floor (${kFloors.join(', ')}), ` +
    'alternately');
  const firsts = [];
  const floors = Object.fromEntries(kFloors.map((mode) => [mode, []]));
  const longest = [];
  for (let run = 0; run < kRuns; run++) {
    const shown = await load(url);
    firsts.push(shown.first);
    longest.push(shown.longest);
    for (const mode of kFloors) {
      floors[mode].push((await load(`${floor.url}?floor=${mode}&width=${kWindow.width}&height=${kWindow.height}`))
        .first);
    }
  }
  const list = (values) => values.map((t) => t.toFixed(0)).join(', ');
  console.log(`  navigation to the first frame shown: ${median(firsts).toFixed(0)} ms median (loads: ${list(firsts)} ms; goal: under 1 s)`);
  for (const mode of kFloors) {
    console.log(`  the ${mode} floor's first frame: ${median(floors[mode]).toFixed(0)} ms median ` +
      `(loads: ${list(floors[mode])} ms)`);
  }
  console.log(`  the page's first frame as a ratio of each floor's, medians: ${kFloors.map((mode) =>
    `${mode} ${(median(firsts) / median(floors[mode])).toFixed(2)} (goal: at most ${kRatioGoals[mode]})`).join(', ')}`);
  console.log(`  longest main-thread task in the first ${kStartWindow / 1000} s: ${list(longest)} ms ` +
    '(0: none over 50 ms; goal: none over 50 ms)');

  // One first visit on a phone, traced: the parts of the start in the order
  // they begin, in ms from the navigation, each with its thread, to show
  // which run side by side. A part is the first event of its name on its
  // thread (for a fetch, of its file), with its duration where it has one.
  console.log('== one first visit on a phone, traced: each part of the start, from the navigation (ms)');
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(kPhone);
    await page.evaluateOnNewDocument(probe);
    const path = join(mkdtempSync(join(tmpdir(), 'morph-bench-')), 'start.json');
    await page.tracing.start({ path, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
      'blink.user_timing', 'v8', 'v8.wasm', 'gpu'] });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.firstFrameAt !== undefined, { timeout: 20000 });
    await pause(500);
    await page.tracing.stop();
    await context.close();
    const events = JSON.parse(readFileSync(path, 'utf8')).traceEvents;
    rmSync(path, { force: true });
    for (const { at, end, thread, part } of startParts(events)) {
      console.log(`  ${at.toFixed(0).padStart(5)}${end === undefined ? '      ' : ` - ${end.toFixed(0).padStart(3)}`}` +
        `  ${thread.padEnd(8)} ${part}`);
    }
  }

  console.log(`== running for ${seconds} s`);
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await waitForFrames(page, 10);
  const trace = join(mkdtempSync(join(tmpdir(), 'morph-bench-')), 'trace.json');
  const start = await counts(page);
  const startedAt = performance.now();
  await page.tracing.start({ path: trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  await pause(Number(seconds) * 1000);
  await page.tracing.stop();
  const end = await counts(page);
  const elapsed = (performance.now() - startedAt) / 1000;
  const frames = end.frames - start.frames;
  // Each thread's tasks and script in the trace, per frame shown.
  const events = JSON.parse(readFileSync(trace, 'utf8')).traceEvents;
  rmSync(trace, { force: true });
  const threads = {};
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads[`${e.pid}:${e.tid}`] = e.args.name;
  const sum = (thread, name) => events.filter((e) => e.ph === 'X' && e.name === name &&
    threads[`${e.pid}:${e.tid}`] === thread).reduce((s, e) => s + e.dur, 0) / 1000 / frames;
  console.log(`  frames shown: ${frames}, idle calls: ${end.idleCalls - start.idleCalls} ` +
    `(${((end.idleCalls - start.idleCalls) / frames).toFixed(3)} per frame)`);
  console.log(`  frames per second: ${(frames / elapsed).toFixed(1)}`);
  console.log(`  the viewer's worker, script per frame (WebAssembly and JavaScript): ${sum('DedicatedWorker thread', 'FunctionCall').toFixed(3)} ms (goal: under 0.8 ms)`);
  console.log(`  the viewer's worker, busy per frame (all its tasks): ${sum('DedicatedWorker thread', 'RunTask').toFixed(3)} ms`);
  console.log(`  the page's main thread, busy per frame (all its tasks): ${sum('CrRendererMain', 'RunTask').toFixed(3)} ms`);
  await page.close();
} finally {
  await browser.close();
}

// Lighthouse, mobile (its default: an emulated phone, simulated slow network
// and a CPU four times slower), against Debian's Chromium, kLighthouseRuns
// times for each of three languages (one of them right to left). Run as a
// child process while this one goes on serving the site.
const kLighthouseRuns = 3;
const kLighthouseLanguages = ['en', 'ar', 'zh-CN'].filter((tag) => languages.includes(tag));
console.log(`== Lighthouse, mobile, ${kLighthouseRuns} runs in each of ${kLighthouseLanguages.join(', ')} ` +
  '(goal: 100 in every category of every run)');
const output = join(mkdtempSync(join(tmpdir(), 'morph-lighthouse-')), 'report.json');
try {
  for (const tag of kLighthouseLanguages) {
    for (let run = 0; run < kLighthouseRuns; run++) {
      await promisify(execFile)(new URL('../node_modules/.bin/lighthouse', import.meta.url).pathname,
        [tag === languages[0] ? url : `${url}${tag}/`, '--quiet', '--output=json', `--output-path=${output}`,
          '--chrome-flags=--headless=new --no-sandbox --enable-unsafe-swiftshader --no-first-run ' +
          '--disable-background-networking --disable-component-update --disable-sync --disable-quic'],
        { env: { ...process.env, CHROME_PATH: process.env.MORPH_CHROMIUM || '/usr/bin/chromium' } });
      const report = JSON.parse(readFileSync(output, 'utf8'));
      const audit = (id) => report.audits[id].displayValue;
      console.log(`  ${tag.padEnd(6)} ${Object.values(report.categories).map((c) => `${c.title} ` +
        `${Math.round(c.score * 100)}`).join(', ')}; FCP ${audit('first-contentful-paint')}, LCP ` +
        `${audit('largest-contentful-paint')}, TBT ${audit('total-blocking-time')}, CLS ` +
        `${audit('cumulative-layout-shift')}`);
    }
  }
} finally {
  rmSync(output, { force: true });
  server.close();
  floor.server.close();
}
