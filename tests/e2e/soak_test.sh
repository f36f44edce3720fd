#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

# Soak: a steady storm of key presses (never Escape) on the real program for
# SECONDS (default 22). It must keep animating, its resident memory may grow
# by no more than 1 MiB after the first ten seconds, and Escape must still end
# it with status 1. Prints the memory curve every CURVE_STEP seconds.
#
# Memory is sampled every second. The GL driver's buffers come and go with
# the frames in flight, and how many are alive at one sample depends on how
# the threads were scheduled: a block of half a megabyte or more may show in
# one sample and not the next. So the level compared is the least of the last
# five samples (a leak raises it; a passing buffer does not), from the
# baseline (the least of seconds 6 to 10) on. glibc's malloc also moves its
# mmap threshold up the first time it frees a large block, after which blocks
# of that size come from the heap, which then stays a megabyte or so larger;
# when that happens depends on the same scheduling, so the threshold is fixed
# at its starting value (128 KiB) for this test.
# Usage: soak_test.sh VIEWER [SECONDS] [CURVE_STEP]
set -euo pipefail
viewer=$1
seconds=${2:-22}
step=${3:-5}
settle=10         # seconds before the memory baseline is taken
allowedKiB=1024
source "$(dirname "$0")/lib.sh"
window_samples=5  # samples whose least is the level
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
least_of_last() {  # least of the last $1 samples
  printf '%s\n' "${samples[@]: -$1}" | sort -n | head -n 1
}
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.mmap_threshold=131072

trap 'kill "${storm:-}" 2>/dev/null || true; cleanup_viewer' EXIT
launch_viewer "$viewer" || fail "no window titled $MORPH_WINDOW_TITLE appeared"
window=$WINDOW
work=$WORK
pid=$VIEWER_PID
xdotool windowfocus --sync "$window"
wait_for_frame "$window" "$work/first.png" || fail "the viewer never drew a frame"

# The storm: batches of keys that change nothing, with one "1" per batch so
# that the selections keep moving; a "2" follows every sixth "1" so the two
# selections never stay equal for long (equal selections stand still).
(
  batch=(a space 3 x Return F2 Left z 9 period)
  n=0
  while :; do
    n=$((n + 1))
    keys=("${batch[@]}" 1)
    [ $((n % 6)) -eq 0 ] && keys+=(2)
    xdotool key --delay 5 "${keys[@]}" 2>/dev/null || exit 0
    echo $((n * 11 + n / 6)) >"$work/keys"
  done
) &
storm=$!

baseline=
peak=0
samples=()
echo "time(s) rss(KiB)"
for t in $(seq 1 "$seconds"); do
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the viewer ended at ${t} s"
  rss=$(rss_kib)
  samples+=("$rss")
  if [ "$t" -eq "$settle" ]; then
    baseline=$(least_of_last "$window_samples")
  elif [ -n "$baseline" ] && [ "$t" -ge $((settle + window_samples)) ]; then
    level=$(least_of_last "$window_samples")
    [ "$level" -gt "$peak" ] && peak=$level
  fi
  if [ $((t % step)) -eq 0 ] || [ "$t" -eq "$seconds" ]; then echo "$t $rss"; fi
done
[ -n "$baseline" ] && [ "$peak" -gt 0 ] || fail "soak too short to compare memory: needs $((settle + window_samples)) s"
kill "$storm" 2>/dev/null || true
wait "$storm" 2>/dev/null || true
storm=

growth=$((peak - baseline))
echo "keys sent: $(cat "$work/keys" 2>/dev/null || echo 0)"
echo "growth after ${settle} s: ${growth} KiB (baseline ${baseline} KiB, highest level ${peak} KiB)"
if [ "${MORPH_SANITIZED:-0}" = 1 ]; then
  # AddressSanitizer's allocator holds freed blocks in a quarantine, so the
  # resident size swings by megabytes; LeakSanitizer checks at exit instead.
  echo "memory bound not applied under the sanitizers"
else
  [ "$growth" -le "$allowedKiB" ] || fail "resident memory grew by ${growth} KiB"
fi

# Still animating. The storm may have left both selections equal, which stands
# still; of three successive first selections at most one equals the second,
# so at most two presses of "1" reach a pair that moves. Each try polls for a
# while, so keys still queued are worked through first.
for try in 1 2 3; do
  moved=0
  n=$(poll_shots "$window" "$work/end" 3 motion) && moved=1
  [ "$moved" -eq 1 ] && break
  [ "$try" -lt 3 ] && xdotool key 1
done
[ "$moved" -eq 1 ] || fail "the viewer no longer animates: at most $n pixels changed in ${MORPH_SHOT_GAP} s"
echo "after the storm: $n pixels changed in ${MORPH_SHOT_GAP} s"

expect_escape_ends_viewer
echo "PASS"
