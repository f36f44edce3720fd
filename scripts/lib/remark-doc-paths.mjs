// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A remark plugin that checks the repository paths the README and docs/ name
// in code (`data/web/page.js`, `tests/web/`, `./scripts/run`, in code spans
// and code blocks) and in their own HTML (`<img src="phone.png">`), and their
// line references (`scripts/release:304`, `src/app/shell.cpp:44-51`, in code
// or in plain text; a link's `#L12` or `#L12-L20`), against the working tree.
// scripts/check runs it beside remark-validate-links, which checks the
// Markdown links themselves (their files and headings).
//
// Which words are paths: a word with a slash whose first folder is a folder
// git tracks at the top of the repository, so that what the build, a release
// or the system makes (`build-web/site/`, `apt/pool/`, `/usr/share/...`) and
// what is no path (`text/css`, `application/wasm`) are left alone; and not a
// file that a command in the doc writes (after ">", "-o" or an option such as
// `--output-file=`). Such a path must name a file or a folder that git tracks
// and that is on disk, a folder where it ends in "/", or a program the build
// makes from a tracked source beside it (`tools/viewer_facts` from
// `tools/viewer_facts.cpp`). A path that is not there but holds a placeholder
// (a word of three or more capitals such as NAME, VERSION or FILE, a
// `<language>`, a `*`, or `...`) is taken as a pattern, each placeholder
// standing for any part of one folder's or file's name, and must match at
// least one tracked path (`data/web/NAME.js`).
//
// A line reference must name a tracked file that has that line (or every
// line of the range, the range in order). Where the doc quotes what the line
// holds, as a failure message does (`signing_start (scripts/release:304)`:
// the word before the parenthesis), that word must be on the line (or in the
// range).
//
// Each failure is a warning at its place in the doc (file:line:column), with
// the path or reference; remark's --frail makes a warning fail the run.
//
// Usage: remark --frail --use ./scripts/lib/remark-doc-paths.mjs README.md docs/
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';

// The repository's tracked files and folders, relative to its top.
function trackedTree(top) {
  const files = new Set(execFileSync('git', ['ls-files', '-z'], { cwd: top, encoding: 'utf8', maxBuffer: 1 << 26 })
    .split('\0').filter((file) => file && existsSync(join(top, file))));
  const folders = new Set();
  for (const file of files) {
    for (let slash = file.indexOf('/'); slash > 0; slash = file.indexOf('/', slash + 1)) {
      folders.add(file.slice(0, slash));
    }
  }
  const topFolders = new Set([...folders].filter((folder) => !folder.includes('/')));
  return { files, folders, topFolders };
}

// A path as written: optional "./", segments of file-name characters (and
// the placeholders' "<", ">", "*") parted by slashes, optionally followed by
// ":LINE" or ":LINE-LINE" (a word without a slash counts only with a line,
// and only where it is a tracked file at the top: `CMakeLists.txt:12`). Not
// preceded by a character of a path or a URL, so that "x/data/y" is not read
// as a path; URLs are blanked out first.
const kPath = /(?<![\w./@:~$-])(?:\.\/)?([\w.@+<>*-]+(?:\/[\w.@+<>*-]*)*)(?::(\d+)(?:-(\d+))?)?/g;
// A placeholder in a path: <word>, *, ..., or a word of three or more
// capitals (NAME, VERSION, FILE_NAME).
const kPlaceholder = /<[^<>/]+>|\*|\.\.\.|(?<![A-Za-z0-9])[A-Z]{3,}(?:_[A-Z]+)*(?![A-Za-z0-9])/g;
// What a command in the doc writes: after ">", "-o" or an option such as
// --output-file=.
const kWritten = /(?:>|\s-o|--[\w-]*output[\w-]*=)\s*(?:\.\/)?$/;
const kUrl = /\b[a-z][a-z0-9+.-]*:\/\/\S*/gi;

const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export default function remarkDocPaths() {
  const top = execFileSync('git', ['rev-parse', '--show-toplevel'], { encoding: 'utf8' }).trim();
  const tree = trackedTree(top);
  const lineCounts = new Map();
  const linesOf = (file) => {
    if (!lineCounts.has(file)) {
      const text = readFileSync(join(top, file), 'utf8');
      lineCounts.set(file, text.split('\n').slice(0, text.endsWith('\n') ? -1 : undefined));
    }
    return lineCounts.get(file);
  };

  // Why PATH (as written, "./" and a trailing "." dropped) is not there, or
  // null where it is or is not the repository's to check.
  function pathFault(path) {
    const folder = path.endsWith('/');
    const bare = folder ? path.slice(0, -1) : path;
    if (!tree.topFolders.has(bare.split('/')[0])) return null;
    if (folder ? tree.folders.has(bare) : tree.files.has(bare) || tree.folders.has(bare)) return null;
    if (folder && tree.files.has(bare)) return `${path} is a file, not a folder`;
    if (!folder && [...tree.files].some((file) => file.startsWith(`${bare}.`) && !file.slice(bare.length + 1)
      .includes('/'))) return null;
    kPlaceholder.lastIndex = 0;
    if (kPlaceholder.test(bare)) {
      const pattern = new RegExp(`^${bare.split(kPlaceholder).map(escapeRegExp).join('[^/]+')}$`);
      const candidates = folder ? tree.folders : new Set([...tree.files, ...tree.folders]);
      return [...candidates].some((candidate) => pattern.test(candidate))
        ? null : `no path of the repository is like ${path}`;
    }
    return `no ${path} in the repository`;
  }

  // Why the reference FILE:FIRST-LAST (QUOTED the word the doc says is
  // there, or null) does not hold, or null where it does.
  function lineFault(file, first, last, quoted) {
    const reference = `${file}:${first}${last === first ? '' : `-${last}`}`;
    if (!tree.topFolders.has(file.split('/')[0]) && !tree.files.has(file)) return null;
    if (!tree.files.has(file)) return `${reference}: no file ${file} in the repository`;
    const lines = linesOf(file);
    if (first < 1 || last < first) return `${reference}: not a range of lines`;
    if (last > lines.length) return `${reference}: ${file} has ${lines.length} lines`;
    if (quoted && !lines.slice(first - 1, last).some((line) => line.includes(quoted))) {
      return `${reference} does not hold ${quoted}`;
    }
    return null;
  }

  return (root, file) => {
    const source = String(file.value);
    // TARGET, relative to the doc, as a path from the repository's top.
    const fromTop = (target) => relative(top, resolve(file.cwd, file.dirname ?? '.', target));
    // Reports each fault of TEXT, the value of NODE, at the place in the doc
    // where the path is written (the node's start where a code span broke
    // it over lines).
    const check = (text, node, { paths }) => {
      const from = node.position.start.offset;
      const written = source.slice(from, node.position.end.offset);
      let searched = 0;
      for (const match of text.replace(kUrl, (url) => ' '.repeat(url.length)).matchAll(kPath)) {
        const [whole, rawPath, firstLine, lastLine] = match;
        const path = rawPath.replace(/\.+$/, (dots) => (dots === '...' ? dots : ''));
        let fault = null;
        if (!path.includes('/') && !firstLine) continue;
        if (kWritten.test(text.slice(0, match.index))) continue;
        if (firstLine) {
          const before = text.slice(0, match.index).match(/([\w.$-]+) \($/);
          fault = lineFault(path, Number(firstLine), Number(lastLine ?? firstLine), before ? before[1] : null);
        } else if (paths) {
          fault = pathFault(path);
        }
        if (!fault) continue;
        const at = written.indexOf(whole, searched);
        if (at >= 0) searched = at + whole.length;
        const offset = at < 0 ? from : from + at;
        file.message(fault, { place: toPoint(source, offset), ruleId: firstLine ? 'line' : 'path',
          source: 'doc-paths' });
      }
    };
    const walk = (node) => {
      if (node.type === 'inlineCode' || node.type === 'code') {
        check(node.value, node, { paths: true });
      } else if (node.type === 'text') {
        check(node.value, node, { paths: false });
      } else if (node.type === 'html') {
        // A picture or link of the doc's own HTML (remark-validate-links
        // reads Markdown's links only), relative to the doc.
        for (const [, value] of node.value.matchAll(/\b(?:src|href)="([^"]*)"/g)) {
          const target = value.replace(/[?#].*/, '');
          if (!target || /^([a-z][a-z0-9+.-]*:|\/)/i.test(target)) continue;
          const path = fromTop(target);
          if (!tree.files.has(path) && !tree.folders.has(path.replace(/\/$/, ''))) {
            file.message(`no ${path} in the repository (${target})`, { place: node.position, ruleId: 'path',
              source: 'doc-paths' });
          }
        }
      } else if ((node.type === 'link' || node.type === 'definition') && /#L\d+(-L\d+)?$/.test(node.url) &&
        !/^[a-z][a-z0-9+.-]*:/i.test(node.url)) {
        const [, target, first, last] = node.url.match(/^(.*)#L(\d+)(?:-L(\d+))?$/);
        const path = fromTop(target);
        const fault = lineFault(path, Number(first), Number(last ?? first), null);
        if (fault) file.message(fault, { place: node.position, ruleId: 'line', source: 'doc-paths' });
      }
      for (const child of node.children ?? []) walk(child);
    };
    walk(root);
  };
}

// The line and column of OFFSET in TEXT, as remark counts them (from 1).
function toPoint(text, offset) {
  const before = text.slice(0, offset);
  const line = before.split('\n').length;
  return { line, column: offset - before.lastIndexOf('\n'), offset };
}
