# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# The release as a publisher serves it: nginx with the release's own server
# blocks, started by the test as an ordinary process on two free loopback
# ports (HTTPS, and plain HTTP that sends there), with a certificate from a
# throwaway authority (nginx.mjs). hosting.test.mjs checks what it serves:
# each header, media type and cache rule, the files compressed ahead, the
# redirects, a 404, a range and a conditional request, the security headers on
# every kind of response, the Mozilla HTTP Observatory's rules by its own
# scanner, TLS against Mozilla's intermediate profile (testssl.sh), dot-files
# refused. Here, through it: the page's start, embedding and offline use in
# Chromium; and serve and stop_serving, through which repositories.sh then
# installs and upgrades with apt and dnf. Sourced by release_test.sh, whose
# variables (scratch, one, ...) it reads.
# shellcheck shell=bash disable=SC2154

echo "== the release served by nginx over HTTPS"
tls=$scratch/tls
mkdir -p "$tls"
make_tls_certificate "$tls"
# nginx's workers run as nobody: the release folders must be readable (the
# keys' folder stays the owner's alone).
chmod 755 "$scratch"
nginxDir=$scratch/nginx
nginxPid=
served=

# serve DIR: nginx serving the folder DIR with the release's server blocks
# ($one's), HTTPS at $served (https://localhost:PORT) and the plain HTTP block
# that sends there on another port, its master process $nginxPid. Run from the
# first clone, whose npm packages the release installed.
serve() {
  stop_serving
  local started
  started=$(cd "$scratch/first" && node tests/release/nginx.mjs "$one" "$1" "$tls" "$nginxDir") ||
    fail "nginx did not serve $1"
  read -r served _ nginxPid <<<"$started"
}
stop_serving() {
  [ -n "$nginxPid" ] || return 0
  kill "$nginxPid" 2>/dev/null || true
  local tries=0
  while kill -0 "$nginxPid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || fail "nginx did not stop"
    sleep 0.1
  done
  nginxPid=
}

echo "== headers, media types, caching, compression, redirects, the Observatory's rules, TLS, dot-files"
echo "nginx $(nginx -v 2>&1 | sed 's|.*/||') serves $(basename "$one") (hosting.test.mjs)"
hosting=0
# The test's authority trusted by the test's processes alone (the
# Observatory's scanner takes no other way).
(cd "$scratch/first" && MORPH_RELEASE=$one MORPH_TLS=$tls MORPH_NGINX_WORK=$scratch/hosting \
  NODE_EXTRA_CA_CERTS=$tls/tls-ca.pem node --test tests/release/hosting.test.mjs) >"$scratch/hosting.log" 2>&1 ||
  hosting=$?
# Any nginx the test left running, were it ended before its own clean-up.
for pidFile in "$scratch"/hosting/*/nginx.pid; do
  [ ! -s "$pidFile" ] || kill "$(cat "$pidFile")" 2>/dev/null || true
done
[ "$hosting" = 0 ] || { cat "$scratch/hosting.log" >&2; fail "the served release's checks failed"; }
grep -E '^(ok|not ok) |^# ' "$scratch/hosting.log" | grep -v '^# Subtest:' | sed 's/^# /  /' || true

serve "$one"
echo "== the page through nginx, in Chromium: its start, embedding and offline use"
spki=$(openssl x509 -in "$tls/tls-server.pem" -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
(
  cd "$scratch/first"
  export MORPH_WEB_URL=$served/site/ MORPH_WEB_SPKI=$spki MORPH_WEB_SITE=$one/site \
    MORPH_WEB_MODULES=$scratch/first/build-dist/work/web/modules MORPH_WEB_STOP="kill $nginxPid"
  # (An && list: in a subshell whose status is tested, set -e does not act.)
  # Last, the test that stops the server.
  node --test tests/web/page.test.mjs tests/web/embed.test.mjs &&
    node --test tests/release/served.test.mjs
) >"$scratch/served.log" 2>&1 || { cat "$scratch/served.log" >&2; fail "the page's tests failed through nginx"; }
nginxPid=
grep -E '^# (tests|pass|fail) ' "$scratch/served.log" | sed 's/^# /  /' || true
echo "the page's start, embedding and offline tests passed through nginx"
