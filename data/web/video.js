// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// A video of frames the viewer draws one by one, encoded by the browser
// (WebCodecs) and written by mediabunny (MPL-2.0; its source is named in the
// site's notices): VP9 in WebM, or H.264 in MP4 where the browser encodes it.
// Loaded with the first recording.
import { BufferTarget, CanvasSource, Mp4OutputFormat, Output, Quality, WebMOutputFormat, canEncodeVideo }
  from 'mediabunny';

// Each format's codec, container and quality (mediabunny's scale, 1 its
// "very high"): one-pixel outlines on flat facets need more than a film
// does. Measured on a 400 x 400 period against the exact frames, the luma's
// PSNR: VP9 at 1 keeps 42 dB; H.264 at 1 falls to 23 dB after its key
// frame, at 2 holds 45 dB.
const kFormats = Object.freeze({
  webm: { codec: 'vp9', container: () => new WebMOutputFormat(), type: 'video/webm', quality: 1 },
  // The index at the front, so that a player starts before the whole file is read.
  mp4: { codec: 'avc', container: () => new Mp4OutputFormat({ fastStart: 'in-memory' }), type: 'video/mp4',
    quality: 2 },
});

// Whether this browser encodes FORMAT (webm or mp4) at WIDTH x HEIGHT.
export async function canRecord(format, width, height) {
  return Object.hasOwn(kFormats, format) && canEncodeVideo(kFormats[format].codec, { width, height });
}

// A video of FRAMES frames of CANVAS in FORMAT (webm or mp4; see canRecord),
// at FRAMES_PER_SECOND: DRAW(i) draws frame i on the canvas (a promise), and
// the canvas is read as it is then. PROGRESS(done, total) after each frame. Rejects with
// what DRAW throws, the output dropped.
export async function recordVideo({ canvas, format, frames, framesPerSecond, draw, progress }) {
  const chosen = kFormats[format];
  const output = new Output({ format: chosen.container(), target: new BufferTarget() });
  // One key frame: the clip is short, and is played whole.
  const source = new CanvasSource(canvas, { codec: chosen.codec, quality: new Quality(chosen.quality),
    keyFrameInterval: frames / framesPerSecond });
  output.addVideoTrack(source, { frameRate: framesPerSecond });
  await output.start();
  try {
    for (let i = 0; i < frames; ++i) {
      await draw(i);
      await source.add(i / framesPerSecond, 1 / framesPerSecond);
      progress(i + 1, frames);
    }
    source.close();
    await output.finalize();
  } catch (error) {
    await output.cancel();
    throw error;
  }
  return new Blob([output.target.buffer], { type: chosen.type });
}
