# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# The project's npm packages (the bundler of the page's scripts, a driver for
# Chromium, image comparison), from the committed lockfile. Sourced by the
# scripts of the browser build.

# ensure_npm_packages: npm ci, unless node_modules already matches the lockfile.
ensure_npm_packages() {
  if ! command -v npm >/dev/null 2>&1; then
    ensure_packages npm || return 1
  fi
  if [ node_modules/.package-lock.json -nt package-lock.json ] 2>/dev/null; then
    return 0
  fi
  # puppeteer-core drives Debian's Chromium and downloads no browser.
  # --omit=optional: the SBOM library's XML support (a native module) is not
  # used, and building it would fetch from the network. It would leave out
  # esbuild's binary too, which package.json therefore names itself
  # (@esbuild/linux-x64: the site is built on x86-64 Linux).
  # --ignore-scripts: no package's install step runs. The HTTP Observatory's
  # would build a PostgreSQL client (node-gyp, which fetches Node.js's headers)
  # and fetch lists from outside Debian and npm; neither is used (the release
  # test runs its scanner's rules alone). esbuild's only checks its binary,
  # which it finds in @esbuild/linux-x64 without it.
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --omit=optional --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null
}
