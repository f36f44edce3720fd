// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// nginx serving a folder with a release's own server blocks, as the release
// test runs it: started as an ordinary process under a folder of its own, with
// a certificate of the test's throwaway authority, HTTPS and the plain block
// that sends there each on a free loopback port. The blocks are the template's
// (data/hosting/server-blocks.mjs) filled in with the test's addresses, host
// name (localhost) and folder; the same template filled in with its public
// values must give the release's morph-viewer.nginx.conf byte for byte, so
// that what is served is what is released, but for those values. Used by
// hosting.test.mjs, and through its command line by hosting.sh for the
// browser's tests and repositories.sh's apt and dnf.
// Usage: node tests/release/nginx.mjs RELEASE ROOT TLS_DIR WORK_DIR
//   serves ROOT with RELEASE's blocks, the server's certificate and key from
//   TLS_DIR (make_tls_certificate in keys.sh), nginx's files in WORK_DIR;
//   prints "HTTPS_URL PLAIN_URL PID" once it answers; kill PID stops it.
import { execFile } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { basename, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { serverBlocks } from '../../data/hosting/server-blocks.mjs';
import { pageElements } from '../../scripts/lib/web.mjs';

// The page's content security policy, as the released page states it in its
// meta element (which the release's blocks send as a header).
export function pagePolicy(release) {
  const meta = pageElements(join(release, 'site', 'index.html')).find(({ tag, attributes }) => tag === 'meta' &&
    attributes['http-equiv']?.toLowerCase() === 'content-security-policy');
  if (!meta?.attributes.content) throw new Error(`${release}/site/index.html states no content security policy`);
  return meta.attributes.content;
}

// COUNT ports free on 127.0.0.1 now, each taken and given back at once.
async function freePorts(count) {
  const servers = await Promise.all(Array.from({ length: count }, () => new Promise((done, failed) => {
    const server = createServer().once('error', failed).listen(0, '127.0.0.1', () => done(server));
  })));
  const ports = servers.map((server) => server.address().port);
  await Promise.all(servers.map((server) => new Promise((done) => server.close(done))));
  return ports;
}

// Whether something accepts connections on 127.0.0.1:PORT.
function answers(port) {
  return new Promise((done) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); done(true); }).once('error', () => done(false));
  });
}

// Waits, for at most SECONDS, until CHECK() is true; throws WHAT otherwise.
async function until(check, seconds, what) {
  for (const deadline = Date.now() + seconds * 1000; !(await check());) {
    if (Date.now() > deadline) throw new Error(`${what} within ${seconds} s`);
    await sleep(50);
  }
}

// Serves ROOT (by default the release folder RELEASE itself) as above;
// resolves to { url, plain, pid, stop() } once both ports answer.
export async function serve({ release, root = release, tls, work }) {
  const policy = pagePolicy(release);
  const released = readFileSync(join(release, 'morph-viewer.nginx.conf'), 'utf8');
  if (released !== serverBlocks(policy)) {
    throw new Error(`${basename(release)}/morph-viewer.nginx.conf is not data/hosting/nginx.conf.in with its ` +
      'public values and the page\'s policy: what the test serves would not be what is released');
  }
  const [port, plainPort] = await freePorts(2);
  for (const dir of ['logs', 'temp']) mkdirSync(join(work, dir), { recursive: true });
  copyFileSync('/etc/nginx/mime.types', join(work, 'mime.types'));
  writeFileSync(join(work, 'morph-viewer.conf'), serverBlocks(policy, {
    https: [`127.0.0.1:${port}`], http: [`127.0.0.1:${plainPort}`], httpsPort: port,
    serverName: 'localhost', root: resolve(root),
  }));
  // The http block a host has around the release's blocks: nginx's files in
  // WORK (it runs as this user, not root, and writes nowhere else), the test's
  // certificate, and the Brotli module the blocks use.
  const pidFile = join(work, 'nginx.pid');
  writeFileSync(join(work, 'nginx.conf'), `load_module /usr/lib/nginx/modules/ngx_http_brotli_static_module.so;
pid ${pidFile};
error_log ${work}/logs/error.log;
worker_processes 1;
events { }
http {
    access_log ${work}/logs/access.log;
    client_body_temp_path ${work}/temp/body;
    proxy_temp_path ${work}/temp/proxy;
    fastcgi_temp_path ${work}/temp/fastcgi;
    uwsgi_temp_path ${work}/temp/uwsgi;
    scgi_temp_path ${work}/temp/scgi;
    ssl_certificate ${tls}/tls-server.pem;
    ssl_certificate_key ${tls}/tls-server.key;
    include ${work}/morph-viewer.conf;
}
`);
  const log = join(work, 'logs', 'error.log');
  writeFileSync(pidFile, '');
  try {
    await promisify(execFile)('nginx', ['-p', work, '-e', log, '-c', join(work, 'nginx.conf')]);
  } catch (error) {
    const said = `${error.stderr ?? ''}${existsSync(log) ? readFileSync(log, 'utf8') : ''}`;
    throw new Error(`nginx did not start: ${said.split('\n').find((line) => /emerg/.test(line)) ?? said}`);
  }
  // nginx returns as its master process detaches, which writes its pid after.
  // A server that does not come up whole is stopped before the test fails.
  let pid = 0;
  try {
    await until(() => /^\d+\s*$/.test(readFileSync(pidFile, 'utf8')), 10, 'nginx wrote no pid');
    pid = Number(readFileSync(pidFile, 'utf8'));
    await until(async () => (await answers(port)) && answers(plainPort), 10, 'nginx did not answer');
  } catch (error) {
    await promisify(execFile)('nginx', ['-p', work, '-e', log, '-c', join(work, 'nginx.conf'), '-s', 'stop'])
      .catch(() => {});
    throw error;
  }
  return {
    url: `https://localhost:${port}`,
    plain: `http://localhost:${plainPort}`,
    pid,
    async stop() {
      try { process.kill(pid); } catch { return; }  // already gone
      await until(() => { try { process.kill(pid, 0); return false; } catch { return true; } }, 10,
        'nginx did not stop');
    },
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [release, root, tls, work] = process.argv.slice(2);
  if (!work) {
    console.error('usage: node tests/release/nginx.mjs RELEASE ROOT TLS_DIR WORK_DIR');
    process.exit(2);
  }
  const { url, plain, pid } = await serve({ release, root, tls, work });
  console.log(url, plain, pid);
}
