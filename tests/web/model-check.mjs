// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Checks a .glb of the morph (model.js) against the meshes and weights it was
// made from: the Khronos validator finds no error and no warning, and a reader
// written apart from the writer (three.js's GLTFLoader) reads back the
// viewer's floats: at target weights [1, 0] and [0, 1] the positions of every
// triangle and segment, in the viewer's corner order, bit for bit; the facet
// normals within rounding; and the weights [1 - w, w] at k / framesPerSecond.
import assert from 'node:assert/strict';
import validator from 'gltf-validator';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

const kTriangleCorners = [[0, 1, 2], [0, 2, 3]];
const kSegmentCorners = [[0, 1], [1, 2], [2, 3], [3, 0]];
// A blended normal is the base plus a float difference: within a few units
// in the last place of values up to 2 in size.
const kNormalTolerance = 1e-6;
const kInfo = 2;  // the validator's severities: 0 error, 1 warning, 2 info, 3 hint

const f32 = Math.fround;

function read(glb) {
  const bytes = glb.buffer.slice(glb.byteOffset, glb.byteOffset + glb.byteLength);
  return new Promise((resolve, reject) => new GLTFLoader().parse(bytes, '', resolve, reject));
}

// Item I of ATTRIBUTE (a three.js BufferAttribute) at target weights
// [a, b], as a single-precision GPU forms it: base + a * t0 + b * t1.
function blended(geometry, name, i, a, b) {
  const base = geometry.attributes[name];
  const [t0, t1] = geometry.morphAttributes[name];
  // getComponent: the attributes may be interleaved in one array.
  return [0, 1, 2].map((j) => {
    const at = (attribute) => attribute.getComponent(i, j);
    return f32(f32(at(base) + f32(a * at(t0))) + f32(b * at(t1)));
  });
}

// Compares the corners of each drawn element of OBJECT (its index list read
// in groups of PATTERN's length) with the cells' corners in the viewer's
// floats, at [1, 0] against SURFACES[0] and at [0, 1] against SURFACES[1].
function compareCorners(object, what, pattern, surfaces, cells) {
  const { geometry } = object;
  const index = geometry.index.array;
  const per = pattern[0].length;
  assert.equal(index.length, cells * pattern.length * per, `${what}: index count`);
  const weightsOf = [[1, 0], [0, 1]];
  for (let element = 0; element < index.length / per; element++) {
    const cell = Math.floor(element / pattern.length);
    const corners = pattern[element % pattern.length];
    corners.forEach((corner, c) => {
      const vertex = index[element * per + c];
      surfaces.forEach(({ positions, normals }, s) => {
        const got = blended(geometry, 'position', vertex, ...weightsOf[s]);
        const want = Array.from(positions.subarray(cell * 12 + corner * 3, cell * 12 + corner * 3 + 3));
        assert.deepEqual(got, want, `${what}: cell ${cell} corner ${corner} at target ${s}`);
        if (!normals) return;
        const normal = blended(geometry, 'normal', vertex, ...weightsOf[s]);
        for (let j = 0; j < 3; j++) {
          assert.ok(Math.abs(normal[j] - normals[cell * 3 + j]) <= kNormalTolerance,
            `${what}: normal of cell ${cell} at target ${s}: ${normal} against ${normals.subarray(cell * 3, cell * 3 + 3)}`);
        }
      });
    });
  }
}

// Throws unless GLB holds the morph of SECOND and FIRST ({ facets, normals,
// outlines }, as handed to model.js) with WEIGHTS keyed at FRAMES_PER_SECOND:
// every key's weight, or a Map of some keys' weights with KEYS the number of
// keys.
// Returns { vertices, triangles, targets, keys, duration, indexBytes, infos }:
// duration in seconds, indexBytes the size of a facet index, infos the
// validator's informational codes.
export async function checkModel(glb, { second, first, weights, framesPerSecond, keys: keyCount }) {
  const known = weights instanceof Map ? weights : new Map(Array.from(weights, (w, k) => [k, w]));
  const report = await validator.validateBytes(glb);
  const { numErrors, numWarnings } = report.issues;
  assert.ok(numErrors === 0 && numWarnings === 0,
    `validator: ${numErrors} errors, ${numWarnings} warnings\n${JSON.stringify(report.issues.messages, null, 1)}`);

  const gltf = await read(glb);
  const objects = [];
  gltf.scene.traverse((o) => { if (o.isMesh || o.isLine) objects.push(o); });
  const morphing = objects.filter((o) => o.geometry.morphAttributes.position?.length);
  const facets = morphing.filter((o) => o.isMesh);
  const outlines = morphing.filter((o) => o.isLineSegments);
  const axes = objects.filter((o) => o.isLineSegments && !morphing.includes(o));
  assert.equal(facets.length, 1, 'one triangle mesh with morph targets');
  assert.equal(outlines.length, 1, 'one line mesh with morph targets');
  assert.equal(morphing.length, 2, 'nothing else morphs');
  assert.equal(axes.length, 1, 'one line mesh of axes');
  assert.equal(axes[0].geometry.attributes.position.count, 6, 'the axes: three segments');

  const cells = second.facets.length / 12;
  const targets = facets[0].geometry.morphAttributes.position.length;
  assert.equal(targets, 2, 'two morph targets');
  assert.equal(facets[0].geometry.morphAttributes.normal?.length, 2, 'normals morph with the positions');
  compareCorners(facets[0], 'facets', kTriangleCorners,
    [{ positions: second.facets, normals: second.normals }, { positions: first.facets, normals: first.normals }], cells);
  compareCorners(outlines[0], 'outlines', kSegmentCorners,
    [{ positions: second.outlines }, { positions: first.outlines }], cells);

  const w0 = f32(known.get(0));
  for (const o of morphing) {
    assert.deepEqual(o.morphTargetInfluences, [1 - w0, w0], `${o.name}: the first key's weights at rest`);
    assert.deepEqual(o.morphTargetDictionary, { second: 0, first: 1 }, `${o.name}: target names`);
  }

  assert.equal(gltf.animations.length, 1, 'one animation');
  const [clip] = gltf.animations;
  const tracks = clip.tracks.filter((t) => t.name.endsWith('.morphTargetInfluences'));
  assert.equal(tracks.length, clip.tracks.length, 'the animation moves the weights only');
  assert.equal(tracks.length, morphing.length, 'a weight track for each morphing primitive');
  const keys = keyCount ?? weights.length;
  const times = Float32Array.from({ length: keys }, (_, k) => k / framesPerSecond);
  for (const track of tracks) {
    assert.deepEqual(Array.from(track.times), Array.from(times), `${track.name}: times`);
    assert.equal(track.values.length, 2 * keys, `${track.name}: two weights a key`);
    for (const [k, w] of known) {
      assert.deepEqual([track.values[2 * k], track.values[2 * k + 1]], [f32(1 - w), f32(w)],
        `${track.name}: the weights of key ${k}`);
    }
  }

  const geometry = facets[0].geometry;
  return {
    vertices: objects.reduce((sum, o) => sum + o.geometry.attributes.position.count, 0),
    triangles: geometry.index.count / 3,
    targets,
    keys,
    duration: clip.duration,
    indexBytes: geometry.index.array.BYTES_PER_ELEMENT,
    infos: report.issues.messages.filter((m) => m.severity === kInfo).map((m) => m.code),
  };
}
