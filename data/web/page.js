// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page: the controls and the keyboard, the status line and what a screen
// reader hears, in the reader's language (texts.js); the timeline, the steps
// and the speed; the address as the state shown, shared by link and QR code;
// full screen, the screen kept awake, sharing and the card of keys (presenting.js,
// loaded when first asked for); pictures, recordings, the model and the
// handout (keeping.js, loaded when first asked for);
// reduced motion, the screen's pixel density, the service worker; the HTML
// that embeds the page in another, and the page embedded (?embed: the canvas
// and the controls only); and what the viewer tells it, through its link to
// the viewer (viewer-link.js).
import { toViewer, kQuestions } from './protocol.js';
import { startViewer } from './viewer-link.js';
import { readUrlState, stateAddress, bareFlags } from './url-state.js';
import { kSurfaces, kKeys, kWindow, kPeriodSteps } from './viewer-facts.js';
import { followKeyboard } from './keys.js';
import { embeddingCode } from './embedding.js';
import { kLanguages } from './languages.js';
import { kEnglish, translator, pageMessages, fillElement } from './texts.js';
import { kBuild } from './build.js';

const element = (id) => document.getElementById(id);
const status = element('status');
// The controls that work on the running viewer.
const controls = Object.freeze({ first: element('first'), second: element('second'), pause: element('pause'),
  end: element('end'), back: element('back'), forward: element('forward'), timeline: element('timeline'),
  speed: element('speed'), savePicture: element('save-picture'), saveLargePicture: element('save-picture-large'),
  recordFormat: element('record-format'), record: element('record'), exportModel: element('export-model') });
const languageControl = element('language');

// ---- The start state, from the URL.
const parameters = new URLSearchParams(window.location.search);
if (parameters.has('embed')) document.documentElement.dataset.embed = '';
const { start, problems } = readUrlState(window.location.search);

// ---- The page's language: the build wrote this page in it, and language.js
// had the reader's chosen (?lang=, else the browser's first that the site
// has, else English); its messages are in it.
const language = document.documentElement.lang;
const asked = parameters.get('lang');
const { morphLanguage } = globalThis;
const unknownLanguage = morphLanguage.choose(asked, [], kLanguages.map(({ tag }) => tag)).unknown;
// Whether the reader chose the language in the URL, which the embedding HTML
// then keeps.
const languageChosen = asked !== null && !unknownLanguage;
const messages = pageMessages(document);
let t = translator(messages);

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
// The messages of the modules the page loads when first asked for
// (presenting.js, keeping.js), in its language: later.json beside the page,
// fetched with the first of them (a first visit does without).
let later = null;
const laterMessages = () => {
  later ??= fetch(new URL('./later.json', window.location.href))
    .then((response) => (response.ok ? response.json() : {}))
    .then((more) => { t = translator({ ...messages, ...more }); })
    // Without them (offline before the service worker kept them) the
    // modules still work, their texts shown by key; asked again next time.
    .catch(() => { later = null; });
  return later;
};

// ---- What the page shows and says.
const state = { first: start.first, second: start.second, paused: start.paused, phase: 'loading', step: start.steps,
  weight: 0 };
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
let pausedForMotion = reducedMotion.matches && !start.paused;
if (pausedForMotion) state.paused = true;
let ratio = window.devicePixelRatio || 1;

const surfaceName = (index) => t(`surface.${kSurfaces[index]}`);

// What the status line says.
function say(key, values) {
  delete status.dataset.text;
  const text = t(key, values);
  // A polite live region: read once, when it changes.
  if (status.textContent !== text) status.textContent = text;
}
function describe() {
  viewer.canvas.setAttribute('aria-label', t('canvas.name', { first: surfaceName(state.first),
    second: surfaceName(state.second) }));
  controls.first.querySelector('.now').textContent = surfaceName(state.first);
  controls.second.querySelector('.now').textContent = surfaceName(state.second);
  controls.pause.dataset.text = state.paused ? 'control.play' : 'control.pause';
  fillElement(controls.pause, t(controls.pause.dataset.text));
  showEmbedding();
}

// ---- The timeline: one period of the morph around the step shown, the
// step its value; it moves on to the period the step is in once the step
// leaves it.
const timeline = controls.timeline;
// The numbers' formats. Their first use loads the browser's locale data, some
// 17 ms of the page's thread, where a worker's WebGL context is made too: they
// are made once the viewer has shown its first frame or stopped (showNumbers),
// or tells how far it is on its way to its start step; the step's text waits
// for them.
let formats = null;
const format = () => (formats ??= {
  numbers: new Intl.NumberFormat(language),
  percents: new Intl.NumberFormat(language, { style: 'percent' }),
  weights: new Intl.NumberFormat(language, { minimumFractionDigits: 3, maximumFractionDigits: 3 }),
});
function showStep() {
  const { step } = state;
  if (step < Number(timeline.min) || step > Number(timeline.max)) {
    const from = Math.floor(step / kPeriodSteps) * kPeriodSteps;
    timeline.min = from;
    timeline.max = from + kPeriodSteps;
  }
  timeline.value = step;
  if (!formats) return;
  const { numbers, weights } = formats;
  const text = t('time.position', { step: numbers.format(step), weight: weights.format(state.weight) });
  timeline.setAttribute('aria-valuetext', text);
  element('position').textContent = text;
}
function showNumbers() {
  format();
  showStep();
}

// ---- The address: the state shown, whenever the morph is paused (so that a
// reload, a bookmark or a copied address shows the same frame) and when it is
// shared; replaced in place, never a new history entry.
function link(withStep) {
  return stateAddress(window.location.href, { first: state.first, second: state.second,
    steps: withStep ? state.step : null, paused: state.paused && !pausedForMotion });
}
let addressTimer = 0;
function writeAddress(href) {
  try {
    if (href !== window.location.href) window.history.replaceState(window.history.state, '', href);
  } catch {
    // A browser that limits how often the address changes keeps the last.
  }
}
// While paused (or, PLAYING, the address without a step): a little after the
// last change, as a timeline dragged changes it many times a second.
function followAddress(playing = false) {
  clearTimeout(addressTimer);
  if ((!state.paused && !playing) || pausedForMotion) return;
  addressTimer = setTimeout(() => writeAddress(link(state.paused)), 150);
}
// The URL's problems, each a whole sentence.
function showNote() {
  const sentences = problems.map((problem) => t('url.number', problem));
  if (sentences.length > 0) sentences.push(t('url.defaults'));
  if (unknownLanguage) sentences.push(t('url.language', { text: asked }));
  element('note').textContent = sentences.join(' ');
  element('note').hidden = sentences.length === 0;
}
function enable(on) {
  for (const control of Object.values(controls)) control.disabled = !on;
}
function setPhase(phase) {
  state.phase = phase;
  document.body.dataset.viewer = phase;
}
// What the status line says of a running viewer.
function sayState() {
  if (pausedForMotion) {
    say('status.reduced-motion');
  } else if (state.paused) {
    say('status.paused');
  } else {
    say('status.running');
  }
}
// The step the viewer starts at, while it is on its way there (?steps: some
// seconds for 10^8 steps); null once there, or once the reader seeks.
let goingTo = start.steps > 0 ? start.steps : null;
// A lost WebGL context is waited for this long before the page says it is
// gone (a GPU reset takes a second or two), in milliseconds.
const kContextWait = 5000;
let contextTimer = 0;
// The viewer has stopped for good: KEY says why.
function stopped(phase, key, values) {
  clearTimeout(contextTimer);
  setPhase(phase);
  enable(false);
  say(key, values);
  showNumbers();
}

// ---- The HTML that embeds this page in another: the viewer as it is now.
function showEmbedding() {
  // Where the reader did not choose the language, the frame's own reader's
  // language: the address of the site's English page, which goes to it.
  const address = languageChosen ? window.location.href :
    morphLanguage.pageOf(kEnglish, window.location.href, language, kEnglish);
  element('embed-code').value = embeddingCode(address, { first: state.first, second: state.second,
    paused: state.paused && !pausedForMotion, lang: languageChosen ? language : null }, t('embed.frame-title'));
}
element('embed-copy').addEventListener('click', async () => {
  const code = element('embed-code');
  try {
    await navigator.clipboard.writeText(code.value);
    element('embed-result').textContent = t('embed.copied');
  } catch {
    code.select();
    element('embed-result').textContent = t('embed.copy-failed');
  }
});

// ---- The language: another language is another page (the build wrote the
// list), with the viewer's state and the choice in its address.
languageControl.addEventListener('change', () => {
  const tag = languageControl.value;
  const query = new URL(link(state.paused && !pausedForMotion)).searchParams;
  // Kept in the address, so that a shared link opens in this language.
  query.set('lang', tag);
  window.location.assign(`${morphLanguage.pageOf(tag, window.location.href, language, kEnglish)}?` +
    bareFlags(query.toString()));
});
// ---- What the viewer tells the page.
const handlers = {
  title({ text }) {
    document.title = text;
  },
  running({ build }) {
    // A worker of another build (an older one says none).
    if (build !== kBuild) {
      viewer.close();
      setPhase('mixed');
      mixedBuild(build ?? 'none');
      return;
    }
    setPhase('running');
    enable(true);
    keepOffline(true);
    // On its way to its start step, the steps say how far it is.
    if (goingTo === null) sayState();
  },
  // The viewer's script or its WebAssembly did not load.
  failed({ reason, detail }) {
    console.warn(`The viewer could not start (${reason}): ${detail}`);
    stopped('failed', reason === 'wasm' ? 'status.failed-wasm' : 'status.failed-script');
  },
  // The context lost: said once it has stayed away kContextWait; restored,
  // the viewer goes on.
  context({ lost }) {
    clearTimeout(contextTimer);
    if (lost) {
      contextTimer = setTimeout(() => {
        if (state.phase === 'running') stopped('lost', 'status.context-lost');
      }, kContextWait);
    } else if (state.phase === 'lost') {
      setPhase('running');
      enable(true);
      sayState();
    }
  },
  selections({ first, second }) {
    if (first === state.first && second === state.second) return;
    state.first = first;
    state.second = second;
    describe();
    followAddress();
    say('status.selections', { first: surfaceName(first), second: surfaceName(second) });
  },
  step({ step, weight }) {
    state.step = step;
    state.weight = weight;
    showStep();
    followAddress();
    if (goingTo !== null && state.phase === 'running') {
      if (step < goingTo) {
        // In tenths, so that a screen reader hears a few of them, not a hundred.
        const { numbers, percents } = format();
        say('status.going-to', { step: numbers.format(goingTo),
          percent: percents.format(Math.floor((step / goingTo) * 10) / 10) });
      } else {
        goingTo = null;
        sayState();
      }
    }
  },
  noWebGl() {
    keepOffline(false);
    stopped('no-webgl', 'status.no-webgl');
  },
  // The mark a benchmark reads the first frame's time from, stamped as the
  // message comes.
  shown() {
    performance.mark('morph-first-frame');
    showNumbers();
  },
  exit({ status: code }) {
    clearTimeout(contextTimer);
    showNumbers();
    setPhase('ended');
    keepAwake();
    document.body.dataset.exitStatus = String(code);
    enable(false);
    status.focus();
    say('status.ended', { status: code });
  },
};

enable(false);
setPhase('loading');
const viewer = startViewer({
  canvas: element('canvas'),
  start: (drawOn) => toViewer.start({ canvas: drawOn, first: start.first, second: start.second,
    steps: start.steps, paused: state.paused, hidden: document.hidden, pixelRatio: ratio }),
  handlers,
});
describe();
showStep();
showNote();

// Offline use: the service worker keeps this build's files (sw.js). On a first
// visit it fetches them all, so it is registered once the viewer has shown a
// frame (AFTER_FRAME), not while the viewer starts; not at all if the viewer
// stops before its first frame.
let offline = false;
const live = () => state.phase === 'running' || state.phase === 'lost';
async function keepOffline(afterFrame) {
  if (offline || !('serviceWorker' in navigator)) return;
  offline = true;
  while (afterFrame && live() && ((await viewer.ask(kQuestions.counts))?.frames ?? 0) < 1) {
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  if (!afterFrame || live()) navigator.serviceWorker.register('sw.js').catch(() => {});
}

function press(code) {
  if (state.phase === 'running') viewer.send(toViewer.key(code));
}

function setPaused(paused, why) {
  state.paused = paused;
  pausedForMotion = false;
  describe();
  viewer.send(toViewer.paused(paused));
  followAddress(true);
  keepAwake();
  if (state.phase === 'running') say(why);
}
const togglePaused = () => (state.paused ? setPaused(false, 'status.running') : setPaused(true, 'status.paused'));

// Steps back or forward, by COUNT idle calls, or to the step TO: paused, as
// one looks at a moment.
function seek(to) {
  if (state.phase !== 'running') return;
  if (!state.paused || pausedForMotion) setPaused(true, 'status.paused');
  goingTo = null;
  const step = Math.max(0, to);
  if (step === state.step) return;
  viewer.send(toViewer.seek(step));
}
const stepBy = (count) => seek(state.step + count);

// ---- Controls, keyboard, motion, pixel density.
controls.first.addEventListener('click', () => press(kKeys.stepFirst));
controls.second.addEventListener('click', () => press(kKeys.stepSecond));
controls.end.addEventListener('click', () => press(kKeys.escape));
controls.pause.addEventListener('click', togglePaused);
controls.back.addEventListener('click', () => stepBy(-1));
controls.forward.addEventListener('click', () => stepBy(1));
timeline.addEventListener('input', () => seek(Number(timeline.value)));
controls.speed.addEventListener('change', () => viewer.send(toViewer.speed(Number(controls.speed.value))));

// ---- Presenting (presenting.js: full screen, the screen kept awake, the link
// shared and as a QR code, the card of keys), loaded when a presenter first
// asks for any of it.
const stage = element('stage');
let presentation = null;
function presenting() {
  presentation ??= Promise.all([import('./presenting.js'), laterMessages()]).then(([{ presentation: make }]) => make({
    stage, t, say,
    link: () => {
      const href = link(true);
      writeAddress(href);
      return href;
    },
    playing: () => !state.paused && state.phase === 'running',
    changed: ratioChanged }));
  return presentation;
}
// A control's action: WHAT of the tools LOAD gives (a module's, loaded once).
const use = (load, what) => () => {
  load().then((tools) => tools[what]()).catch((error) => console.error(`${what} failed: ${error}`));
};
const present = (what) => use(presenting, what);
const keepAwake = () => presentation?.then((tools) => tools.keepAwake());
for (const [id, what] of [['fullscreen', 'toggleFullscreen'], ['share', 'share'], ['qr', 'showQrCode'],
  ['help', 'toggleHelp']]) {
  element(id).addEventListener('click', present(what));
}

// ---- Keeping what is shown (keeping.js: pictures, a period recorded, the
// model), loaded when a reader first asks for any of it; the handout, a page
// of its own in this page's language, with the state in its address.
let keepingTools = null;
const keeping = () => {
  keepingTools ??= Promise.all([import('./keeping.js'), laterMessages()]).then(([{ keeping: make }]) => make({
    t, say, surfaceName,
    now: () => ({ first: state.first, second: state.second, step: state.step, pixelRatio: ratio }),
    picture: () => viewer.ask(kQuestions.picture) }));
  return keepingTools;
};
for (const [id, what] of [['save-picture', 'savePicture'], ['save-picture-large', 'saveLargePicture'],
  ['record', 'record'], ['export-model', 'exportModel'], ['record-cancel', 'cancel']]) {
  element(id).addEventListener('click', use(keeping, what));
}
const handout = element('handout');
// The handout's address, in this page's folder whatever its base address
// says, as the link is pressed (a click, or a middle button's press).
for (const type of ['pointerdown', 'click']) {
  handout.addEventListener(type, () => {
    handout.href = stateAddress(new URL('./handout.html', window.location.href).href,
      { first: state.first, second: state.second, steps: state.step, paused: false });
  });
}

// The page's own keys (keys.js); whether the page took the key.
const actions = {
  fullscreen: present('toggleFullscreen'),
  pause: () => state.phase === 'running' && (togglePaused(), true),
  back: (event) => state.phase === 'running' && (stepBy(event.shiftKey ? -10 : -1), true),
  forward: (event) => state.phase === 'running' && (stepBy(event.shiftKey ? 10 : 1), true),
  stepFirst: () => (press(kKeys.stepFirst), true),
  help: present('toggleHelp'),
  // Escape leaves full screen, as browsers require, and does not end the
  // viewer there.
  escape: () => document.fullscreenElement === stage && (document.exitFullscreen(), true),
};
followKeyboard(press, (action, event) => actions[action](event) !== false);

// A hidden page stops the viewer's frames and idle calls until shown again.
document.addEventListener('visibilitychange', () => viewer.send(toViewer.hidden(document.hidden)));

reducedMotion.addEventListener('change', () => {
  if (reducedMotion.matches && !state.paused) {
    setPaused(true, 'status.reduced-motion-now');
  }
});

// The ratio changes with the browser's zoom (a resize event) and on another
// monitor (a media query on the current ratio stops matching). Full screen,
// the canvas is the largest square that fits, drawn at that size: its device
// pixels per window pixel.
let shownPixels = 0;  // the canvas's width in device pixels, as last observed
function pixelRatio() {
  const device = window.devicePixelRatio || 1;
  if (document.fullscreenElement !== stage) return device;
  const pixels = shownPixels || Math.round(viewer.canvas.getBoundingClientRect().width * device);
  return pixels / kWindow.width;
}
function ratioChanged() {
  const now = pixelRatio();
  if (now === ratio) return;
  ratio = now;
  viewer.send(toViewer.pixelRatio(ratio));
}
if (typeof ResizeObserver === 'function') {
  const observer = new ResizeObserver(([entry]) => {
    shownPixels = entry.devicePixelContentBoxSize?.[0]?.inlineSize ?? 0;
    ratioChanged();
  });
  try {
    observer.observe(viewer.canvas, { box: 'device-pixel-content-box' });
  } catch {
    observer.observe(viewer.canvas);
  }
}
function followPixelRatio() {
  window.matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
    ratioChanged();
    followPixelRatio();
  }, { once: true });
}
followPixelRatio();
window.addEventListener('resize', ratioChanged);

// ---- For the page's tools (scripts/web's screenshot, the benchmark, the
// tests): the viewer's counts, and the canvas as a PNG data URL.
window.morphViewer = Object.freeze({
  counts: () => viewer.ask(kQuestions.counts),
  picture: async () => {
    const blob = await viewer.ask(kQuestions.picture);
    return new Promise((resolve) => {
      const reader = new FileReader();
      reader.addEventListener('load', () => resolve(reader.result));
      reader.readAsDataURL(blob);
    });
  },
});

