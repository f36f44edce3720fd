#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# What a new user of a fresh Debian 12 sees: the README's two commands and the
# page's tests, run by an ordinary user with sudo that asks no password, in a
# Debian 12 root that holds nothing but what mmdebstrap's minbase brings and
# git, ca-certificates and sudo. Everything else (the compilers, Debian's own
# Node.js and npm, Chromium, Emscripten, ...) the scripts must install
# themselves, so a tool that this machine happens to carry cannot hide a
# missing step. Of this machine the root is given only its trust in the
# registries' certificates (the authorities added under
# /usr/local/share/ca-certificates, where a proxy between this machine and
# the registries needs them) and, on a second run, apt's cache of downloaded
# packages.
# The root is made anew each run in SOURCE_DIR/build-debian12/root; the
# commit checked out in SOURCE_DIR is cloned into it (uncommitted changes are
# not tested).
# Usage: fresh_root.sh SOURCE_DIR
set -Eeuo pipefail
trap 'echo "FAIL: line $LINENO of $(basename "${BASH_SOURCE[0]}"): $BASH_COMMAND" >&2' ERR
source=$(cd "$1" && pwd)
work=$source/build-debian12
root=$work/root
kUser=learner
kMirror=http://deb.debian.org/debian

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_root.sh makes a root with mmdebstrap and enters it with chroot: run it as root" >&2
  exit 1
fi

# The root's mounts live in a mount namespace of this script's own, so they
# end with it, whatever way it ends.
if [ -z "${MORPH_FRESH_ROOT_UNSHARED:-}" ]; then
  MORPH_FRESH_ROOT_UNSHARED=1 exec unshare --mount --propagation private "$0" "$@"
fi

rm -rf "$root"
mkdir -p "$work/apt-cache"
started=$SECONDS
mmdebstrap --quiet --variant=minbase --include=git,ca-certificates,sudo --mode=root \
  bookworm "$root" \
  "deb $kMirror bookworm main" "deb $kMirror bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main"
echo "== a Debian 12 root in $((SECONDS - started)) s: $(du -sh "$root" | cut -f1)"

# The registries' certificates, and nothing else of this machine.
shopt -s nullglob
authorities=(/usr/local/share/ca-certificates/*.crt)
shopt -u nullglob
if [ ${#authorities[@]} -gt 0 ]; then
  cp "${authorities[@]}" "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null
fi

# What a chroot needs of the kernel, as a booted system has it. apt's
# archive cache is shared between runs to spare the mirror, not to spare the
# install: every package is still installed in the root.
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount --bind "$work/apt-cache" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The names a Debian install writes, so that sudo finds its own host.
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(hostname)" >"$root/etc/hosts"

chroot "$root" useradd --create-home --shell /bin/bash "$kUser"
echo "$kUser ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$kUser"
chmod 0440 "$root/etc/sudoers.d/$kUser"
home=/home/$kUser
git clone --quiet --no-hardlinks "$source" "$root$home/morph-viewer"
chroot "$root" chown -R "$kUser:$kUser" "$home/morph-viewer"

# in_root COMMAND...: COMMAND run as the user, in the clone, with a login
# environment of the root's own (no variable of this machine's comes in).
in_root() {
  local step_started=$SECONDS status=0
  echo "== in the root: $*"
  chroot "$root" env -i TERM=dumb /usr/bin/sudo -u "$kUser" -i -- \
    sh -c 'cd morph-viewer && exec "$@"' in_root "$@" || status=$?
  echo "== $* ended with status $status in $((SECONDS - step_started)) s"
  return "$status"
}

# The README's two commands, in its order, then the page's tests.
in_root ./scripts/run
in_root test -s build/morph-viewer.png
in_root ./scripts/test
in_root ./scripts/test web
node=$(chroot "$root" node --version)
echo "== passed in a fresh Debian 12 root, with its Node.js $node, in $((SECONDS - started)) s"
