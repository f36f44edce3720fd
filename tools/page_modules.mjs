// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's modules a script loads with it: the script and every module it
// imports statically, in turn, as esbuild resolves them (pinned in the
// lockfile), so that a module is named in one place, the import that loads
// it. Modules imported with import() load later, on their own, and are not
// followed; what the build writes (the viewer's facts, the languages, the
// build's identity, Emscripten's module) is not in the folder and not
// followed either. The build's page texts (tools/page_texts.py) take the
// messages a page's scripts say from these modules, and so does the texts'
// test.
// Usage: node tools/page_modules.mjs DIR SCRIPT[,SCRIPT...]
//   prints the paths of the modules, one a line, sorted.
import { build } from 'esbuild';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// An esbuild plugin that leaves out of a bundle each module of the folder
// imported with import(), which is fetched when first asked for, a bundle
// of its own (its name, NAME.js, added to LATER where given); and, with
// MISSING, every module that is not a file beside its importer (what the
// build writes later, a package).
export const loadedLater = (later, missing) => ({
  name: 'loaded-later',
  setup(bundler) {
    bundler.onResolve({ filter: /.*/ }, ({ kind, path, resolveDir }) => {
      if (kind === 'dynamic-import' && path.startsWith('./')) {
        later?.add(path.slice(2));
        return { path, external: true };
      }
      if (missing && kind !== 'entry-point' && !existsSync(join(resolveDir, path))) return { path, external: true };
      return undefined;
    });
  },
});

// The modules in DIR that the SCRIPTS (file names in DIR) load with them:
// their paths, sorted.
export async function staticModules(dir, scripts) {
  const folder = resolve(dir);
  const { metafile } = await build({ entryPoints: scripts.map((script) => join(folder, script)), bundle: true,
    write: false, metafile: true, format: 'esm', outdir: 'unused', logLevel: 'silent', plugins: [loadedLater(null, true)],
    absWorkingDir: folder });
  return Object.keys(metafile.inputs).map((input) => resolve(folder, input)).sort();
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  const [dir, scripts] = process.argv.slice(2);
  if (!dir || !scripts) {
    console.error('usage: node tools/page_modules.mjs DIR SCRIPT[,SCRIPT...]');
    process.exit(2);
  }
  const modules = await staticModules(dir, scripts.split(','));
  process.stdout.write(modules.map((path) => `${path}\n`).join(''));
}
