# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT
# Sourced by release_test.sh, whose variables (source, scratch, keys, one,
# version, ...) it reads.
# shellcheck shell=bash disable=SC2154

# A release that fails, fails whole: with a fault injected at three points
# (the Windows installer's compiler failing, an earlier release under --repo
# without its packages' pool, an OpenPGP key that has expired), scripts/release
# ends with a non-zero status, names the step that failed and the reason, and
# leaves no release folder, finished or not. Sourced by release_test.sh.

echo "== releases that fail whole"
failing=$scratch/failing
git clone -q "$source" "$failing"
make_openpgp_key "$keys" expired 1y  # dated 2020-01-01: expired before any commit
# The Windows installer's compiler, failing as a broken one would; it still
# tells its version, which CPack asks for first.
fakeBin=$scratch/fake-bin
mkdir -p "$fakeBin" "$scratch/not-a-release/apt"
cat >"$fakeBin/makensis" <<'FAKE'
#!/bin/sh
if [ "$1" = -VERSION ]; then echo v3.08; exit 0; fi
echo "makensis: injected fault" >&2
exit 1
FAKE
chmod +x "$fakeBin/makensis"

# fails_whole LABEL STEP REASON [ENV=VALUE...] -- [RELEASE OPTIONS...]: the
# release with that environment and those options fails, its standard error
# names STEP and matches REASON (an extended regular expression), and no
# release folder is left.
fails_whole() {
  local label=$1 step=$2 reason=$3 environment=() status=0 log=$scratch/failing-$1.log
  shift 3
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  (cd "$failing" && env "${environment[@]}" ./scripts/release "$@") >"$log.out" 2>"$log" || status=$?
  [ "$status" -ne 0 ] || fail "the release with $label ended with status 0"
  grep -qF "scripts/release: $step failed" "$log" || {
    tail -n 20 "$log" >&2
    fail "the release with $label did not name the step \"$step\""
  }
  grep -qE "$reason" "$log" || { tail -n 20 "$log" >&2; fail "the release with $label did not say: $reason"; }
  if compgen -G "$failing/build-dist/morph-viewer-*" >/dev/null ||
    compgen -G "$failing/build-dist/work/morph-viewer-*" >/dev/null; then
    fail "the release with $label left a release folder: $(ls "$failing/build-dist")"
  fi
  echo "$label: status $status, and on standard error:"
  grep -E "scripts/release: |$reason" "$log" | sed 's/^/    /'
}
fails_whole "an expired key" "the keys" "Unusable secret key" -- --gpg-key-file "$keys/expired.key"
fails_whole "no earlier pool" "the earlier release" "has no apt/pool/" -- \
  --gpg-key-file "$keys/release.key" --repo "$scratch/not-a-release"
fails_whole "a failing makensis" "the packages" "Problem running NSIS command" "PATH=$fakeBin:$PATH" --
