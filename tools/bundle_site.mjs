// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's scripts and style for the wire: bundled and minified by esbuild
// (pinned in the lockfile), each with its source map beside it, from the
// modules as written (data/web, with what the build writes: the viewer's
// facts, the languages and Emscripten's module) into the site folder. Each
// bundle is a script a page loads (kPageScripts) with every module it imports
// statically; a module a bundle imports with import() is fetched when first
// asked for, a bundle of its own, and found here by that import alone:
//   page.js          the page's modules in one, loaded by every page
//   viewer-worker.js the viewer's worker with viewer.js, protocol.js and
//                    Emscripten's module in it: the worker fetches one script
//                    and then the wasm
//   handout.js       the printable handout's script (handout.html)
//   language.js      the classic script of the head, with the start of the
//                    viewer's worker (viewer-worker-start.js) in it
//   style.css        the page's style with the viewer's facts in it, and
//   presenting.css   the presenter's and the handout's, apart
//   handout.css
// and those imported when first asked for, among them viewer.js (the viewer
// on the page's own thread, where a worker cannot draw), presenting.js and
// keeping.js (a presenter's and a keeper's tools), qr.js (the QR code, with
// uqr), rendering.js (the jobs of a viewer no one sees) and the jobs'
// libraries (video.js, gif.js, model.js: mediabunny, gifenc,
// @gltf-transform/core); and, with --service-worker, once every other file
// of the site is written:
//   sw.js            the service worker, with the files' SHA-256 in it
// It also writes bundle-inputs.json into MODULES_DIR: every file the bundles
// hold, as esbuild's metafile names them and as the source maps do (a
// package's own bundle may hold another's code, which only its source map
// names), which the notices list the npm packages from.
// With --list it writes nothing and prints the bundles' names, one a line,
// read from the modules in MODULES_DIR (the build's list of the site's files).
// The output depends on the inputs alone (no times, and paths relative to the
// site folder), so the site stays the same bytes from build to build.
// Usage: node tools/bundle_site.mjs [--service-worker | --list] MODULES_DIR [SITE_DIR]
import { build as esbuild } from 'esbuild';
import { loadedLater } from './page_modules.mjs';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const mode = ['--service-worker', '--list'].includes(process.argv[2]) ? process.argv[2] : null;
const [modules, site] = process.argv.slice(mode ? 3 : 2).map((path) => resolve(path));
if (!modules || (!site && mode !== '--list')) {
  console.error('usage: node tools/bundle_site.mjs [--service-worker | --list] MODULES_DIR [SITE_DIR]');
  process.exit(2);
}

// The scripts and styles the pages load as they are read, each with its
// format: modules, the classic script of the head, and style sheets.
const kPageScripts = Object.freeze({ 'page.js': 'esm', 'viewer-worker.js': 'esm', 'handout.js': 'esm',
  'language.js': 'iife', 'style.css': null, 'presenting.css': null, 'handout.css': null });

const inputs = new Set();
// One esbuild build, its inputs noted.
async function build(options) {
  const { metafile } = await esbuild({ ...options, metafile: true });
  Object.keys(metafile.inputs).forEach((input) => inputs.add(input));
  if (options.write === false) return;
  for (const output of Object.keys(metafile.outputs).filter((file) => file.endsWith('.map'))) {
    JSON.parse(readFileSync(join(options.absWorkingDir, output), 'utf8')).sources.forEach((s) => inputs.add(s));
  }
}

const common = {
  absWorkingDir: modules,
  bundle: true,
  minify: true,
  sourcemap: 'linked',
  charset: 'utf8',
  legalComments: 'none',
  logLevel: 'warning',
  outdir: site ?? modules,
};

if (mode === '--service-worker') {
  // A classic script, as service workers are registered here.
  await build({ ...common, entryPoints: ['sw.js'], bundle: false });
  process.exit(0);
}

// Every bundle: the pages' scripts, then what they import later, in turn.
const formats = new Map(Object.entries(kPageScripts));
const done = new Set();
for (let found = true; found;) {
  found = false;
  const later = new Set();
  await Promise.all([...formats].filter(([entry]) => !done.has(entry)).map(([entry, format]) => {
    done.add(entry);
    return build({ ...common, entryPoints: [entry], write: mode !== '--list', ...(format ? { format } : {}),
      // The libraries the modules bundle are found from the modules' folder
      // in the build tree: nodePaths points at the project's node_modules.
      // (@gltf-transform/core's reader of files on disk, which model.js does
      // not use, asks for Node's own modules: left out.)
      nodePaths: [new URL('../node_modules', import.meta.url).pathname], external: ['node:fs', 'node:path'],
      // A module imported with import() is a bundle of its own; listing,
      // what the build writes later (not yet in MODULES_DIR) stays out too.
      plugins: [loadedLater(later, mode === '--list')] });
  }));
  for (const entry of later) {
    if (!formats.has(entry)) {
      formats.set(entry, 'esm');
      found = true;
    }
  }
}
if (mode === '--list') {
  process.stdout.write([...formats.keys()].sort().map((entry) => `${entry}\n`).join(''));
} else {
  writeFileSync(join(modules, 'bundle-inputs.json'), `${JSON.stringify([...inputs].sort(), null, 1)}\n`);
}
