// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// An animated GIF of frames the viewer draws one by one, for slide tools that
// take nothing else, written by gifenc (MIT): one palette of 256 colours for
// the whole animation, so that colours do not flicker from frame to frame,
// looping for ever. Loaded with the first GIF.
import { GIFEncoder, applyPalette, quantize } from 'gifenc';

// The palette is chosen from every kSampleStride-th frame: the morph's
// colours are the same few greys, lit, throughout.
const kSampleStride = 4;

// A GIF of FRAMES frames of WIDTH x HEIGHT, FRAME(i) giving frame i's RGBA
// pixels (rows from the top; a promise), at FRAMES_PER_SECOND. PROGRESS(done,
// total) as frames are read, then as they are written.
export async function recordGif({ width, height, frames, framesPerSecond, frame, progress }) {
  const pixels = [];
  for (let i = 0; i < frames; ++i) {
    pixels.push(Uint8Array.from(await frame(i)));
    progress(i + 1, 2 * frames);
  }
  const sample = new Uint8Array(Math.ceil(frames / kSampleStride) * width * height * 4);
  for (let i = 0; i < frames; i += kSampleStride) sample.set(pixels[i], (i / kSampleStride) * width * height * 4);
  const palette = quantize(sample, 256);
  const gif = GIFEncoder();
  // Frame i shows from hundredth round(100 i / rate) to the next frame's:
  // at 15 a second 7, 7, 6, 7, 7, 6, ... hundredths, 15 frames a second on
  // average, where a delay of 7 for all would play at 14.3.
  const at = (i) => Math.round((100 * i) / framesPerSecond);
  for (let i = 0; i < frames; ++i) {
    const delay = 10 * (at(i + 1) - at(i));  // milliseconds, as gifenc takes them
    // The first frame carries the palette as the global one; repeat 0: for ever.
    gif.writeFrame(applyPalette(pixels[i], palette), width, height,
      i === 0 ? { palette, repeat: 0, delay } : { delay });
    progress(frames + i + 1, 2 * frames);
  }
  gif.finish();
  return new Blob([gif.bytes()], { type: 'image/gif' });
}
