// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The .glb of the morph (model.js) from small made-up meshes: two height
// fields over a grid, the viewer's layout of facets, normals and outlines,
// with collapsed cells whose normal is zero as at a pole: made up here so that
// the writer is tested without a browser (checkModel takes the viewer's own
// meshes as well).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { morphModel } from '../../data/web/model.js';
import { checkModel } from './model-check.mjs';

const kLift = 0.001;  // outlines sit this far above the facets, along Y

// The mesh of HEIGHT(x, z) over a ROWS x COLS grid of unit cells, as the
// viewer hands it over: corners p00, p01, p11, p10, the normal
// normalized(normalized(p11 - p00) x normalized(p01 - p00)), zero where the
// cell is collapsed (the cells listed in COLLAPSED shrink to their p00).
function heightField(rows, cols, height, collapsed = []) {
  const cells = rows * cols;
  const facets = new Float32Array(cells * 12);
  const normals = new Float32Array(cells * 3);
  const outlines = new Float32Array(cells * 12);
  const unit = (v) => { const l = Math.hypot(...v); return l > 0 ? v.map((x) => x / l) : v; };
  const minus = (p, q) => p.map((x, j) => x - q[j]);
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) {
      const cell = r * cols + c;
      const at = (u, v) => (collapsed.includes(cell) ? [r, height(r, c), c] : [u, height(u, v), v]);
      const corners = [at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)];
      const d = unit(minus(corners[2], corners[0]));
      const e = unit(minus(corners[1], corners[0]));
      normals.set(unit([d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]]), cell * 3);
      corners.forEach(([x, y, z], k) => {
        facets.set([x, y, z], cell * 12 + k * 3);
        outlines.set([x, y + kLift, z], cell * 12 + k * 3);
      });
    }
  }
  return { facets, normals, outlines };
}

const kAxes = new Float32Array([-300, 0, 0, 300, 0, 0, 0, -300, 0, 0, 300, 0, 0, 0, -300, 0, 0, 300]);
const kFramesPerSecond = 30;
const kWeights = Float32Array.from({ length: 9 }, (_, k) => 0.5 - 0.5 * Math.cos((k * Math.PI) / 4));

function morph(rows, cols) {
  return {
    // Cell 0 collapses in both (no unit normal at all), cell 4 in the second only.
    second: heightField(rows, cols, (x, z) => 0.1 * x * z, [0, 4]),
    first: heightField(rows, cols, (x, z) => 2 - 0.05 * (x * x + z * z), [0]),
    axes: kAxes, weights: kWeights, framesPerSecond: kFramesPerSecond, title: 'Saddle to Dome',
  };
}

test('the model reads back as the viewer\'s meshes and weights', async () => {
  // [rows, cols, bytes per index]: 16 bits up to 65,532 vertices, 32 past them.
  const cases = [[3, 3, 2], [127, 129, 2], [128, 128, 4]];
  for (const [rows, cols, indexBytes] of cases) {
    const input = morph(rows, cols);
    const glb = await morphModel(input);
    const summary = await checkModel(glb, input);
    assert.equal(summary.indexBytes, indexBytes, `${rows} x ${cols}: index size`);
    assert.equal(summary.keys, kWeights.length);
    assert.equal(summary.duration, Math.fround((kWeights.length - 1) / kFramesPerSecond));
    console.log(`${rows} x ${cols} cells: ${glb.length} bytes, ${JSON.stringify(summary)}`);
  }
});

test('a model of meshes that do not fit is refused', async () => {
  const grid = morph(3, 3);
  const small = morph(2, 3);
  const cases = [
    ['cell counts differ', { first: small.first }, /second has 9 cells but first has 6/],
    ['normals short', { second: { ...grid.second, normals: grid.second.normals.subarray(3) } }, /second.normals has 24 floats/],
    ['outlines short', { first: { ...grid.first, outlines: grid.first.outlines.subarray(12) } }, /first.outlines has 96 floats/],
    ['facets not whole cells', { second: { ...grid.second, facets: grid.second.facets.subarray(1) } }, /not a positive multiple of 12/],
    ['not a number', { second: { ...grid.second, facets: grid.second.facets.map((x, i) => (i === 5 ? NaN : x)) } }, /second.facets\[5\] is NaN/],
    ['no keys', { weights: new Float32Array(0) }, /no keys/],
    ['no frame rate', { framesPerSecond: 0 }, /framesPerSecond is 0/],
  ];
  for (const [name, change, message] of cases) {
    await assert.rejects(morphModel({ ...grid, ...change }), message, name);
  }
});
