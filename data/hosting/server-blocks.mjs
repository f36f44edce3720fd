// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The release's nginx server blocks (morph-viewer.nginx.conf) from their
// template, nginx.conf.in beside this file: the page's content security
// policy, the addresses each block listens on, the host name, the folder and
// the HTTPS port the plain block sends to. scripts/release writes them with
// kPublic's values (ports 443 and 80 of every IPv4 and IPv6 address); the
// release test serves them with its own loopback ports and folder, from the
// same text.
// Usage: node data/hosting/server-blocks.mjs POLICY >morph-viewer.nginx.conf
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// What a publisher starts from: the standard ports on every address, a host
// name and a folder to replace (the file's head says so).
export const kPublic = Object.freeze({
  https: ['443', '[::]:443'],
  http: ['80', '[::]:80'],
  httpsPort: 443,
  serverName: 'example.org',
  root: '/srv/morph-viewer',
});

// Each value goes into nginx's text as it is, so each is held to what its
// place can take: nothing that would end the directive (";", "{", "}", a
// quote, a line break) or start a variable ("$").
const kAddress = /^(?:(?:\d{1,3}\.){3}\d{1,3}:|\[[0-9a-f:]+\]:)?\d{1,5}$/i;
const kServerName = /^[a-z0-9.-]+$/i;
const kRoot = /^\/[^\s;{}"'$#]*$/;
const kPolicy = /^[^\n;"{}$]+(?:;[^\n;"{}$]+)*$/;

function checked(value, pattern, what) {
  if (typeof value !== 'string' || !pattern.test(value)) throw new Error(`not a ${what} nginx can take: ${value}`);
  return value;
}

// The server blocks' text for POLICY and the values of kPublic, each
// overridden by VALUES: https and http (each block's listen addresses, "PORT"
// or "ADDRESS:PORT"), httpsPort (the port plain HTTP sends to), serverName and
// root. Throws on a value nginx would read otherwise than meant.
export function serverBlocks(policy, values = {}) {
  const { https, http, httpsPort, serverName, root } = { ...kPublic, ...values };
  if (!https.length || !http.length) throw new Error('each block needs an address to listen on');
  if (!Number.isInteger(httpsPort) || httpsPort < 1 || httpsPort > 65535) {
    throw new Error(`not a port: ${httpsPort}`);
  }
  const fill = {
    MORPH_POLICY: checked(policy, kPolicy, 'policy'),
    MORPH_SERVER_NAME: checked(serverName, kServerName, 'host name'),
    MORPH_ROOT: checked(root, kRoot, 'folder'),
    // The redirect names the port only where it is not HTTPS's own.
    MORPH_HTTPS_PORT: httpsPort === 443 ? '' : `:${httpsPort}`,
  };
  // A listen placeholder stands alone on its line: one line for each address,
  // at its indentation.
  const listens = {
    MORPH_HTTPS_LISTEN: https.map((a) => `listen ${checked(a, kAddress, 'listen address')} ssl http2;`),
    MORPH_HTTP_LISTEN: http.map((a) => `listen ${checked(a, kAddress, 'listen address')};`),
  };
  const template = readFileSync(new URL('nginx.conf.in', import.meta.url), 'utf8');
  const text = template
    .replace(/^( *)@(MORPH_HTTPS?_LISTEN)@\n/gm, (_, indent, name) => listens[name].map((l) => `${indent}${l}\n`).join(''))
    .replace(/@([A-Z_]+)@/g, (whole, name) => {
      if (!(name in fill)) throw new Error(`nginx.conf.in names ${whole}, which nothing fills in`);
      return fill[name];
    });
  return text;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 3) {
    console.error('usage: node data/hosting/server-blocks.mjs POLICY');
    process.exit(2);
  }
  process.stdout.write(serverBlocks(process.argv[2]));
}
