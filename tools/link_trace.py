#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

"""Runs a link that traces its inputs (wasm-ld --trace) and keeps the trace.

The linker prints each input file it takes, an archive's as
ARCHIVE(MEMBER), one a line. This writes those lines to TRACE (what the
notices and the SBOM select their components by) and passes every other
line of the link's output on. The link's status is this script's.

Usage: link_trace.py TRACE -- LINK_COMMAND...
"""

import re
import subprocess
import sys


def main(arguments):
    if len(arguments) < 4 or arguments[2] != "--":
        raise SystemExit(__doc__)
    trace_path, command = arguments[1], arguments[3:]
    link = subprocess.run(command, stdout=subprocess.PIPE, text=True, check=False)
    traced = re.compile(r"^\S+\.(o|obj|a\(.*\))$")
    kept, passed = [], []
    for line in link.stdout.splitlines():
        (kept if traced.match(line) else passed).append(line)
    if passed:
        print("\n".join(passed))
    if link.returncode == 0:
        with open(trace_path, "w", encoding="utf-8") as stream:
            stream.write("".join(line + "\n" for line in kept))
    return link.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
