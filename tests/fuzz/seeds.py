#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The morph-viewer authors
#
# SPDX-License-Identifier: MIT

"""Writes the fuzz targets' seed corpora (corpus/<target>/): a few inputs
that mean something to each target, laid out as LLVM's FuzzedDataProvider
reads them (numbers from the input's end, most significant byte first, each
taken modulo its range; byte strings from its front).
Usage: tests/fuzz/seeds.py   (rewrites the files in tests/fuzz/corpus/)"""

import math
import pathlib
import struct


class Input:
    def __init__(self):
        self.front = b""
        self.tail = []  # bytes in the order they are consumed from the end

    def integer(self, value, least, greatest, size):
        """A number LEAST to GREATEST of a SIZE-byte type."""
        span = greatest - least
        result = value - least
        assert 0 <= result <= span
        count = 0
        while count < size and (span >> (8 * count)) > 0:
            count += 1
        self.tail += list(result.to_bytes(count, "big")) if count else []
        return self

    def boolean(self, value):
        return self.integer(int(value), 0, 255, 1)

    def int32(self, value):
        return self.integer(value, -(2**31), 2**31 - 1, 4)

    def bits64(self, value):
        return self.integer(struct.unpack("<Q", struct.pack("<d", value))[0], 0, 2**64 - 1, 8)

    def bytes(self, data):
        self.front += bytes(data)
        return self

    def encode(self):
        return self.front + bytes(reversed(self.tail))


# fuzz_values.h's anyFloat: a small clip-space value, a window coordinate,
# an edge value or any bit pattern.
EDGES = ["nan", "inf", "-inf", "0", "-0", "max", "-max", "denorm", "1e-30", "1e30", "1", "-1"]


def small(data, value):
    return data.integer(1, 0, 3, 4).integer(round(value * 4096), -16384, 16384, 4)


def window(data, value):
    return data.integer(3, 0, 3, 4).integer(round(value * 256), -262144, 262144, 4)


def edge(data, name):
    return data.integer(2, 0, 3, 4).integer(EDGES.index(name), 0, len(EDGES) - 1, 8)


def boundary_seeds():
    def start(data, current, requested, ratio, step):
        return data.integer(current, 0, 5, 4).int32(requested).bits64(ratio).bits64(step)

    def begin(data, fence, paused, hidden):
        return data.integer(fence, 0, 255, 1).boolean(paused).boolean(hidden)

    def message(data, kind):
        return data.integer(kind, 0, 10, 4)

    def frames(data, count):
        for _ in range(count):
            message(data, 10)
        return data

    def seek(data, step):
        far = step > 4096
        farthest = 3 * 65536 if far else 4096
        return message(data, 4).boolean(True).integer(0 if far else 1, 0, 7, 4).integer(step, -4, farthest + 4, 8)

    # The page's usual start, a few frames, a key, a faster morph, seeks
    # ahead past a kept state and back, the pause, exit.
    usual = start(Input(), 0, 3, 2.0, 120.0)
    begin(usual, 0xFF, False, False)
    frames(usual, 3)
    message(usual, 0).integer(ord("f"), 0, 255, 1)
    frames(usual, 1)
    message(usual, 3).int32(8)
    frames(usual, 2)
    seek(usual, 100)
    seek(usual, 70000)
    seek(usual, 5)
    message(usual, 1).boolean(True)
    frames(usual, 2)
    message(usual, 9)
    message(usual, 0).integer(ord("s"), 0, 255, 1)
    frames(usual, 1)

    # A start paused and hidden, out-of-range numbers, a start far enough
    # ahead to be taken in slices, a slow GPU, a lost and restored context.
    hidden = start(Input(), 5, 9, math.nan, -1.0)
    begin(hidden, 0x11, True, True)
    message(hidden, 2).boolean(False)
    message(hidden, 6).integer(0, 0, 15, 4).integer(2**20 + 3, 0, 2**20 + 4, 8)
    frames(hidden, 5)
    message(hidden, 7).boolean(True)
    frames(hidden, 1)
    message(hidden, 7).boolean(False)
    message(hidden, 8)
    frames(hidden, 2)

    # The edges: an infinite ratio, the greatest step, the least and the
    # greatest speeds.
    edges = start(Input(), 2, -1, math.inf, 2.0**53)
    begin(edges, 0, False, False)
    message(edges, 3).int32(-(2**31))
    frames(edges, 2)
    message(edges, 3).int32(2**31 - 1)
    frames(edges, 2)
    message(edges, 5).boolean(False).integer(1, 0, 7, 4).bits64(2.0**53 + 2)
    return {"usual": usual, "hidden": hidden, "edges": edges}


def assembly_seeds():
    def primitive(data, mode, vertices, width=1, viewport=(400, 400, 4)):
        data.boolean(False).integer(mode, 0, 3, 4)
        data.boolean(True).integer(width, 0, 8, 4)
        data.boolean(True).integer(viewport[0], 1, 4096, 4).integer(viewport[1], 1, 4096, 4)
        data.integer(viewport[2], 1, 32, 4)
        data.integer(1, 0, 15, 4).integer(len(vertices), 0, 64, 8)
        for x, y, z, w in vertices:
            for value in (x, y, z):
                small(data, value) if isinstance(value, float) else edge(data, value)
            if w == 1.0:
                data.boolean(True)
            else:
                data.boolean(False)
                small(data, w) if isinstance(w, float) else edge(data, w)
            for colour in (0.8, 0.5, 0.25):
                small(data, colour)
        return data

    cell = [(-0.5, -0.5, 0.25, 1.0), (0.5, -0.5, 0.3, 1.0), (0.5, 0.5, 0.35, 1.0), (-0.5, 0.5, 0.3, 1.0)]
    axes = [(0.0, 0.0, 0.0, 1.0), (0.9, 0.0, 0.0, 1.0), (0.0, 0.0, 0.0, 1.0), (0.0, 0.9, 0.0, 1.0),
            (0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 0.9, 1.0)]
    # A quad reaching behind the eye, and one with a corner not a number.
    behind = [(-0.5, -0.5, 0.25, 1.0), (0.5, -0.5, 0.3, -0.5), (0.5, 0.5, 0.35, 1.0), (-0.5, 0.5, 0.3, 1.0)]
    broken = [("nan", -0.5, 0.25, 1.0), (0.5, "inf", 0.3, 1.0), (0.5, 0.5, 0.35, "0"), (-0.5, 0.5, 0.3, 1.0)]

    glyph = Input().boolean(True).integer(8, 0, 64, 4).integer(13, 0, 64, 4)
    small(glyph, 0.0)
    small(glyph, 2.0)
    glyph.boolean(True)
    window(glyph, 100.0)
    window(glyph, 200.0)
    small(glyph, 0.5)
    glyph.boolean(True).integer(400, 1, 4096, 4).integer(400, 1, 4096, 4).integer(8, 1, 32, 4)
    glyph.bytes([0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x24, 0x18, 0x00, 0x00])
    return {
        "quad": primitive(Input(), 3, cell),
        "lines": primitive(Input(), 1, axes, width=2),
        "line-loop": primitive(Input(), 2, cell, viewport=(800, 800, 8)),
        "quads-clipped": primitive(Input(), 3, behind + broken),
        "glyph": glyph,
    }


def depth_plane_seeds():
    def point(data, x, y, z):
        window(data, x)
        window(data, y)
        return data.boolean(True).integer(round(z * 2**24), 0, 2**24, 4)

    def triangle(points):
        data = Input()
        for p in points:
            point(data, *p)
        return data

    return {
        "triangle": triangle([(10.5, 20.25, 0.5), (30.0, 20.0, 0.51), (30.0, 40.0, 0.52)]),
        "steep-line": triangle([(100.0, 10.0, 0.25), (101.0, 300.0, 0.75), (0.0, 0.0, 0.0)]),
        "collinear": triangle([(0.0, 0.0, 0.5), (1.0, 1.0, 0.5), (2.0, 2.0, 0.5)]),
    }


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    for target, seeds in (("boundary_fuzz", boundary_seeds()), ("assembly_fuzz", assembly_seeds()),
                          ("depth_plane_fuzz", depth_plane_seeds())):
        folder = corpus / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data.encode())


if __name__ == "__main__":
    main()
