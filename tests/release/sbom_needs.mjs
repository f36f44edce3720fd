// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A package's SBOM held against the program it carries: the shared libraries
// the program needs (the NEEDED entries of every ELF file under usr/bin, read
// with readelf) are what its required components must provide, no more and no
// less. For a .deb, a library is provided by the Debian package that owns it
// on this machine, of the .deb's architecture (the build's own libraries,
// installed for it); for an .rpm, by the soname named in the requirement
// (libGL.so.1()(64bit)), the dynamic loader by rtld(...) where the program
// names one. Prints what differs; exit status 1 if anything does.
// Usage: node sbom_needs.mjs PACKAGE SBOM
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [artefact, sbomFile] = process.argv.slice(2);
const run = (command, args, options = {}) => execFileSync(command, args, { encoding: 'utf8', ...options });

// The program's needs: sonames, and whether it names a dynamic loader.
function needs(root) {
  const sonames = new Set();
  let interpreter = false;
  const bin = join(root, 'usr/bin');
  for (const name of readdirSync(bin)) {
    const dynamic = run('readelf', ['--dynamic', '--program-headers', '--wide', join(bin, name)]);
    for (const [, soname] of dynamic.matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)) sonames.add(soname);
    interpreter ||= /\bINTERP\b/.test(dynamic);
  }
  return { sonames, interpreter };
}

// The Debian packages that own the library SONAME of ARCH here, in its
// multiarch folder (not a cross toolchain's copy).
const kTriplets = { amd64: 'x86_64-linux-gnu', arm64: 'aarch64-linux-gnu' };
function debianOwners(soname, arch) {
  const lines = run('dpkg-query', ['--search', `*lib/${kTriplets[arch]}/${soname}`]).trim().split('\n');
  return [...new Set(lines.flatMap((line) => line.slice(0, line.lastIndexOf(': ')).split(', '))
    .map((owner) => owner.replace(/:[a-z0-9]+$/, '')))];
}

const listed = new Set(JSON.parse(readFileSync(sbomFile, 'utf8')).components
  .filter((c) => c['bom-ref'].startsWith('required-')).map((c) => c.name));
const scratch = mkdtempSync(join(tmpdir(), 'sbom-needs-'));
const problems = [];
try {
  let expected;
  if (artefact.endsWith('.deb')) {
    run('dpkg-deb', ['-x', artefact, scratch]);
    const arch = run('dpkg-deb', ['-f', artefact, 'Architecture']).trim();
    expected = new Set();
    for (const soname of needs(scratch).sonames) {
      const owners = debianOwners(soname, arch);
      if (owners.length !== 1) problems.push(`${soname}: owned here by ${owners.length} packages: ${owners}`);
      owners.forEach((owner) => expected.add(owner));
    }
  } else {
    run('sh', ['-c', 'rpm2cpio "$1" | cpio --quiet -idm', 'sh', artefact], { cwd: scratch });
    const { sonames, interpreter } = needs(scratch);
    // A requirement names its library's soname before its version or width.
    const bare = (name) => name.replace(/\(.*$/, '');
    expected = new Set([...listed].filter((name) => sonames.has(bare(name)) ||
      (interpreter && name.startsWith('rtld('))));
    for (const soname of sonames) {
      if (![...listed].some((name) => bare(name) === soname)) problems.push(`needs ${soname}, which no requirement names`);
    }
  }
  for (const name of expected) if (!listed.has(name)) problems.push(`needs ${name}, not listed`);
  for (const name of listed) if (!expected.has(name)) problems.push(`lists ${name}, which the program does not need`);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
for (const problem of problems) console.error(`${sbomFile}: ${problem}`);
process.exitCode = problems.length > 0 ? 1 : 0;
