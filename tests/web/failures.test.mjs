// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A site that cannot run the viewer says why, in the reader's language, and
// leaves the controls disabled: the viewer's worker missing, its WebAssembly
// missing or damaged, the viewer's module missing where it runs on the page's
// thread, and a page and scripts of two builds (a deploy caught halfway),
// each served from a copy of the site folder with that fault.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage, serveSite, waitIn } from '../../scripts/lib/web.mjs';
import { useSite, kSite, kModules } from './session.mjs';

let browser;
useSite((session) => ({ browser } = session));

const catalog = (tag) => JSON.parse(readFileSync(join(kModules, `texts/${tag}.json`), 'utf8'));
// Each of the site's scripts carries the build's identity.
const [, kBuild] = readFileSync(join(kModules, 'build.js'), 'utf8').match(/kBuild = '([0-9a-f]+)'/);

// Another build's identity in FILE of the site copy DIR.
function otherBuild(dir, file) {
  const path = join(dir, file);
  const text = readFileSync(path, 'utf8');
  assert.ok(text.includes(kBuild), `${file} does not carry the build's identity`);
  writeFileSync(path, text.replaceAll(kBuild, 'f'.repeat(kBuild.length)));
}

const kCases = [
  { fault: 'the worker\'s script missing', tag: 'de', key: 'status.failed-script',
    make: (dir) => unlinkSync(join(dir, 'viewer-worker.js')) },
  { fault: 'viewer.js missing, on the page\'s thread', tag: 'pt-BR', key: 'status.failed-script', pageThread: true,
    make: (dir) => unlinkSync(join(dir, 'viewer.js')) },
  { fault: 'the WebAssembly missing', tag: 'fr', key: 'status.failed-wasm',
    make: (dir) => unlinkSync(join(dir, 'morph-viewer.wasm')) },
  { fault: 'the WebAssembly damaged', tag: 'zh-CN', key: 'status.failed-wasm',
    make: (dir) => {
      const path = join(dir, 'morph-viewer.wasm');
      const bytes = readFileSync(path);
      bytes.fill(0xff, bytes.length >> 1, (bytes.length >> 1) + 64);
      writeFileSync(path, bytes);
    } },
  { fault: 'page.js of another build', tag: 'ar', key: 'status.mixed-build', reloads: true,
    make: (dir) => otherBuild(dir, 'page.js') },
  { fault: 'the worker of another build', tag: 'es', key: 'status.mixed-build', reloads: true,
    make: (dir) => otherBuild(dir, 'viewer-worker.js') },
];

// The faulty sites, one folder each under one server.
const root = mkdtempSync(join(tmpdir(), 'morph-faults-'));
kCases.forEach((c, i) => {
  const dir = join(root, String(i));
  cpSync(kSite, dir, { recursive: true });
  c.make(dir);
});
const { server, url } = await serveSite(root);
after(() => {
  server.close();
  rmSync(root, { recursive: true, force: true });
});

test('a site that cannot run the viewer says why in the reader\'s language, with the controls off', async () => {
  for (const [i, { fault, tag, key, reloads, pageThread }] of kCases.entries()) {
    const expected = catalog(tag)[key];
    assert.ok(expected, `${tag} has no ${key}`);
    assert.notEqual(expected, catalog('en')[key], `${key} is not translated into ${tag}`);
    const page = await openPage(browser, `${url}${i}/?lang=${tag}`, pageThread ? {
      prepare: (p) => p.evaluateOnNewDocument(() => delete HTMLCanvasElement.prototype.transferControlToOffscreen),
    } : {});
    await waitIn(page, (text) => document.getElementById('status').textContent === text, `${fault}: "${expected}"`,
      20000, expected);
    const seen = await page.evaluate(() => ({
      live: document.getElementById('status').getAttribute('role'),
      enabled: [...document.querySelectorAll('.stage button[id]:not(#fullscreen, #share, #qr, #help), ' +
        '.stage input, .stage select, .keep button:not(#record-cancel)')].filter((c) => !c.disabled).map((c) => c.id),
      navigation: performance.getEntriesByType('navigation')[0].type,
      thread: document.body.dataset.thread,
      position: document.getElementById('position').textContent,
    }));
    if (pageThread) assert.equal(seen.thread, 'page', fault);
    assert.equal(seen.live, 'status', `${fault}: the status line is not announced`);
    assert.deepEqual(seen.enabled, [], `${fault}: controls left on`);
    // Two builds: loaded again once, in case the deploy has finished, then said.
    assert.equal(seen.navigation, reloads ? 'reload' : 'navigate', `${fault}: how the page was loaded`);
    // The start step is still shown, as the reader asked for it.
    if (!reloads) assert.notEqual(seen.position, '', `${fault}: the start step is not shown`);
    assert.deepEqual(page.problems.filter((p) => p.startsWith('uncaught')), [], fault);
    await page.close();
  }
});
