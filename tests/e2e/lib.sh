# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# The tests' checks on the real viewer and their way to fail: Escape must end
# it, its window must show a frame, animate or stand still, its pixels must
# have a colour. Sourced by the end-to-end, package, Windows and release tests;
# it sources scripts/lib/x11.sh, which starts the viewer and finds its window.

# shellcheck source=scripts/lib/x11.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x11.sh"

# fail MESSAGE: the test ends, failed, saying why.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Presses Escape (as a real key press: the window must have the focus) and
# checks that the viewer ends with exit status 1. It normally ends within a
# few milliseconds; the bound of five seconds leaves room for a loaded machine
# and still fails a viewer that ignores Escape.
expect_escape_ends_viewer() {
  local started status=0
  started=$(date +%s%N)
  xdotool key Escape
  if ! viewer_ends_within 5; then
    describe_stuck_viewer
    fail "Escape did not end the viewer within 5 s"
  fi
  wait "$VIEWER_PID" || status=$?
  VIEWER_PID=
  echo "Escape: exit status $status after $((($(date +%s%N) - started) / 1000000)) ms"
  [ "$status" -eq 1 ] || fail "exit status $status after Escape, not 1"
}

# Whether the viewer's process ends within $1 seconds (polled every 50 ms).
viewer_ends_within() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$VIEWER_PID" 2>/dev/null || return 0
    sleep 0.05
  done
  ! kill -0 "$VIEWER_PID" 2>/dev/null
}

# For a viewer that outlived Escape, prints to standard error what tells a lost
# key from an exit that hangs: which window has the focus (keys reach only
# that one), each thread's state and the kernel function it waits in, the
# viewer's last words, and whether a second Escape sent with the focus given
# back ends it.
describe_stuck_viewer() {
  local task
  {
    echo "focus: window $(xdotool getwindowfocus 2>&1); the viewer's: ${WINDOW:-unknown}"
    for task in /proc/"$VIEWER_PID"/task/*; do
      # The state follows the name, which is in parentheses and may hold spaces.
      echo "thread ${task##*/}: state $(sed 's/.*) //; s/ .*//' "$task/stat" 2>&1), waiting in $(cat "$task/wchan" 2>&1)"
    done
    [ -s "${WORK:-}/stderr" ] && tail -n 5 "$WORK/stderr" | sed 's/^/viewer: /'
    if xdotool windowfocus --sync "${WINDOW:-}" key Escape 2>&1 && viewer_ends_within 5; then
      echo "a second Escape, with the focus given back, ended it"
    else
      echo "a second Escape, with the focus given back, did not end it either"
    fi
  } >&2
}

# Prints "R G B" (0..255) of pixel (x, y), top-left origin, of an image file.
pixel_of() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]\n' info:
}

# Counts the pixels of a WxH+X+Y region of an image within 3 of colour R G B.
count_colour_pixels() {
  convert "$1" -crop "$2" +repage -depth 8 txt:- |
    awk -v r="$3" -v g="$4" -v b="$5" -F'[(),]' 'NR > 1 {
      split(r " " g " " b, want, " ")
      ok = 1
      for (i = 3; i <= 5; i++) { d = $i - want[i - 2]; if (d < -3 || d > 3) ok = 0 }
      n += ok
    } END { print n + 0 }'
}

# Counts the pixels of a WxH+X+Y region within 3 of grey level $3.
count_grey_pixels() {
  count_colour_pixels "$1" "$2" "$3" "$3" "$3"
}

# Saves two screenshots of window $1, $3 seconds apart, to $2.a.png and
# $2.b.png, and prints how many pixels differ between them.
motion_between_shots() {
  import -window "$1" "$2.a.png"
  sleep "$3"
  import -window "$1" "$2.b.png"
  differing_pixels "$2.a.png" "$2.b.png"
}

# What the end-to-end checks call motion and stillness: pixels that differ
# between two screenshots 0.3 s apart. A morph between two different functions
# changes thousands; equal selections change none but a stray few.
readonly MORPH_MOTION_PIXELS=500
readonly MORPH_STILL_PIXELS=20
readonly MORPH_SHOT_GAP=0.3

# Every check below waits for what it expects with a bounded poll instead of
# looking once after a fixed pause: on a loaded machine the first frames (Mesa
# compiles its shaders then), key presses and resizes can take far longer than
# usual to show. The bounds only decide how long a failure takes to report.

# Waits until window $1 shows a drawn frame: its top-right 10 x 10 pixels are
# the clear colour (until the first swap the window is black). Saves that
# frame as $2. Fails after $3 seconds (default 20), naming the corner's colour.
wait_for_frame() {
  local window=$1 shot=$2 seconds=${3:-20} deadline
  deadline=$((SECONDS + seconds))
  while :; do
    # shellcheck disable=SC2086  # three channels
    if import -window "$window" "$shot" 2>/dev/null &&
      [ "$(count_colour_pixels "$shot" 10x10+385+5 $MORPH_CLEAR_RGB)" -eq 100 ]; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  echo "no drawn frame within ${seconds} s: the top-right pixel is $(pixel_of "$shot" 395 5 2>/dev/null)" >&2
  return 1
}

# poll_shots WINDOW PREFIX SECONDS TEST: takes pairs of shots (PREFIX.a.png,
# PREFIX.b.png) until the count of differing pixels passes TEST ("motion" or
# "still"), for at most SECONDS. Prints the count that passed, or else the
# one nearest to passing; succeeds only when one passed.
poll_shots() {
  local window=$1 prefix=$2 seconds=$3 test=$4 deadline n best=
  deadline=$((SECONDS + seconds))
  while :; do
    n=$(motion_between_shots "$window" "$prefix" "$MORPH_SHOT_GAP")
    case $test in
      motion)
        if [ "$n" -ge "$MORPH_MOTION_PIXELS" ]; then echo "$n"; return 0; fi
        if [ -z "$best" ] || [ "$n" -gt "$best" ]; then best=$n; fi ;;
      still)
        if [ "$n" -le "$MORPH_STILL_PIXELS" ]; then echo "$n"; return 0; fi
        if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi ;;
    esac
    [ "$SECONDS" -lt "$deadline" ] || break
  done
  echo "$best"
  return 1
}

# expect_motion WINDOW PREFIX LABEL [SECONDS]: the window animates within
# SECONDS (default 5); fails with the most motion it saw.
expect_motion() {
  local n
  n=$(poll_shots "$1" "$2" "${4:-5}" motion) ||
    fail "$3: the mesh is not animating: at most $n pixels changed in ${MORPH_SHOT_GAP} s, over ${4:-5} s"
  echo "$3: $n pixels changed in ${MORPH_SHOT_GAP} s"
}

# expect_stillness WINDOW PREFIX LABEL [SECONDS]: the window stands still
# within SECONDS (default 5); fails with the least motion it saw.
expect_stillness() {
  local n
  n=$(poll_shots "$1" "$2" "${4:-5}" still) ||
    fail "$3: the mesh is not standing still: at least $n pixels changed in ${MORPH_SHOT_GAP} s, over ${4:-5} s"
  echo "$3: $n pixels changed in ${MORPH_SHOT_GAP} s"
}
