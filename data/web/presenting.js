// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Presenting: the stage (the canvas with its controls) on the whole screen,
// the canvas the largest square that fits, drawn at that size; the controls
// hidden while nothing moves; and the screen kept awake while the morph plays
// there, where the browser offers a wake lock.

// The controls hide after this long without a pointer's move or a key, in
// milliseconds.
const kControlsLinger = 3000;

// Full screen for STAGE: { toggle(), leave(), active(), offered() }.
// CHANGED(active) is called when the stage enters or leaves full screen.
export function presenter(stage, changed) {
  let hideTimer = 0;
  const active = () => document.fullscreenElement === stage;
  // An element's full screen, where the browser offers it here (not on an
  // iPhone, nor in a frame that does not allow it).
  const offered = () => document.fullscreenEnabled === true && typeof stage.requestFullscreen === 'function';

  function showControls() {
    stage.classList.remove('idle');
    clearTimeout(hideTimer);
    // Not while the focus is on a control: a keyboard user sees where it is.
    if (active()) {
      hideTimer = setTimeout(() => {
        if (!stage.contains(document.activeElement) || document.activeElement === document.body) {
          stage.classList.add('idle');
        }
      }, kControlsLinger);
    }
  }
  for (const type of ['pointermove', 'pointerdown', 'keydown', 'focusin']) {
    stage.addEventListener(type, showControls, { passive: true });
  }
  document.addEventListener('fullscreenchange', () => {
    showControls();
    changed(active());
  });

  return {
    active,
    offered,
    async toggle() {
      if (active()) return document.exitFullscreen();
      if (!offered()) throw new Error('no full screen');
      return stage.requestFullscreen({ navigationUI: 'hide' });
    },
    leave: () => (active() ? document.exitFullscreen() : Promise.resolve()),
  };
}

// The screen wake lock: held while WANTED() says so (the morph plays full
// screen, the page shown); follow() is called whenever that may change. A
// browser without one, or one that refuses, is left as it is.
export function wakeLock(wanted) {
  let sentinel = null;
  let asking = false;
  async function follow() {
    if (!('wakeLock' in navigator)) return;
    if (wanted() && !sentinel && !asking && document.visibilityState === 'visible') {
      asking = true;
      try {
        sentinel = await navigator.wakeLock.request('screen');
        // The browser lets go of it by itself when the page is hidden.
        sentinel.addEventListener('release', () => {
          sentinel = null;
        });
      } catch {
        sentinel = null;
      } finally {
        asking = false;
      }
      // It may no longer be wanted by the time it came.
      if (!wanted()) follow();
    } else if (!wanted() && sentinel) {
      const held = sentinel;
      sentinel = null;
      await held.release().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', follow);
  return follow;
}
