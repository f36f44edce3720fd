// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page, put together: the start state from the address, the build's
// identity checked, the viewer started through its link (viewer-link.js), and
// its session (session.js) wired to what shows it (status.js, address.js,
// screen.js), to the controls and the keyboard (keys.js), to what a reader
// uses now and then (later.js, loaded at its first use), and to the service
// worker; and what the page's tools read (window.morphViewer). Each of those
// modules does one job.
import * as toViewer from './to-viewer.js';
import { kRequests } from './protocol.js';
import { startViewer } from './viewer-link.js';
import { readUrlState } from './url-state.js';
import { kKeys } from './viewer-facts.js';
import { followKeyboard } from './keys.js';
import { kLanguages } from './languages.js';
import { translator, pageMessages } from './texts.js';
import { kBuild } from './build.js';
import { createSession } from './session.js';
import { statusView } from './status.js';
import { addressView, addressLanguage } from './address.js';
import { followScreen, kReducedMotion } from './screen.js';

const element = (id) => document.getElementById(id);
const status = element('status');
if (new URLSearchParams(window.location.search).has('embed')) document.documentElement.dataset.embed = '';
const { start, problems } = readUrlState(window.location.search);

// The page's language: the build wrote this page in it, and language.js had
// the reader's chosen (?lang=, else the browser's first that the site has,
// else English); its messages are in it, and those of what is loaded later
// join them.
const language = document.documentElement.lang;
const messages = pageMessages(document);
let translate = translator(messages);
const t = (key, values) => translate(key, values);
const { chosen, unknown } = addressLanguage(window.location.search, kLanguages.map(({ tag }) => tag));

// ---- A page and scripts of two builds (a site caught halfway through a
// deploy, or one file cached apart from the rest), told apart by the build's
// identity that each carries: the page is loaded again, once in this tab for
// the pair, and if still mixed says so. The message may be missing from a
// page of another build: then it is said in English.
function mixedBuild(other) {
  const pair = `${document.documentElement.dataset.build} ${kBuild} ${other}`;
  let again = false;
  try {
    again = sessionStorage.getItem('morph-viewer-reloaded') !== pair;
    sessionStorage.setItem('morph-viewer-reloaded', pair);
  } catch {
    // Without storage, no reload: it could repeat for ever.
  }
  if (again) {
    window.location.reload();
    return;
  }
  document.body.dataset.viewer = 'mixed';
  status.textContent = messages['status.mixed-build'] ??
    'Parts of this site are from two different versions of it, as while it is being updated. Reload the page in a minute.';
}
if (document.documentElement.dataset.build !== kBuild) {
  mixedBuild(kBuild);
  // The rest of this script is for another build's page: it never runs.
  await new Promise(() => {});
}

// ---- The session, and what shows it.
let viewer = null;
let later = null;  // what a reader uses now and then, once asked for
// USE(tools) where they are in already.
const loaded = (use) => later?.then(use, () => {});
const view = {};
const session = createSession({ start, build: kBuild, motion: window.matchMedia(kReducedMotion).matches && !start.paused,
  send: (message) => viewer.send(message), view });
const { state } = session;
const shown = statusView({ state, t, language, canvas: () => viewer.canvas, problems, unknownLanguage: unknown });
const address = addressView({ state, language });
Object.assign(view, shown, {
  describe() {
    shown.describe();
    loaded((tools) => tools.showEmbedding());
  },
  followAddress: address.followAddress,
  keepAwake: () => loaded((tools) => tools.keepAwake()),
  // Offline use: the service worker keeps this build's files (sw.js).
  keepOffline: () => navigator.serviceWorker?.register('sw.js').catch(() => {}),
  title(text) {
    document.title = text;
  },
  // The mark a benchmark reads the first frame's time from, stamped as the
  // message comes.
  shown: () => performance.mark('morph-first-frame'),
  mixed(build) {
    viewer.close();
    mixedBuild(build);
  },
});

view.enable(false);
view.phase('loading');
viewer = startViewer({
  canvas: element('canvas'),
  start: (drawOn) => toViewer.start({ canvas: drawOn, first: start.first, second: start.second,
    steps: start.steps, paused: state.paused, hidden: document.hidden, pixelRatio: window.devicePixelRatio || 1 }),
  handlers: session.handlers,
});
view.describe();
view.showStep();
view.showNote();

// ---- The screen.
const screen = followScreen({
  stage: element('stage'),
  canvas: () => viewer.canvas,
  tell: (ratio) => viewer.send(toViewer.pixelRatio(ratio)),
  hidden: (hidden) => viewer.send(toViewer.hidden(hidden)),
  reduce: session.motionChanged,
});
// ---- What a reader uses now and then (later.js), loaded at the first use of
// any of it: USE(tools) once it is in.
const picture = () => viewer.request(kRequests.canvas).catch(() => null);
function useLater(use) {
  later ??= import('./later.js').then(({ laterFeatures }) => laterFeatures({
    state, t, view, address, screen, picture, language, chosen, stage: element('stage'),
    learn: (more) => {
      translate = translator({ ...messages, ...more });
    },
  })).catch((error) => {
    // Asked for again at the next use (a module missing offline, a deploy).
    later = null;
    throw error;
  });
  later.then(use).catch((error) => console.error(`The page's later features failed: ${error}`));
  return true;
}
for (const control of document.querySelectorAll('[data-later]')) {
  control.addEventListener('click', () => useLater((tools) => tools.act(control.id)));
}
element('embed').addEventListener('toggle', () => useLater((tools) => tools.showEmbedding()));

// ---- The controls and the keyboard.
const { press, togglePaused, seek, stepBy } = session;
for (const [id, command] of Object.entries(session.commands)) element(id).addEventListener('click', command);
element('timeline').addEventListener('input', (event) => seek(Number(event.target.value)));
element('speed').addEventListener('change', (event) => viewer.send(toViewer.speed(Number(event.target.value))));
// The page's own keys (keys.js); whether the page took the key.
const running = () => state.phase === 'running';
const actions = {
  fullscreen: () => useLater((tools) => tools.act('fullscreen')),
  pause: () => running() && (togglePaused(), true),
  back: (event) => running() && (stepBy(event.shiftKey ? -10 : -1), true),
  forward: (event) => running() && (stepBy(event.shiftKey ? 10 : 1), true),
  stepFirst: () => (press(kKeys.stepFirst), true),
  help: () => useLater((tools) => tools.act('help')),
  // Escape leaves full screen, as browsers require, and does not end the
  // viewer there.
  escape: () => document.fullscreenElement === element('stage') && (document.exitFullscreen(), true),
};
followKeyboard(press, (action, event) => actions[action](event) !== false);

// ---- For the page's tools (scripts/web's screenshot, the benchmark, the
// tests): the viewer's counts, and the canvas as a PNG blob.
window.morphViewer = Object.freeze({
  counts: () => viewer.request(kRequests.counts).catch(() => null),
  picture,
});
