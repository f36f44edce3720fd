// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The site's notices (and so its SBOM, made from the same components.json)
// list what the site holds, no more and no less: the npm packages its
// bundles' source maps name, and, of Emscripten's libraries, those the link
// took. And the selection refuses an archive or a package no component names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { kSite } from './session.mjs';

const kNotices = join(kSite, '..', 'notices');
const kTool = new URL('../../tools/notices.py', import.meta.url).pathname;
const components = () => JSON.parse(readFileSync(join(kNotices, 'components.json'), 'utf8')).components;
const npmNames = (list) => list.filter((c) => c.purl?.startsWith('pkg:npm/'))
  .map((c) => decodeURIComponent(c.purl.slice('pkg:npm/'.length).replace(/@[^@]*$/, ''))).sort();

test('the npm packages listed are those the bundles hold, by their source maps', () => {
  const bundled = new Set();
  for (const file of readdirSync(kSite).filter((name) => name.endsWith('.js.map'))) {
    for (const source of JSON.parse(readFileSync(join(kSite, file), 'utf8')).sources) {
      const match = source.match(/(?:^|.*\/)node_modules\/((?:@[^/]+\/)?[^/.][^/]*)\//);
      if (match) bundled.add(match[1]);
    }
  }
  assert.ok(bundled.size > 0, 'no npm package found in the source maps');
  assert.deepEqual(npmNames(components()), [...bundled].sort());
  const text = readFileSync(join(kSite, 'notices.txt'), 'utf8');
  for (const { name, version } of components()) assert.match(text, new RegExp(`^  - ${name.replace(/[+.]/g, '\\$&')} ${version} `, 'm'));
});

// The catalogue the build describes, selected by a made-up link and bundle.
test('the selection lists what the link and the bundle show, and refuses what no component names', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'notices-'));
  const catalogue = join(kNotices, 'catalogue.json');
  const sysroot = '/sysroot';
  const select = (linked, bundled) => {
    writeFileSync(join(scratch, 'linked.txt'), linked.map((line) => `${line}\n`).join(''));
    writeFileSync(join(scratch, 'bundled.json'), JSON.stringify(bundled));
    execFileSync('python3', [kTool, 'select', catalogue, sysroot, join(scratch, 'linked.txt'),
      join(scratch, 'bundled.json'), join(scratch, 'components.json')], { stdio: 'pipe' });
    return JSON.parse(readFileSync(join(scratch, 'components.json'), 'utf8')).components.map((c) => c.name);
  };
  const lib = (archive, member) => `${sysroot}/lib/wasm32-emscripten/${archive}(${member})`;
  const cases = [
    { what: 'dlmalloc linked in place of emmalloc',
      linked: [lib('libc-mt-optz.a', 'sin.o'), lib('libdlmalloc-debug.a', 'dlmalloc.o'), 'main.cpp.o'],
      bundled: ['page.js'], has: ['musl', 'dlmalloc'], lacks: ['emmalloc', 'LLVM libc++', 'uqr'] },
    { what: 'the project\'s own archives and a scoped package',
      linked: ['src/app/libmorph_app.a(shell.cpp.o)', lib('libc++-noexcept.a', 'new.o')],
      bundled: ['../../node_modules/@gltf-transform/core/dist/core.modern.js',
        '../../node_modules/node_modules/.deno/gl-matrix@3.4.4/node_modules/gl-matrix/esm/vec3.js'],
      has: ['LLVM libc++', '@gltf-transform/core', 'gl-matrix', 'freeglut 8 x 13 font', 'Emscripten'],
      lacks: ['musl', 'mediabunny'] },
    { what: 'an archive no component names', linked: [lib('libsqlite3.a', 'sqlite3.o')], bundled: [],
      refused: /libsqlite3/ },
    { what: 'a package no component names', linked: [], bundled: ['../node_modules/left-pad/index.js'],
      refused: /npm:left-pad/ },
  ];
  for (const { what, linked, bundled, has, lacks, refused } of cases) {
    if (refused) {
      assert.throws(() => select(linked, bundled), (error) => refused.test(String(error.stderr)), what);
      continue;
    }
    const names = select(linked, bundled);
    for (const name of has) assert.ok(names.includes(name), `${what}: ${name} is not listed`);
    for (const name of lacks) assert.ok(!names.includes(name), `${what}: ${name} is listed`);
  }
});
