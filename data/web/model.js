// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The morph as a model to take away: one binary glTF 2.0 file (.glb) with the
// mesh of both surfaces as two morph targets, the axes, and the weights of the
// timeline as an animation. Written in memory, so that it runs in the viewer's
// worker as well as on the page's thread.
//
// The viewer draws (1 - w) * second + w * first. The file's base positions are
// zero, target 0 is the second surface and target 1 the first, and the
// weights are [1 - w, w]: at [1, 0] and [0, 1] a reader's positions are the
// viewer's floats exactly (0 + 1 * x + 0 * y is x in single precision).
import { Document, WebIO } from '@gltf-transform/core';

const kFloatsPerCorner = 3;
const kCornersPerCell = 4;                                   // p00, p01, p11, p10
const kFloatsPerCell = kFloatsPerCorner * kCornersPerCell;   // 12
// The quad as two triangles and the line loop as four segments, by corner.
const kTriangleCorners = [0, 1, 2, 0, 2, 3];
const kSegmentCorners = [0, 1, 1, 2, 2, 3, 3, 0];
const kAxisPoints = 6;                                       // three segments
// A normal counts as unit length within this much: well inside what the
// glTF validator accepts for a NORMAL (it refuses lengths off 1 by 0.01), and
// well outside the viewer's rounding (within 1e-7 of 1, but for degenerate
// cells, whose normal is shorter or zero).
const kUnitTolerance = 1e-4;
const kFallbackNormal = [0, 1, 0];
const kTargetNames = Object.freeze(['second', 'first']);

// glTF colours are linear; the axes' mid grey is half way on the display's
// (sRGB) scale.
const srgbToLinear = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const kMidGrey = srgbToLinear(0.5);

function floats(name, value, length) {
  if (!(value instanceof Float32Array)) throw new TypeError(`${name} must be a Float32Array`);
  if (length !== undefined && value.length !== length) {
    throw new Error(`${name} has ${value.length} floats, expected ${length}`);
  }
  // A NaN or infinity would make a file that no reader accepts.
  const bad = value.findIndex((x) => !Number.isFinite(x));
  if (bad >= 0) throw new Error(`${name}[${bad}] is ${value[bad]}`);
  return value;
}

// The mesh of one surface, checked: { facets, normals, outlines, cells }.
function surface(name, mesh) {
  if (!mesh) throw new TypeError(`${name} is missing`);
  const facets = floats(`${name}.facets`, mesh.facets);
  if (facets.length === 0 || facets.length % kFloatsPerCell !== 0) {
    throw new Error(`${name}.facets has ${facets.length} floats, not a positive multiple of ${kFloatsPerCell}`);
  }
  const cells = facets.length / kFloatsPerCell;
  return {
    cells,
    facets,
    normals: floats(`${name}.normals`, mesh.normals, cells * kFloatsPerCorner),
    outlines: floats(`${name}.outlines`, mesh.outlines, cells * kFloatsPerCell),
  };
}

// Each cell's normal at each of its four corners (flat shading).
function cornerNormals(normals, cells) {
  const out = new Float32Array(cells * kFloatsPerCell);
  for (let cell = 0; cell < cells; cell++) {
    for (let corner = 0; corner < kCornersPerCell; corner++) {
      out.set(normals.subarray(cell * 3, cell * 3 + 3), cell * kFloatsPerCell + corner * 3);
    }
  }
  return out;
}

const isUnit = (n, i) => Math.abs(Math.hypot(n[i], n[i + 1], n[i + 2]) - 1) <= kUnitTolerance;

// NORMAL must be unit length in the base, so the base cannot be zero there as
// it is for positions: it is the second surface's normal where that is unit
// length (the first's where only that is, the fallback where neither is, as
// at a pole), and each target is its surface's normal less the base. At
// [1, 0] a unit second normal comes back exactly; elsewhere within rounding.
function normalTargets(second, first) {
  const base = new Float32Array(second.length);
  const toSecond = new Float32Array(second.length);
  const toFirst = new Float32Array(second.length);
  for (let i = 0; i < second.length; i += 3) {
    const from = isUnit(second, i) ? second.subarray(i, i + 3) : isUnit(first, i) ? first.subarray(i, i + 3) : kFallbackNormal;
    for (let j = 0; j < 3; j++) {
      base[i + j] = from[j];
      toSecond[i + j] = second[i + j] - base[i + j];
      toFirst[i + j] = first[i + j] - base[i + j];
    }
  }
  return { base, toSecond, toFirst };
}

// Vertex indices for CELLS cells of four vertices each, by the corner pattern
// PER_CELL; 16 bits where every index fits below the restart value 65535.
function cellIndices(cells, perCell) {
  const vertices = cells * kCornersPerCell;
  const Indices = vertices <= 0xffff ? Uint16Array : Uint32Array;
  const out = new Indices(cells * perCell.length);
  for (let cell = 0, k = 0; cell < cells; cell++) {
    for (const corner of perCell) out[k++] = cell * kCornersPerCell + corner;
  }
  return out;
}

// The times of the keys in seconds, k / framesPerSecond, checked to rise in
// single precision as readers require.
function keyTimes(keys, framesPerSecond) {
  const times = new Float32Array(keys);
  for (let k = 0; k < keys; k++) {
    times[k] = k / framesPerSecond;
    if (k > 0 && !(times[k] > times[k - 1])) {
      throw new Error(`key times stop rising at key ${k} (${keys} keys at ${framesPerSecond} per second)`);
    }
  }
  return times;
}

// The .glb of the morph (a Uint8Array). SECOND and FIRST are the surfaces'
// meshes as drawn, { facets, normals, outlines } in Float32Arrays (facets and
// outlines 12 floats per cell, normals 3), with the same number of cells;
// AXES 18 floats, three segments; WEIGHTS the weight w in 0..1 at each key k,
// at time k / FRAMES_PER_SECOND seconds; TITLE names the scene and the
// animation.
export async function morphModel({ second, first, axes, weights, framesPerSecond, title = '' }) {
  const a = surface('second', second);
  const b = surface('first', first);
  if (a.cells !== b.cells) throw new Error(`second has ${a.cells} cells but first has ${b.cells}`);
  const cells = a.cells;
  floats('axes', axes, kAxisPoints * kFloatsPerCorner);
  floats('weights', weights);
  if (weights.length === 0) throw new Error('weights has no keys');
  if (!(framesPerSecond > 0 && Number.isFinite(framesPerSecond))) {
    throw new Error(`framesPerSecond is ${framesPerSecond}, not a positive number`);
  }
  const times = keyTimes(weights.length, framesPerSecond);

  const doc = new Document();
  const buffer = doc.createBuffer();
  const vec3 = (array) => doc.createAccessor().setType('VEC3').setArray(array).setBuffer(buffer);
  // All zeros: written without data, which readers fill with zeros.
  const zeros = (length) => vec3(new Float32Array(length)).setSparse(true);
  const material = (name, grey) => doc.createMaterial(name)
    .setBaseColorFactor([grey, grey, grey, 1]).setMetallicFactor(0).setRoughnessFactor(1);

  const normals = normalTargets(cornerNormals(a.normals, cells), cornerNormals(b.normals, cells));
  const facets = doc.createPrimitive()
    .setMode(4)  // TRIANGLES
    .setMaterial(material('facets', 1).setDoubleSided(true))
    .setIndices(doc.createAccessor().setType('SCALAR').setArray(cellIndices(cells, kTriangleCorners)).setBuffer(buffer))
    .setAttribute('POSITION', zeros(cells * kFloatsPerCell))
    .setAttribute('NORMAL', vec3(normals.base))
    .addTarget(doc.createPrimitiveTarget('second')
      .setAttribute('POSITION', vec3(a.facets.slice()))
      .setAttribute('NORMAL', vec3(normals.toSecond).setSparse(true)))
    .addTarget(doc.createPrimitiveTarget('first')
      .setAttribute('POSITION', vec3(b.facets.slice()))
      .setAttribute('NORMAL', vec3(normals.toFirst)));
  const outlines = doc.createPrimitive()
    .setMode(1)  // LINES
    .setMaterial(material('outlines', 0))
    .setIndices(doc.createAccessor().setType('SCALAR').setArray(cellIndices(cells, kSegmentCorners)).setBuffer(buffer))
    .setAttribute('POSITION', zeros(cells * kFloatsPerCell))
    .addTarget(doc.createPrimitiveTarget('second').setAttribute('POSITION', vec3(a.outlines.slice())))
    .addTarget(doc.createPrimitiveTarget('first').setAttribute('POSITION', vec3(b.outlines.slice())));
  const w0 = weights[0];
  const mesh = doc.createMesh('morph').addPrimitive(facets).addPrimitive(outlines)
    .setWeights([1 - w0, w0]).setExtras({ targetNames: [...kTargetNames] });
  const morphNode = doc.createNode('morph').setMesh(mesh);

  const axesNode = doc.createNode('axes').setMesh(doc.createMesh('axes').addPrimitive(doc.createPrimitive()
    .setMode(1)  // LINES
    .setMaterial(material('axes', kMidGrey))
    .setAttribute('POSITION', vec3(axes.slice()))));

  doc.createScene(title).addChild(morphNode).addChild(axesNode);
  doc.getRoot().setDefaultScene(doc.getRoot().listScenes()[0]);

  // [1 - w, w] per key, 1 - w taken in double before it is stored as a float.
  const keyWeights = new Float32Array(weights.length * 2);
  weights.forEach((w, k) => { keyWeights[2 * k] = 1 - w; keyWeights[2 * k + 1] = w; });
  const sampler = doc.createAnimationSampler().setInterpolation('LINEAR')
    .setInput(doc.createAccessor().setType('SCALAR').setArray(times).setBuffer(buffer))
    .setOutput(doc.createAccessor().setType('SCALAR').setArray(keyWeights).setBuffer(buffer));
  doc.createAnimation(title).addSampler(sampler)
    .addChannel(doc.createAnimationChannel().setTargetNode(morphNode).setTargetPath('weights').setSampler(sampler));

  return new WebIO().writeBinary(doc);
}
