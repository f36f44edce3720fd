# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# Helpers for driving the viewer on a private X server: start Xvfb, start the
# viewer and find its window, compare two screenshots. Sourced by the scripts
# (run, media) and, through tests/e2e/lib.sh, which adds the tests' checks,
# by the tests.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# The window's title, size and clear colour (MORPH_WINDOW_TITLE,
# MORPH_WINDOW_SIZE, MORPH_CLEAR_RGB),
# as the build writes them from the viewer's own headers: the file of the
# build under test (ctest sets MORPH_VIEWER_FACTS), else the default build's.
# Without that file (no build yet) only the helpers that need no viewer work.
morph_facts=${MORPH_VIEWER_FACTS:-$(dirname "${BASH_SOURCE[0]}")/../../build/viewer-facts.sh}
if [ -f "$morph_facts" ]; then
  # shellcheck source=/dev/null  # written by the build
  source "$morph_facts"
fi

# Prints the id of the viewer's window once it is mapped; fails after $2
# seconds (default 10) or as soon as process $1 has ended.
wait_for_window() {
  local pid=$1 seconds=${2:-10} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${MORPH_WINDOW_TITLE}\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Runs the viewer command "$@" on a private X server and waits for its window;
# through $MORPH_VIEWER_WRAPPER where that is set (scripts/lib/wine-run for the
# Windows program).
# Sets VIEWER_PID, WINDOW and WORK (a scratch directory, which also keeps the
# viewer's standard error in $WORK/stderr); cleanup_viewer ends and removes
# all of it (callers run it from their EXIT trap). Fails if no window appears.
launch_viewer() {
  [ -n "${MORPH_WINDOW_TITLE:-}" ] || { echo "No $morph_facts: build the viewer first (scripts/build)" >&2; return 1; }
  WORK=$(mktemp -d)
  start_private_x
  ${MORPH_VIEWER_WRAPPER:+"$MORPH_VIEWER_WRAPPER"} "$@" 2>"$WORK/stderr" &
  VIEWER_PID=$!
  # shellcheck disable=SC2034  # read by the callers
  if ! WINDOW=$(wait_for_window "$VIEWER_PID" 20); then
    sed 's/^/viewer: /' "$WORK/stderr" >&2
    return 1
  fi
}

cleanup_viewer() {
  if [ -n "${VIEWER_PID:-}" ]; then
    kill "$VIEWER_PID" 2>/dev/null || true
  fi
  stop_private_x
  rm -rf "${WORK:-}"
}

# Prints how many pixels differ between two images of the same size.
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}
