// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's scripts and style for the wire: bundled and minified by esbuild
// (pinned in the lockfile), each with its source map beside it, from the
// modules as written (data/web, with what the build writes: the viewer's
// facts, the languages and Emscripten's module) into the site folder:
//   page.js          the page's modules in one, loaded by every page
//   viewer-worker.js the viewer's worker with viewer.js, protocol.js and
//                    Emscripten's module in it: the worker fetches one script
//                    and then the wasm
//   viewer.js        the same viewer on the page's own thread, imported by
//                    page.js only where a worker cannot draw
//   presenting.js    what a presenter uses (full screen, the wake lock,
//   presenting.css   sharing, the card of keys) and its style, imported by
//                    page.js when first asked for
//   qr.js            the QR code of a link, with its library (uqr), imported
//                    by presenting.js when the reader first asks for one
//   keeping.js       pictures, recordings and the model, made by a viewer no
//                    one sees, imported by page.js when first asked for
//   rendering.js     that viewer's jobs, imported by viewer.js with the first
//   video.js         the jobs' libraries, each imported with the first job
//   gif.js           that needs it: mediabunny, gifenc, @gltf-transform/core
//   model.js
//   handout.js       the printable handout's script and style (handout.html)
//   handout.css
//   language.js      the classic script of the head, with the start of the
//                    viewer's worker (viewer-worker-start.js) in it
//   style.css        the page's style with the viewer's facts in it
// and, with --service-worker, once every other file of the site is written:
//   sw.js            the service worker, with the files' SHA-256 in it
// It also writes bundle-inputs.json into MODULES_DIR: every file the bundles
// hold, as esbuild's metafile names them and as the source maps do (a
// package's own bundle may hold another's code, which only its source map
// names), which the notices list the npm packages from.
// The output depends on the inputs alone (no times, and paths relative to the
// site folder), so the site stays the same bytes from build to build.
// Usage: node tools/bundle_site.mjs [--service-worker] MODULES_DIR SITE_DIR
import { build as esbuild } from 'esbuild';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const serviceWorker = process.argv[2] === '--service-worker';
const [modules, site] = process.argv.slice(serviceWorker ? 3 : 2);
if (!modules || !site) {
  console.error('usage: node tools/bundle_site.mjs [--service-worker] MODULES_DIR SITE_DIR');
  process.exit(2);
}

const inputs = new Set();
// One esbuild build, its inputs noted.
async function build(options) {
  const { metafile } = await esbuild({ ...options, metafile: true });
  Object.keys(metafile.inputs).forEach((input) => inputs.add(input));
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
  outdir: site,
};

if (serviceWorker) {
  // A classic script, as service workers are registered here.
  await build({ ...common, entryPoints: ['sw.js'], bundle: false });
  process.exit(0);
}

await Promise.all([
  // The page: viewer.js, presenting.js and keeping.js stay modules of their
  // own, fetched only by the fallback to the page's thread and by a reader's
  // first wish.
  build({ ...common, entryPoints: ['page.js'], format: 'esm',
    external: ['./viewer.js', './presenting.js', './keeping.js'] }),
  build({ ...common, entryPoints: ['presenting.js'], format: 'esm', external: ['./qr.js'] }),
  // The handout's page runs a viewer no one sees, as keeping.js does.
  build({ ...common, entryPoints: ['keeping.js', 'handout.js'], format: 'esm',
    external: ['./rendering.js', './viewer.js', './qr.js'] }),
  build({ ...common, entryPoints: ['rendering.js'], format: 'esm', external: ['./video.js', './gif.js', './model.js'] }),
  // The libraries the modules bundle are found from the modules' folder in
  // the build tree: nodePaths points at the project's node_modules.
  // (@gltf-transform/core's reader of files on disk, which model.js does not
  // use, asks for Node's own modules: left out.)
  build({ ...common, entryPoints: ['qr.js', 'video.js', 'gif.js', 'model.js'], format: 'esm',
    nodePaths: [new URL('../node_modules', import.meta.url).pathname], external: ['node:fs', 'node:path'] }),
  build({ ...common, entryPoints: ['viewer-worker.js', 'viewer.js'], format: 'esm', external: ['./rendering.js'] }),
  // A classic script: no module wrapper; what it gives the page's modules
  // goes on globalThis.
  build({ ...common, entryPoints: ['language.js'], format: 'iife' }),
  // The style, with viewer-facts.css (imported) in it; the presenter's and
  // the handout's apart.
  build({ ...common, entryPoints: ['style.css', 'presenting.css', 'handout.css'] }),
]);
writeFileSync(join(modules, 'bundle-inputs.json'), `${JSON.stringify([...inputs].sort(), null, 1)}\n`);
