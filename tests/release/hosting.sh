# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# The release as a publisher serves it: nginx with the release's own server
# blocks (morph-viewer.nginx.conf), started by the test as an ordinary process
# on two free loopback ports (HTTPS, and plain HTTP that sends there), with a
# certificate from a throwaway authority, and stopped by it. Through it, here:
# each header, media type and cache rule, the files compressed ahead, a
# redirect, a 404, a range and a conditional request (curl); the security
# headers on every kind of response; the Mozilla HTTP Observatory's rules;
# the protocols and ciphers offered, against Mozilla's intermediate TLS
# profile (testssl.sh); dot-files refused; the page's start, embedding and
# offline use in Chromium. repositories.sh then installs and upgrades through
# it with apt and dnf. Sourced by release_test.sh, whose variables (scratch,
# one, version, ...) it reads.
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
plain=

# serve DIR: nginx serving the folder DIR with the release's server blocks,
# HTTPS on a free loopback port, at $served (https://localhost:PORT), and the
# plain HTTP block that sends there on another, at $plain. Only the blocks'
# addresses (the redirect's port among them), host name and folder are the
# test's own.
serve() {
  stop_serving
  mkdir -p "$nginxDir/logs" "$nginxDir/temp"
  cp /etc/nginx/mime.types "$nginxDir/"
  local port plainPort
  read -r port plainPort < <(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for one in s: one.bind(("127.0.0.1", 0))
print(*(one.getsockname()[1] for one in s))')
  sed -e "s|^\( *\)listen 443 ssl http2;|\1listen 127.0.0.1:$port ssl http2;|" -e '/listen \[::\]:443/d' \
    -e "s|^\( *\)listen 80;|\1listen 127.0.0.1:$plainPort;|" -e '/listen \[::\]:80;/d' \
    -e "s|return 301 https://\$host\$request_uri;|return 301 https://\$host:$port\$request_uri;|" \
    -e 's|^\( *\)server_name .*|\1server_name localhost;|' -e "s|^\( *\)root .*|\1root $1;|" \
    "$one/morph-viewer.nginx.conf" >"$nginxDir/morph-viewer.conf"
  # Every address rewritten, or nginx (as root) would take the host's own
  # ports 80 and 443.
  [ "$(grep -c "^ *listen 127\.0\.0\.1:\($port ssl http2\|$plainPort\);$" "$nginxDir/morph-viewer.conf")" = 2 ] &&
    [ "$(grep -c '^ *listen ' "$nginxDir/morph-viewer.conf")" = 2 ] &&
    grep -q "return 301 https://\$host:$port\$request_uri;" "$nginxDir/morph-viewer.conf" ||
    fail "the server blocks' listen and return lines are not the ones the test rewrites"
  cat >"$nginxDir/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_http_brotli_static_module.so;
pid $nginxDir/nginx.pid;
error_log $nginxDir/logs/error.log;
worker_processes 1;
events { }
http {
    access_log $nginxDir/logs/access.log;
    client_body_temp_path $nginxDir/temp/body;
    proxy_temp_path $nginxDir/temp/proxy;
    fastcgi_temp_path $nginxDir/temp/fastcgi;
    uwsgi_temp_path $nginxDir/temp/uwsgi;
    scgi_temp_path $nginxDir/temp/scgi;
    ssl_certificate $tls/tls-server.pem;
    ssl_certificate_key $tls/tls-server.key;
    include $nginxDir/morph-viewer.conf;
}
CONF
  nginx -p "$nginxDir" -e "$nginxDir/logs/error.log" -c "$nginxDir/nginx.conf" 2>"$nginxDir/logs/start.log" ||
    fail "nginx did not start: $(cat "$nginxDir/logs/start.log" "$nginxDir/logs/error.log" | grep -m 1 emerg)"
  nginxPid=$(cat "$nginxDir/nginx.pid")
  served=https://localhost:$port
  plain=http://localhost:$plainPort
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
# fetch PATH [CURL OPTIONS]: the response's header lines (CR removed), the
# test's authority trusted for this request alone.
fetch() {
  local path=$1 lines
  shift
  lines=$(curl -sS -o /dev/null -D - --cacert "$tls/tls-ca.pem" "$@" "$served$path") ||
    fail "curl could not fetch $path"
  printf '%s\n' "${lines//$'\r'/}"
}
# header NAME: that header's value in the header lines on standard input (the
# first, if there are several); status_code: the response's status code. Both read
# all their input: a reader that stopped at what it wants could leave the
# command writing to it (echo, printf, curl) to die of SIGPIPE, which
# pipefail reports as a failure.
header() {
  awk -v name="$1" 'index(tolower($0), tolower(name) ": ") == 1 && !found { print substr($0, length(name) + 3); found = 1 }'
}
status_code() {
  awk 'NR == 1 { print $2 }'
}

serve "$one"
policy=$(grep -o 'http-equiv="Content-Security-Policy" content="[^"]*"' "$one/site/index.html" | sed 's/.*content="//; s/"$//')
[ -n "$policy" ] || fail "the page names no policy"
echo "nginx $(nginx -v 2>&1 | sed 's|.*/||') serves $(basename "$one") at $served"

echo "== each header, media type and cache rule"
kYear="public, max-age=31536000, immutable"
deb=$(cd "$one/apt" && find pool -name '*.deb' -print -quit)
# path | header | value (each from a 200 response, but for the release's
# root, which sends to the page)
while IFS='|' read -r path name value; do
  response=$(fetch "$path")
  status=$(echo "$response" | status_code)
  [ "$status" = 200 ] || [ "$path" = / ] || fail "$path: status $status"
  got=$(echo "$response" | header "$name")
  [ "$got" = "$value" ] || fail "$path: $name is \"$got\", not \"$value\""
done <<TABLE
/site/|Content-Type|text/html; charset=utf-8
/site/|Cache-Control|no-cache
/site/|Content-Security-Policy|$policy; frame-ancestors *
/site/|X-Content-Type-Options|nosniff
/site/|Referrer-Policy|same-origin
/site/ar/|Content-Type|text/html; charset=utf-8
/site/sw.js|Content-Type|application/javascript; charset=utf-8
/site/sw.js|Cache-Control|no-cache
/site/sw.js|Content-Security-Policy|$policy; frame-ancestors *
/site/viewer-worker.js|Content-Security-Policy|$policy; frame-ancestors *
/site/morph-viewer.wasm|Content-Type|application/wasm
/site/morph-viewer.wasm|Cache-Control|no-cache
/site/manifest.webmanifest|Content-Type|application/manifest+json; charset=utf-8
/site/style.css|Content-Type|text/css; charset=utf-8
/apt/dists/stable/InRelease|Cache-Control|no-cache
/apt/dists/stable/InRelease|X-Content-Type-Options|nosniff
/apt/$deb|Content-Type|application/vnd.debian.binary-package
/apt/$deb|Cache-Control|$kYear
/apt/morph-viewer-archive-keyring.pgp|Content-Type|application/pgp-keys
/rpm/morph-viewer-$version-1.x86_64.rpm|Content-Type|application/x-rpm
/rpm/morph-viewer-$version-1.x86_64.rpm|Cache-Control|$kYear
/rpm/repodata/repomd.xml|Cache-Control|no-cache
/rpm/morph-viewer-archive-keyring.asc|Content-Type|application/pgp-keys
/SHA256SUMS|Cache-Control|no-cache
/SHA256SUMS.asc|Content-Type|application/pgp-signature
/morph-viewer-$version.tar.gz|Cache-Control|$kYear
/|Location|$served/site/
TABLE
echo "every header as the configuration says"

echo "== the files compressed ahead, a 404, a range, a conditional request"
# path | Accept-Encoding | Content-Encoding | the file whose bytes come | Vary
# (which a cache needs for a file sent compressed to some clients: on every
# answer for it, the file itself included)
while IFS='|' read -r path accept encoding file vary; do
  body=$scratch/body
  response=$(curl -sS -o "$body" -D - --cacert "$tls/tls-ca.pem" -H "Accept-Encoding: $accept" "$served$path" |
    tr -d '\r')
  got=$(echo "$response" | header Content-Encoding)
  [ "$got" = "$encoding" ] || fail "$path for \"$accept\": Content-Encoding \"$got\", not \"$encoding\""
  cmp -s "$body" "$one$file" || fail "$path for \"$accept\": not the bytes of $file"
  got=$(echo "$response" | header Vary)
  [ "$got" = "$vary" ] || fail "$path for \"$accept\": Vary \"$got\", not \"$vary\""
done <<TABLE
/site/morph-viewer.wasm|br, gzip|br|/site/morph-viewer.wasm.br|Accept-Encoding
/site/morph-viewer.wasm|gzip|gzip|/site/morph-viewer.wasm.gz|Accept-Encoding
/site/morph-viewer.wasm|identity||/site/morph-viewer.wasm|Accept-Encoding
/site/|gzip, deflate, br|br|/site/index.html.br|Accept-Encoding
/site/page.js|gzip|gzip|/site/page.js.gz|Accept-Encoding
/site/icon.png|br, gzip||/site/icon.png|
TABLE
[ "$(fetch /site/no-such-file | status_code)" = 404 ] || fail "a missing file is not a 404"
[ "$(fetch / | status_code)" = 302 ] || fail "the release's root does not send to the page"
range=$(fetch /site/morph-viewer.wasm -r 0-99)
[ "$(echo "$range" | status_code)" = 206 ] && [ "$(echo "$range" | header Content-Length)" = 100 ] ||
  fail "a range request did not get its 100 bytes"
modified=$(fetch /apt/dists/stable/InRelease | header Last-Modified)
[ "$(fetch /apt/dists/stable/InRelease -H "If-Modified-Since: $modified" | status_code)" = 304 ] ||
  fail "an unchanged index asked for again is sent again"
echo "Brotli, gzip or the file as asked, with Vary; 404, 302, 206 and 304 where due"

echo "== what curl -sI receives"
for path in /site/ /site/sw.js /site/morph-viewer.wasm /apt/dists/stable/InRelease; do
  echo "  $path"
  fetch "$path" -I -H "Accept-Encoding: br, gzip" | grep -Eiv '^(date|server|etag):|^$' | sed 's/^/    /'
done

echo "== a first visit's bytes on the wire (the files the page fetches as it starts)"
for accept in "br, gzip" gzip identity; do
  total=0
  for path in /site/ /site/language.js /site/style.css /site/page.js /site/viewer-worker.js /site/icon.png \
    /site/morph-viewer.wasm /site/sw.js /site/manifest.webmanifest; do
    size=$(curl -sS -o /dev/null -w '%{size_download}' --cacert "$tls/tls-ca.pem" -H "Accept-Encoding: $accept" \
      "$served$path")
    total=$((total + size))
  done
  printf '  Accept-Encoding: %-9s %7d bytes\n' "$accept" "$total"
done

echo "== the security headers on every kind of response"
# The features the page uses, for its own origin; every other one the
# header names is denied to all.
permissions=$(fetch /site/ | header Permissions-Policy)
IFS=',' read -ra features <<<"$permissions"
[ "${#features[@]}" -ge 10 ] || fail "Permissions-Policy names ${#features[@]} features: \"$permissions\""
for feature in "${features[@]}"; do
  feature=${feature# }
  case "$feature" in
    fullscreen=\(self\) | screen-wake-lock=\(self\) | web-share=\(self\) | clipboard-write=\(self\)) ;;
    *=\(\)) ;;
    *) fail "Permissions-Policy allows $feature" ;;
  esac
done
for feature in fullscreen=\(self\) screen-wake-lock=\(self\) web-share=\(self\) camera=\(\) microphone=\(\) \
  geolocation=\(\) payment=\(\) usb=\(\); do
  [[ ", $permissions," == *", $feature,"* ]] || fail "Permissions-Policy lacks $feature: \"$permissions\""
done
kFilePolicy="default-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"
modified=$(fetch /apt/dists/stable/InRelease | header Last-Modified)
# path | a request header | status | the policy (the page's under site/)
while IFS='|' read -r path asked status csp; do
  response=$(fetch "$path" ${asked:+-H "$asked"})
  [ "$(echo "$response" | status_code)" = "$status" ] || fail "$path: status $(echo "$response" | status_code), not $status"
  # header | value (each sent once)
  while IFS='|' read -r name value; do
    got=$(echo "$response" | header "$name")
    [ "$got" = "$value" ] || fail "$path ($status): $name is \"$got\", not \"$value\""
    [ "$(echo "$response" | grep -ci "^$name: ")" = 1 ] || fail "$path ($status): $name sent more than once"
  done <<HEADERS
Strict-Transport-Security|max-age=63072000
Content-Security-Policy|$csp
Permissions-Policy|$permissions
Cross-Origin-Opener-Policy|same-origin
Cross-Origin-Resource-Policy|same-origin
X-Content-Type-Options|nosniff
Referrer-Policy|same-origin
Server|nginx
HEADERS
done <<TABLE
/site/||200|$policy; frame-ancestors *
/site/morph-viewer.wasm|Range: bytes=0-99|206|$policy; frame-ancestors *
/site/no-such-file||404|$policy; frame-ancestors *
/apt/$deb||200|$kFilePolicy
/rpm/morph-viewer-archive-keyring.asc||200|$kFilePolicy
/apt/dists/stable/InRelease|If-Modified-Since: $modified|304|$kFilePolicy
/||302|$kFilePolicy
/no-such-file||404|$kFilePolicy
TABLE
[[ $(curl -sS --cacert "$tls/tls-ca.pem" "$served/no-such-file") != *nginx/* ]] || fail "an error page names nginx's version"
echo "each header once on a 200, 206, 304, 302 and 404, and no version named"

echo "== plain HTTP sends to HTTPS"
for path in / "/site/?first=1&second=3" /apt/dists/stable/InRelease; do
  response=$(curl -sS -o /dev/null -D - "$plain$path" | tr -d '\r') || fail "curl could not fetch $plain$path"
  [ "$(echo "$response" | status_code)" = 301 ] && [ "$(echo "$response" | header Location)" = "$served$path" ] ||
    fail "$plain$path does not send to $served$path: $(echo "$response" | head -1)"
done
echo "every path to the same one over HTTPS (301)"

echo "== the Mozilla HTTP Observatory's rules"
# Each rule of the Observatory's scan (mdn/mdn-http-observatory, whose npm
# package needs a database client built from source and fetches lists from
# the network as it installs: its rules are written here instead), as it
# scans a host: http://HOST/ followed to the page, the page's own headers and
# HTML, /robots.txt, a CORS preflight. Each function prints the rule's result
# when it passes, as the Observatory names it.
kBroad=(ftp: http: https: '*' 'http://*' 'http://*.*' 'https://*' 'https://*.*')
page=$(fetch /site/)
pageHtml=$(curl -sS --cacert "$tls/tls-ca.pem" "$served/site/")
pageCsp=$(echo "$page" | header Content-Security-Policy)
# sources DIRECTIVE [FALLBACK]: the page's policy's sources for DIRECTIVE (else
# FALLBACK's), one a line.
sources() {
  local found
  found=$(printf '%s\n' "$pageCsp" | tr ';' '\n' | awk -v d="$1" '$1 == d && !done { for (i = 2; i <= NF; i++) print $i; done = 1 }')
  if [ -z "$found" ] && [ -n "${2:-}" ]; then sources "$2"; else printf '%s\n' "$found"; fi
}
# none_of DIRECTIVE FALLBACK SOURCE...: no source of DIRECTIVE is one of SOURCE.
none_of() {
  local directive=$1 fallback=$2 source
  shift 2
  while read -r source; do
    for bad in "$@"; do
      [ "$source" != "$bad" ] || fail "content-security-policy: $directive allows $source"
    done
  done < <(sources "$directive" "$fallback")
}
rule_content_security_policy() {
  none_of script-src default-src "${kBroad[@]}" "'unsafe-inline'" "'unsafe-eval'" data:
  none_of style-src default-src "${kBroad[@]}" "'unsafe-inline'" "'unsafe-eval'" data:
  none_of object-src default-src "${kBroad[@]}"
  none_of base-uri '' "${kBroad[@]}" "'unsafe-inline'" data:
  none_of form-action '' "${kBroad[@]}"
  # What the Observatory counts beyond a pass, but frame-ancestors, which is
  # * on purpose: any site may embed the page.
  [ "$(sources object-src)" = "'none'" ] && [ "$(sources base-uri)" = "'self'" ] &&
    [ "$(sources form-action)" = "'none'" ] || fail "content-security-policy: \"$pageCsp\""
  echo csp-implemented-with-no-unsafe
}
rule_cookies() {
  local responses
  responses=$(curl -sS -o /dev/null -D - "$plain/"; fetch /; echo "$page"; fetch /robots.txt)
  ! grep -qi '^set-cookie:' <<<"$responses" || fail "cookies: a response sets one"
  echo cookies-not-found
}
rule_cross_origin_resource_sharing() {
  local preflight
  preflight=$(fetch /site/ -X OPTIONS -H "Origin: https://other.example" -H "Access-Control-Request-Method: GET")
  ! grep -qi '^access-control-allow-' <<<"$preflight" ||
    fail "cross-origin-resource-sharing: another origin may read the page"
  echo cross-origin-resource-sharing-not-implemented
}
rule_redirection() {
  local first
  first=$(curl -sS -o /dev/null -D - "$plain/" | tr -d '\r' | header Location)
  [ "$first" = "$served/" ] || fail "redirection: http://localhost/ goes first to \"$first\""
  [ "$(fetch / | header Location)" = "$served/site/" ] && [ "$(echo "$page" | status_code)" = 200 ] ||
    fail "redirection: https://localhost/ does not end at the page"
  echo redirection-to-https
}
rule_referrer_policy() {
  case "$(echo "$page" | header Referrer-Policy)" in
    no-referrer | same-origin | strict-origin | strict-origin-when-cross-origin) echo referrer-policy-private ;;
    *) fail "referrer-policy: \"$(echo "$page" | header Referrer-Policy)\"" ;;
  esac
}
rule_strict_transport_security() {
  local path value
  for path in / /site/; do
    value=$(fetch "$path" | header Strict-Transport-Security)
    [[ "$value" =~ ^max-age=([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -ge 15552000 ] ||
      fail "strict-transport-security on $path: \"$value\" (six months at least: max-age=15552000)"
  done
  echo hsts-implemented-max-age-at-least-six-months
}
rule_subresource_integrity() {
  local scripts
  scripts=$(echo "$pageHtml" | grep -o '<script[^>]*src="[^"]*"' | sed 's/.*src="//; s/"$//')
  [ -n "$scripts" ] || fail "subresource-integrity: the page names no script"
  ! grep -Eq '^([a-z]+:)?//' <<<"$scripts" || fail "subresource-integrity: a script from elsewhere: $scripts"
  echo sri-not-implemented-but-all-scripts-loaded-from-secure-origin
}
rule_x_content_type_options() {
  [ "$(echo "$page" | header X-Content-Type-Options)" = nosniff ] || fail "x-content-type-options"
  echo x-content-type-options-nosniff
}
rule_x_frame_options() {
  # No X-Frame-Options (it cannot say "any site"): frame-ancestors says it.
  [ -z "$(echo "$page" | header X-Frame-Options)" ] && [ -n "$(sources frame-ancestors)" ] || fail "x-frame-options"
  echo x-frame-options-implemented-via-csp
}
rule_cross_origin_resource_policy() {
  [ "$(echo "$page" | header Cross-Origin-Resource-Policy)" = same-origin ] || fail "cross-origin-resource-policy"
  echo corp-implemented-with-same-origin
}
for rule in content-security-policy cookies cross-origin-resource-sharing redirection referrer-policy \
  strict-transport-security subresource-integrity x-content-type-options x-frame-options \
  cross-origin-resource-policy; do
  result=$("rule_${rule//-/_}")
  printf '  %-30s %s\n' "$rule" "$result"
done
echo "every rule passes"

echo "== TLS as Mozilla's intermediate profile has it (testssl.sh)"
# The profile's cipher suites (server-side TLS guidelines 5.7), by their IANA
# names: TLS 1.3's three, TLS 1.2's ECDHE and DHE ones with AES-GCM or
# ChaCha20-Poly1305.
kProfileCiphers=(TLS_AES_128_GCM_SHA256 TLS_AES_256_GCM_SHA384 TLS_CHACHA20_POLY1305_SHA256
  TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256 TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256
  TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384 TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384
  TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256 TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256
  TLS_DHE_RSA_WITH_AES_128_GCM_SHA256 TLS_DHE_RSA_WITH_AES_256_GCM_SHA384
  TLS_DHE_RSA_WITH_CHACHA20_POLY1305_SHA256)
tlsReport=$scratch/testssl.json
testssl --quiet --color 0 --warnings off --protocols --cipher-per-proto --jsonfile "$tlsReport" \
  "${served#https://}" >"$scratch/testssl.log" 2>&1 || true
[ -s "$tlsReport" ] || { cat "$scratch/testssl.log" >&2; fail "testssl.sh wrote no report"; }
# id|finding, one a line.
findings=$(python3 -c 'import json, sys
for e in json.load(open(sys.argv[1])): print(e["id"] + "|" + e["finding"])' "$tlsReport")
# testssl.sh's id | its finding
while IFS='|' read -r id expected; do
  got=$(echo "$findings" | awk -F'|' -v id="$id" '$1 == id { print $2 }')
  # (The pattern unquoted: "offered*" takes TLS 1.3's "offered with final".)
  # shellcheck disable=SC2254
  case "$got" in $expected) ;; *) fail "testssl.sh: $id \"$got\", not \"$expected\"" ;; esac
done <<TABLE
SSLv2|not offered
SSLv3|not offered
TLS1|not offered
TLS1_1|not offered
TLS1_2|offered
TLS1_3|offered*
TABLE
for protocol in tls1_2 tls1_3; do
  offered=$(echo "$findings" | awk -F'|' -v p="cipher-${protocol}_" 'index($1, p) == 1 { n = split($2, f, " "); print f[n] }')
  [ -n "$offered" ] || fail "testssl.sh: no $protocol cipher offered"
  for cipher in $offered; do
    [[ " ${kProfileCiphers[*]} " == *" $cipher "* ]] || fail "testssl.sh: $protocol offers $cipher, which is not in the profile"
  done
  echo "  $protocol: ${offered//$'\n'/ }"
done
# No session ticket: its key would stay the same until nginx restarts.
session=$(openssl s_client -connect "127.0.0.1:${served##*:}" -servername localhost -tls1_2 </dev/null 2>/dev/null) ||
  fail "openssl could not connect over TLS 1.2"
! grep -q 'TLS session ticket:' <<<"$session" || fail "a TLS 1.2 session got a session ticket"
echo "TLS 1.2 and 1.3 alone, every cipher in the profile, no session ticket ($(echo "$findings" | awk -F'|' '$1 == "scanTime" { print $2 }') s)"

echo "== no file whose name starts with a dot, but under /.well-known/"
dotted=$scratch/dotted
mkdir -p "$dotted/site/.hidden" "$dotted/.git" "$dotted/.well-known"
for file in site/index.html site/.env site/.hidden/notes .git/config .well-known/security.txt; do
  echo "$file" >"$dotted/$file"
done
serve "$dotted"
# path | status
while IFS='|' read -r path status; do
  [ "$(fetch "$path" | status_code)" = "$status" ] || fail "$path: not $status"
done <<TABLE
/site/index.html|200
/site/.env|404
/site/.hidden/notes|404
/.git/config|404
/.well-known/security.txt|200
TABLE
echo "404 for each, but /.well-known/"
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
