// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What a class keeps of the morph, as files: the frame shown as a picture,
// exactly the canvas's pixels; a large picture for slides and print, drawn
// anew at four times the window's pixels; one period as a video (WebM or
// MP4) or a GIF; and the morph as a 3D model (binary glTF). All but the
// first are made by a viewer no one sees (renderer.js), frame by frame, so
// the viewer on the page goes on as it was. Loaded by page.js when a reader
// first asks for any of it.
import { renderJob } from './renderer.js';
import { kRequests } from './protocol.js';
import { kSurfaces } from './viewer-facts.js';

// Drawing-buffer pixels per window pixel: the large picture's 1600 x 1600
// and the GIF's 400 x 400 (a GIF is for slide tools, and a palette of 256
// colours gains nothing from more pixels).
const kLargePixelRatio = 4;
const kGifPixelRatio = 1;
// The status line says how far a recording is at every quarter.
const kAnnouncedParts = 4;

// A file's name, with the state it shows: "wave-sphere-step-120.png".
export function fileName({ first, second, step }, extension, suffix = '') {
  const name = (index) => kSurfaces[index].replace(/([a-z])([A-Z])/g, '$1-$2').toLowerCase();
  return `${name(first)}-${name(second)}-step-${step}${suffix}.${extension}`;
}

// Hands BLOB to the browser as a download named NAME.
function download(blob, name) {
  const anchor = Object.assign(document.createElement('a'), { href: URL.createObjectURL(blob), download: name });
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  // The download has taken the data by the time a minute has passed.
  setTimeout(() => URL.revokeObjectURL(anchor.href), 60_000);
}

// The tools, for page.js: T translates, SAY sets the status line, NOW() is
// the state shown ({ first, second, step, pixelRatio }), PICTURE() the
// canvas's PNG (null where there is none), SURFACE_NAME(index) a surface's name in the reader's language.
// Returns { savePicture, saveLargePicture, record, exportModel, cancel }.
export function keeping({ t, say, now, picture, surfaceName }) {
  const element = (id) => document.getElementById(id);
  const making = element('making');
  const bar = element('record-progress');
  const format = element('record-format');
  let job = null;  // the AbortController of the job that runs
  const canRecordVideo = typeof VideoEncoder === 'function';

  // Runs KIND on a viewer of its own at PIXEL_RATIO and saves its file as
  // NAME; one job at a time.
  async function make(kind, options, pixelRatio, extension, suffix = '') {
    if (making.dataset.busy !== undefined) return;
    const shown = now();
    const name = fileName(shown, extension, suffix);
    making.dataset.busy = '';
    making.hidden = false;
    bar.value = 0;
    let announced = 0;
    say('keep.making', { name });
    job = new AbortController();
    const { signal } = job;
    try {
      const answer = await renderJob({ ...shown, pixelRatio }, kind, { step: shown.step, ...options }, {
        signal,
        onProgress(done, total) {
          bar.max = total;
          bar.value = done;
          const part = Math.floor((done / total) * kAnnouncedParts);
          if (part > announced && done < total) {
            announced = part;
            say('keep.done-part', { percent: new Intl.NumberFormat(document.documentElement.lang,
              { style: 'percent' }).format(part / kAnnouncedParts) });
          }
        },
      });
      if (answer.unsupported) {
        say('keep.no-format', { format: format.selectedOptions[0]?.textContent ?? format.value });
      } else {
        download(answer.file, name);
        say('keep.saved', { name });
      }
    } catch (error) {
      if (signal.aborted) {
        say('keep.cancelled');
      } else {
        console.error(`${name}: ${error.message}`);
        say('keep.failed', { name });
      }
    } finally {
      job = null;
      delete making.dataset.busy;
      // The focus, on Cancel, stays near: on the control that records.
      if (making.contains(document.activeElement)) element('record').focus();
      making.hidden = true;
    }
  }

  return {
    async savePicture() {
      const shown = now();
      const name = fileName(shown, 'png');
      const blob = await picture();
      if (!blob) {
        say('keep.failed', { name });
        return;
      }
      download(blob, name);
      say('keep.saved', { name });
    },
    saveLargePicture: () => make(kRequests.picture, {}, kLargePixelRatio, 'png', '-large'),
    record() {
      if (format.value === 'gif') return make(kRequests.gif, {}, kGifPixelRatio, 'gif');
      if (!canRecordVideo) {
        format.value = 'gif';
        say('keep.no-video');
        return undefined;
      }
      return make(kRequests.video, { format: format.value }, now().pixelRatio, format.value);
    },
    exportModel() {
      const { first, second } = now();
      const title = `${surfaceName(first)} / ${surfaceName(second)}`;
      return make(kRequests.model, { title }, 1, 'glb');
    },
    cancel() {
      job?.abort();
    },
  };
}
