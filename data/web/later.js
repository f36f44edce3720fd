// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the page loads when a reader first asks for it, so that a first visit
// fetches none of it: presenting.js (full screen, the screen kept awake,
// the link shared and as a QR code, the card of keys) and keeping.js
// (pictures, a period recorded, the model), each with the messages of both
// in the page's language (later.json beside the page, fetched with the first).

// Wires the controls that load them, for page.js. STATE: the session's; T
// the page's translator and LEARN(messages) adds messages to it; SAY the
// status line; LINK() the address of what is shown with its step, written
// into the page's address too; CHANGED() checks the drawing ratio (screen.js);
// PICTURE() the shown canvas's PNG (null where there is none); RATIO() the
// drawing ratio now; SURFACE(index) a surface's name; STAGE the element that
// goes full screen. Returns
// { present(what), keepAwake() }: present gives the action WHAT of the
// presenter's tools, for the keyboard.
export function laterFeatures({ state, t, learn, say, link, changed, picture, ratio, surface, stage }) {
  const element = (id) => document.getElementById(id);

  // Without later.json (offline before the service worker kept it) the
  // modules still work, their texts shown by key; asked again next time.
  let messages = null;
  const laterMessages = () => {
    messages ??= fetch(new URL('./later.json', window.location.href))
      .then((response) => (response.ok ? response.json() : {}))
      .then(learn)
      .catch(() => { messages = null; });
    return messages;
  };

  let presentation = null;
  const presenting = () => {
    presentation ??= Promise.all([import('./presenting.js'), laterMessages()]).then(([{ presentation: make }]) =>
      make({ stage, t, say, link, changed,
        playing: () => !state.paused && state.phase === 'running' }));
    return presentation;
  };
  let keepingTools = null;
  const keeping = () => {
    keepingTools ??= Promise.all([import('./keeping.js'), laterMessages()]).then(([{ keeping: make }]) => make({
      t, say, surfaceName: surface, picture,
      now: () => ({ first: state.first, second: state.second, step: state.step, pixelRatio: ratio() }) }));
    return keepingTools;
  };

  // A control's action: WHAT of the tools LOAD gives (a module's, loaded once).
  const use = (load, what) => () => {
    load().then((tools) => tools[what]()).catch((error) => console.error(`${what} failed: ${error}`));
  };
  const present = (what) => use(presenting, what);
  for (const [id, what] of [['fullscreen', 'toggleFullscreen'], ['share', 'share'], ['qr', 'showQrCode'],
    ['help', 'toggleHelp']]) {
    element(id).addEventListener('click', present(what));
  }
  for (const [id, what] of [['save-picture', 'savePicture'], ['save-picture-large', 'saveLargePicture'],
    ['record', 'record'], ['export-model', 'exportModel'], ['record-cancel', 'cancel']]) {
    element(id).addEventListener('click', use(keeping, what));
  }

  return { present, keepAwake: () => presentation?.then((tools) => tools.keepAwake()) };
}
