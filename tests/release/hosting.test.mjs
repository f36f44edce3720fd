// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The release as a publisher serves it: nginx with the release's own server
// blocks (nginx.mjs: the template that wrote morph-viewer.nginx.conf, filled
// in with the test's loopback ports, host name and folder), with a
// certificate of the test's throwaway authority. Through it: each header,
// media type and cache rule, the files compressed ahead, a redirect, a 404, a
// range and a conditional request; the security headers on every kind of
// response; the Mozilla HTTP Observatory's rules, by its own scanner; the
// protocols and ciphers offered, against Mozilla's intermediate TLS profile
// (testssl.sh), and no session ticket; dot-files refused.
//
// One piece: one test file shares one nginx serving the release (before and
// after, below); its tests are what a client of that server gets.
//
// The Observatory's scanner (npm @mdn/mdn-http-observatory) scans a host on
// ports 80 and 443 alone: its scan() passes no options to the part that
// fetches. That part, retrieve(), takes the ports, so the test calls it and
// then every one of the scanner's rules (ALL_TESTS) on what it fetched, as
// scan() does. The scanner trusts the test's authority through
// NODE_EXTRA_CA_CERTS, which must name it (a certificate it cannot verify
// fails the redirection rule); and it reads Chromium's HSTS preload list,
// which its install step fetches from outside Debian and npm: where the list
// is missing, the test gives it an empty one (localhost is on no such list).
//
// Environment: MORPH_RELEASE (the release folder), MORPH_TLS (the folder of
// make_tls_certificate, keys.sh), MORPH_NGINX_WORK (a folder for nginx's
// files), NODE_EXTRA_CA_CERTS ($MORPH_TLS/tls-ca.pem). Run by hosting.sh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { basename, dirname, join, relative } from 'node:path';
import { connect } from 'node:tls';
import { createRequire } from 'node:module';
import { promisify } from 'node:util';
import { pagePolicy, serve } from './nginx.mjs';
import { serverBlocks } from '../../data/hosting/server-blocks.mjs';

const release = process.env.MORPH_RELEASE;
const tls = process.env.MORPH_TLS;
const work = process.env.MORPH_NGINX_WORK;
const version = basename(release ?? '').replace(/^morph-viewer-/, '');
const kYear = 'public, max-age=31536000, immutable';
const kFilePolicy = "default-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

let server;
let policy;
before(async () => {
  assert.ok(release && tls && work, 'MORPH_RELEASE, MORPH_TLS and MORPH_NGINX_WORK must be set');
  assert.equal(process.env.NODE_EXTRA_CA_CERTS, join(tls, 'tls-ca.pem'),
    'NODE_EXTRA_CA_CERTS must name the test\'s authority, which the clients trust through it');
  policy = `${pagePolicy(release)}; frame-ancestors *`;
  server = await serve({ release, tls, work: join(work, 'release') });
});
after(async () => {
  await server?.stop();
});

// One request for PATH (or a whole URL) with nothing decoded: resolves to {
// status, headers (Node's, names in lower case), count(name) (how many times
// the header came), body (the bytes as sent) }.
function fetchRaw(path, { method = 'GET', headers = {} } = {}) {
  const url = new URL(path, server.url);
  const request = url.protocol === 'https:' ? httpsRequest : httpRequest;
  return new Promise((done, failed) => {
    request(url, { method, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk)).on('error', failed).on('end', () => done({
        status: response.statusCode,
        headers: response.headers,
        count: (name) => response.rawHeaders.filter((h, i) => i % 2 === 0 && h.toLowerCase() === name).length,
        body: Buffer.concat(chunks),
      }));
    }).on('error', failed).end();
  });
}

// The first .deb of the APT repository's pool, as a path from the release.
function firstDeb() {
  const find = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? find(join(dir, entry.name)) : entry.name.endsWith('.deb') ? [join(dir, entry.name)] : []);
  const [deb] = find(join(release, 'apt', 'pool'));
  assert.ok(deb, 'the APT pool holds no .deb');
  return `/${relative(release, deb)}`;
}

test('each header, media type and cache rule', async () => {
  const deb = firstDeb();
  // path, header, value: each from a 200 response, but for the release's root,
  // which sends to the page.
  const table = [
    ['/site/', 'content-type', 'text/html; charset=utf-8'],
    ['/site/', 'cache-control', 'no-cache'],
    ['/site/', 'content-security-policy', policy],
    ['/site/', 'x-content-type-options', 'nosniff'],
    ['/site/', 'referrer-policy', 'same-origin'],
    ['/site/ar/', 'content-type', 'text/html; charset=utf-8'],
    ['/site/sw.js', 'content-type', 'application/javascript; charset=utf-8'],
    ['/site/sw.js', 'cache-control', 'no-cache'],
    ['/site/sw.js', 'content-security-policy', policy],
    ['/site/viewer-worker.js', 'content-security-policy', policy],
    ['/site/morph-viewer.wasm', 'content-type', 'application/wasm'],
    ['/site/morph-viewer.wasm', 'cache-control', 'no-cache'],
    ['/site/manifest.webmanifest', 'content-type', 'application/manifest+json; charset=utf-8'],
    ['/site/style.css', 'content-type', 'text/css; charset=utf-8'],
    ['/apt/dists/stable/InRelease', 'cache-control', 'no-cache'],
    ['/apt/dists/stable/InRelease', 'x-content-type-options', 'nosniff'],
    [deb, 'content-type', 'application/vnd.debian.binary-package'],
    [deb, 'cache-control', kYear],
    ['/apt/morph-viewer-archive-keyring.pgp', 'content-type', 'application/pgp-keys'],
    [`/rpm/morph-viewer-${version}-1.x86_64.rpm`, 'content-type', 'application/x-rpm'],
    [`/rpm/morph-viewer-${version}-1.x86_64.rpm`, 'cache-control', kYear],
    ['/rpm/repodata/repomd.xml', 'cache-control', 'no-cache'],
    ['/rpm/morph-viewer-archive-keyring.asc', 'content-type', 'application/pgp-keys'],
    ['/SHA256SUMS', 'cache-control', 'no-cache'],
    ['/SHA256SUMS.asc', 'content-type', 'application/pgp-signature'],
    [`/morph-viewer-${version}.tar.gz`, 'cache-control', kYear],
    ['/', 'location', `${server.url}/site/`],
  ];
  for (const [path, name, value] of table) {
    const response = await fetchRaw(path);
    if (path !== '/') assert.equal(response.status, 200, path);
    assert.equal(response.headers[name], value, `${path}: ${name}`);
  }
});

test('the files compressed ahead, as the client takes them, with Vary', async () => {
  // path, Accept-Encoding, Content-Encoding, the file whose bytes come, Vary
  // (which a cache needs for a file sent compressed to some clients: on every
  // answer for it, the file itself included).
  const table = [
    ['/site/morph-viewer.wasm', 'br, gzip', 'br', 'site/morph-viewer.wasm.br', 'Accept-Encoding'],
    ['/site/morph-viewer.wasm', 'gzip', 'gzip', 'site/morph-viewer.wasm.gz', 'Accept-Encoding'],
    ['/site/morph-viewer.wasm', 'identity', undefined, 'site/morph-viewer.wasm', 'Accept-Encoding'],
    ['/site/', 'gzip, deflate, br', 'br', 'site/index.html.br', 'Accept-Encoding'],
    ['/site/page.js', 'gzip', 'gzip', 'site/page.js.gz', 'Accept-Encoding'],
    ['/site/icon.png', 'br, gzip', undefined, 'site/icon.png', undefined],
  ];
  for (const [path, accept, encoding, file, vary] of table) {
    const response = await fetchRaw(path, { headers: { 'accept-encoding': accept } });
    const what = `${path} for "${accept}"`;
    assert.equal(response.headers['content-encoding'], encoding, `${what}: Content-Encoding`);
    assert.ok(response.body.equals(readFileSync(join(release, file))), `${what}: not the bytes of ${file}`);
    assert.equal(response.headers.vary, vary, `${what}: Vary`);
  }
});

test('a 404, the root\'s redirect, a range and a conditional request', async () => {
  const { 'last-modified': modified } = (await fetchRaw('/apt/dists/stable/InRelease')).headers;
  assert.ok(modified, 'the index has no Last-Modified');
  // path, request headers, status, a check of the response
  const table = [
    ['/site/no-such-file', {}, 404],
    ['/', {}, 302],
    ['/site/morph-viewer.wasm', { range: 'bytes=0-99' }, 206,
      (r) => assert.equal(r.headers['content-length'], '100', 'a range request did not get its 100 bytes')],
    ['/apt/dists/stable/InRelease', { 'if-modified-since': modified }, 304],
  ];
  for (const [path, headers, status, check] of table) {
    const response = await fetchRaw(path, { headers });
    assert.equal(response.status, status, `${path} ${JSON.stringify(headers)}`);
    check?.(response);
  }
});

test('what a client receives, and a first visit\'s bytes on the wire', async (t) => {
  // Not checked: shown, to read the headers as a client gets them.
  for (const path of ['/site/', '/site/sw.js', '/site/morph-viewer.wasm', '/apt/dists/stable/InRelease']) {
    const { status, headers } = await fetchRaw(path, { method: 'HEAD', headers: { 'accept-encoding': 'br, gzip' } });
    t.diagnostic(`${path}: ${status}`);
    for (const [name, value] of Object.entries(headers)) {
      if (!['date', 'server', 'etag', 'connection'].includes(name)) t.diagnostic(`  ${name}: ${value}`);
    }
  }
  // The files the page fetches as it starts, their bodies' bytes as sent.
  const start = ['/site/', '/site/language.js', '/site/style.css', '/site/page.js', '/site/viewer-worker.js',
    '/site/icon.png', '/site/morph-viewer.wasm', '/site/sw.js', '/site/manifest.webmanifest'];
  for (const accept of ['br, gzip', 'gzip', 'identity']) {
    let total = 0;
    for (const path of start) {
      const response = await fetchRaw(path, { headers: { 'accept-encoding': accept } });
      assert.equal(response.status, 200, path);
      total += response.body.length;
    }
    t.diagnostic(`Accept-Encoding: ${accept.padEnd(9)} ${String(total).padStart(7)} bytes`);
  }
});

test('the security headers on every kind of response, each once, and no version named', async () => {
  // The features the page uses, for its own origin; every other one the
  // header names is denied to all.
  const permissions = (await fetchRaw('/site/')).headers['permissions-policy'] ?? '';
  const features = permissions.split(',').map((f) => f.trim());
  assert.ok(features.length >= 10, `Permissions-Policy names ${features.length} features: "${permissions}"`);
  const allowed = ['fullscreen=(self)', 'screen-wake-lock=(self)', 'web-share=(self)', 'clipboard-write=(self)'];
  for (const feature of features) {
    assert.ok(allowed.includes(feature) || feature.endsWith('=()'), `Permissions-Policy allows ${feature}`);
  }
  for (const feature of ['fullscreen=(self)', 'screen-wake-lock=(self)', 'web-share=(self)', 'camera=()',
    'microphone=()', 'geolocation=()', 'payment=()', 'usb=()']) {
    assert.ok(features.includes(feature), `Permissions-Policy lacks ${feature}: "${permissions}"`);
  }
  const { 'last-modified': modified } = (await fetchRaw('/apt/dists/stable/InRelease')).headers;
  // path, request headers, status, the policy (the page's under site/)
  const table = [
    ['/site/', {}, 200, policy],
    ['/site/morph-viewer.wasm', { range: 'bytes=0-99' }, 206, policy],
    ['/site/no-such-file', {}, 404, policy],
    [firstDeb(), {}, 200, kFilePolicy],
    ['/rpm/morph-viewer-archive-keyring.asc', {}, 200, kFilePolicy],
    ['/apt/dists/stable/InRelease', { 'if-modified-since': modified }, 304, kFilePolicy],
    ['/', {}, 302, kFilePolicy],
    ['/no-such-file', {}, 404, kFilePolicy],
  ];
  for (const [path, headers, status, csp] of table) {
    const response = await fetchRaw(path, { headers });
    assert.equal(response.status, status, path);
    const expected = {
      'strict-transport-security': 'max-age=63072000',
      'content-security-policy': csp,
      'permissions-policy': permissions,
      'cross-origin-opener-policy': 'same-origin',
      'cross-origin-resource-policy': 'same-origin',
      'x-content-type-options': 'nosniff',
      'referrer-policy': 'same-origin',
      server: 'nginx',
    };
    for (const [name, value] of Object.entries(expected)) {
      assert.equal(response.headers[name], value, `${path} (${status}): ${name}`);
      assert.equal(response.count(name), 1, `${path} (${status}): ${name} sent ${response.count(name)} times`);
    }
  }
  const page = await fetchRaw('/no-such-file');
  assert.doesNotMatch(page.body.toString(), /nginx\//, 'an error page names nginx\'s version');
});

test('plain HTTP sends every path to the same one over HTTPS', async () => {
  for (const path of ['/', '/site/?first=1&second=3', '/apt/dists/stable/InRelease']) {
    const response = await fetchRaw(`${server.plain}${path}`);
    assert.equal(response.status, 301, `${server.plain}${path}`);
    assert.equal(response.headers.location, `${server.url}${path}`, `${server.plain}${path}`);
  }
});

test('the Mozilla HTTP Observatory\'s rules, by its own scanner', async (t) => {
  const require = createRequire(import.meta.url);
  const root = dirname(require.resolve('@mdn/mdn-http-observatory/package.json'));
  const preload = join(root, 'conf', 'hsts-preload.json');
  if (!existsSync(preload)) {
    mkdirSync(dirname(preload), { recursive: true });
    writeFileSync(preload, '{}\n');
  }
  const { retrieve } = await import('@mdn/mdn-http-observatory/src/retriever/retriever.js');
  const { ALL_TESTS } = await import('@mdn/mdn-http-observatory/src/constants.js');
  const { getGradeForScore, getScoreModifier } = await import('@mdn/mdn-http-observatory/src/grader/grader.js');
  const fetched = await retrieve('localhost', {
    httpsPort: Number(new URL(server.url).port), httpPort: Number(new URL(server.plain).port),
  });
  assert.ok(fetched.responses.auto, 'the scanner reached no page');
  const results = Object.fromEntries(ALL_TESTS.map((rule) => {
    const output = rule(fetched);
    return [output.constructor.name, output];
  }));
  // Each rule, as the scanner names it, and the result it must give. The
  // x-frame-options rule passes through the policy's frame-ancestors (which
  // is * on purpose: any site may embed the page).
  const expected = {
    'content-security-policy': 'csp-implemented-with-no-unsafe',
    cookies: 'cookies-not-found',
    'cross-origin-resource-sharing': 'cross-origin-resource-sharing-not-implemented',
    redirection: 'redirection-to-https',
    'referrer-policy': 'referrer-policy-private',
    'strict-transport-security': 'hsts-implemented-max-age-at-least-six-months',
    'subresource-integrity': 'sri-not-implemented-but-all-scripts-loaded-from-secure-origin',
    'x-content-type-options': 'x-content-type-options-nosniff',
    'x-frame-options': 'x-frame-options-implemented-via-csp',
    'cross-origin-resource-policy': 'corp-implemented-with-same-origin',
  };
  assert.deepEqual(Object.keys(results).sort(), Object.keys(expected).sort(), 'the scanner\'s rules');
  for (const [rule, result] of Object.entries(expected)) {
    assert.equal(results[rule].result, result, `${rule}: ${JSON.stringify(results[rule])}`);
    assert.ok(results[rule].pass, `${rule} does not pass`);
  }
  // What the scanner counts beyond a pass in the policy: objects, the base
  // address and where forms may go, each restricted.
  const csp = results['content-security-policy'].policy;
  assert.deepEqual({ unsafeObjects: csp.unsafeObjects, insecureBaseUri: csp.insecureBaseUri,
    insecureFormAction: csp.insecureFormAction }, { unsafeObjects: false, insecureBaseUri: false,
    insecureFormAction: false }, `the policy as the scanner reads it: ${JSON.stringify(csp)}`);
  assert.deepEqual(results.redirection.route, [`${server.plain}/`, `${server.url}/`, `${server.url}/site/`]);
  const score = Object.values(results).reduce((sum, { result }) => sum + getScoreModifier(result), 100);
  t.diagnostic(`grade ${getGradeForScore(score).grade}, score ${score}`);
});

test('TLS 1.2 and 1.3 alone, every cipher in Mozilla\'s intermediate profile, no session ticket', async (t) => {
  // The profile's cipher suites (server-side TLS guidelines 5.7), by their
  // IANA names: TLS 1.3's three, TLS 1.2's ECDHE and DHE ones with AES-GCM or
  // ChaCha20-Poly1305.
  const kProfileCiphers = new Set(['TLS_AES_128_GCM_SHA256', 'TLS_AES_256_GCM_SHA384',
    'TLS_CHACHA20_POLY1305_SHA256', 'TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256',
    'TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256', 'TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384',
    'TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384', 'TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256',
    'TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256', 'TLS_DHE_RSA_WITH_AES_128_GCM_SHA256',
    'TLS_DHE_RSA_WITH_AES_256_GCM_SHA384', 'TLS_DHE_RSA_WITH_CHACHA20_POLY1305_SHA256']);
  const report = join(work, 'testssl.json');
  rmSync(report, { force: true });  // testssl.sh adds to a report it finds
  // testssl.sh's exit status counts its findings, not its own failure: the
  // report it writes is what tells.
  await promisify(execFile)('testssl', ['--quiet', '--color', '0', '--warnings', 'off', '--protocols',
    '--cipher-per-proto', '--jsonfile', report, new URL(server.url).host], { maxBuffer: 1 << 24 })
    .catch((error) => { if (!existsSync(report)) throw error; });
  const findings = JSON.parse(readFileSync(report, 'utf8'));
  const finding = (id) => findings.find((entry) => entry.id === id)?.finding;
  // testssl.sh's id, its finding (TLS 1.3's is "offered with final")
  const table = [['SSLv2', /^not offered$/], ['SSLv3', /^not offered$/], ['TLS1', /^not offered$/],
    ['TLS1_1', /^not offered$/], ['TLS1_2', /^offered$/], ['TLS1_3', /^offered/]];
  for (const [id, pattern] of table) assert.match(finding(id) ?? '', pattern, `testssl.sh: ${id}`);
  for (const protocol of ['tls1_2', 'tls1_3']) {
    const offered = findings.filter(({ id }) => id.startsWith(`cipher-${protocol}_`))
      .map(({ finding: f }) => f.split(' ').at(-1));
    assert.ok(offered.length > 0, `testssl.sh: no ${protocol} cipher offered`);
    for (const cipher of offered) assert.ok(kProfileCiphers.has(cipher), `${protocol} offers ${cipher}`);
    t.diagnostic(`${protocol}: ${offered.join(' ')}`);
  }
  t.diagnostic(`testssl.sh took ${finding('scanTime')} s`);
  // No session ticket: its key would stay the same until nginx restarts.
  const ticket = await new Promise((done, failed) => {
    const socket = connect({ host: '127.0.0.1', port: Number(new URL(server.url).port), servername: 'localhost',
      maxVersion: 'TLSv1.2' }, () => { done(socket.getTLSTicket()); socket.destroy(); }).on('error', failed);
  });
  assert.equal(ticket, undefined, 'a TLS 1.2 session got a session ticket');
});

test('no file whose name starts with a dot is served, but under /.well-known/', async () => {
  const dotted = join(work, 'dotted');
  const files = ['site/index.html', 'site/.env', 'site/.hidden/notes', '.git/config', '.well-known/security.txt'];
  for (const file of files) {
    mkdirSync(dirname(join(dotted, file)), { recursive: true });
    writeFileSync(join(dotted, file), `${file}\n`);
  }
  const other = await serve({ release, root: dotted, tls, work: join(work, 'dotted-nginx') });
  try {
    // path, status
    const table = [['/site/index.html', 200], ['/site/.env', 404], ['/site/.hidden/notes', 404],
      ['/.git/config', 404], ['/.well-known/security.txt', 200]];
    for (const [path, status] of table) {
      assert.equal((await fetchRaw(`${other.url}${path}`)).status, status, path);
    }
  } finally {
    await other.stop();
  }
});

test('the blocks\' template takes no value that nginx would read as more than that value', () => {
  // Each goes into nginx's text as it is: a ";", brace, quote, "$" or line
  // break would end the directive or start another.
  const table = [
    ['a policy with a quote', "default-src 'self'\"; include /etc/passwd; \"", {}],
    ['a policy with a line break', "default-src 'self'\nroot /", {}],
    ['a host name with a semicolon', 'p', { serverName: 'example.org; root /' }],
    ['a folder with a space', 'p', { root: '/srv/morph viewer' }],
    ['a folder with a variable', 'p', { root: '/srv/$host' }],
    ['an address with a directive', 'p', { https: ['443; include /etc/passwd'] }],
    ['no HTTPS address', 'p', { https: [] }],
    ['a port out of range', 'p', { httpsPort: 65536 }],
  ];
  for (const [what, policy, values] of table) assert.throws(() => serverBlocks(policy, values), Error, what);
});
