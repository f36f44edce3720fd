// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's session with the viewer it shows: the state shown, what each of
// the viewer's messages changes in it, and the commands of the controls and
// the keys. It decides; what is shown and said is the view's (status.js,
// wired by page.js), so it runs without a browser.
import * as toViewer from './to-viewer.js';
import { kKeys } from './viewer-facts.js';

// A lost WebGL context is waited for this long before the page says it is
// gone (a GPU reset takes a second or two), in milliseconds.
export const kContextWait = 5000;

// The session of a viewer started with START ({ first, second, steps, paused },
// url-state.js). BUILD: the page's build identity. MOTION: the reader asks
// for reduced motion, and the address did not ask to start paused (the page
// then starts paused, without writing so in its address). SEND(message)
// posts a message of to-viewer.js. VIEW takes what is to be shown:
//   say(key, values)        the status line, a message of the page's texts
//   number(n), percent(x), weight(w), surface(index)
//                           a value as the status line writes it
//   describe()              the selections and the pause, wherever shown
//   showStep()              the step and its weight on the timeline
//   showNumbers()           the step's text too, from now on
//   enable(on)              the controls that work on the running viewer
//   phase(phase)            'loading', 'running', 'lost', 'failed',
//                           'no-webgl', 'ended' or 'mixed'
//   ended(status)           the viewer's exit status
//   followAddress(playing)  the address follows the state (see address.js)
//   keepAwake()             the presenter's wake lock follows the pause
//   keepOffline()           the service worker is registered
//   title(text)             the document's title
//   shown()                 the first frame is on the screen
//   mixed(build)            the viewer's scripts are of another build
// CLOCK: setTimeout and clearTimeout. Returns { state, handlers, commands,
// press, togglePaused, seek, stepBy, motionChanged }: HANDLERS take
// the viewer's messages (to-page.js); COMMANDS are the controls' actions, by
// the control's id.
export function createSession({ start, build, motion, send, view, clock = globalThis }) {
  const state = { first: start.first, second: start.second, paused: start.paused || motion, phase: 'loading',
    step: start.steps, weight: 0, pausedForMotion: motion };
  // The step the viewer starts at, while it is on its way there (?steps: some
  // seconds for 10^8 steps); null once there, or once the reader seeks.
  let goingTo = start.steps > 0 ? start.steps : null;
  let contextTimer = 0;

  function setPhase(phase) {
    state.phase = phase;
    view.phase(phase);
  }
  // What the status line says of a running viewer.
  function sayState() {
    if (state.pausedForMotion) {
      view.say('status.reduced-motion');
    } else if (state.paused) {
      view.say('status.paused');
    } else {
      view.say('status.running');
    }
  }
  // The viewer has stopped for good: KEY says why.
  function stopped(phase, key, values) {
    clock.clearTimeout(contextTimer);
    setPhase(phase);
    view.enable(false);
    view.say(key, values);
    view.showNumbers();
  }

  const handlers = {
    title({ text }) {
      view.title(text);
    },
    running({ build: theirs }) {
      // A worker of another build (an older one says none).
      if (theirs !== build) {
        setPhase('mixed');
        view.mixed(theirs ?? 'none');
        return;
      }
      setPhase('running');
      view.enable(true);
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
      clock.clearTimeout(contextTimer);
      if (lost) {
        contextTimer = clock.setTimeout(() => {
          if (state.phase === 'running') stopped('lost', 'status.context-lost');
        }, kContextWait);
      } else if (state.phase === 'lost') {
        setPhase('running');
        view.enable(true);
        sayState();
      }
    },
    selections({ first, second }) {
      if (first === state.first && second === state.second) return;
      state.first = first;
      state.second = second;
      view.describe();
      view.followAddress(false);
      view.say('status.selections', { first: view.surface(first), second: view.surface(second) });
    },
    step({ step, weight }) {
      state.step = step;
      state.weight = weight;
      view.showStep();
      view.followAddress(false);
      if (goingTo !== null && state.phase === 'running') {
        if (step < goingTo) {
          // In tenths, so that a screen reader hears a few of them, not a hundred.
          view.say('status.going-to', { step: view.number(goingTo),
            percent: view.percent(Math.floor((step / goingTo) * 10) / 10) });
        } else {
          goingTo = null;
          sayState();
        }
      }
    },
    // The offline copy is kept all the same: it runs where WebGL 2 comes
    // back (another browser's settings, a driver).
    noWebGl() {
      view.keepOffline();
      stopped('no-webgl', 'status.no-webgl');
    },
    // On a first visit the service worker fetches every file of the site,
    // so it is registered once the first frame is shown, not while the
    // viewer starts.
    shown() {
      view.shown();
      view.showNumbers();
      view.keepOffline();
    },
    exit({ status }) {
      clock.clearTimeout(contextTimer);
      view.showNumbers();
      setPhase('ended');
      view.keepAwake();
      view.enable(false);
      view.ended(status);
      view.say('status.ended', { status });
    },
  };

  function press(code) {
    if (state.phase === 'running') send(toViewer.key(code));
  }
  function setPaused(paused, why) {
    state.paused = paused;
    state.pausedForMotion = false;
    view.describe();
    send(toViewer.paused(paused));
    view.followAddress(true);
    view.keepAwake();
    if (state.phase === 'running') view.say(why);
  }
  const togglePaused = () => (state.paused ? setPaused(false, 'status.running') : setPaused(true, 'status.paused'));
  // Takes the morph to the step TO (0 or more): paused, as one looks at a
  // moment.
  function seek(to) {
    if (state.phase !== 'running') return;
    if (!state.paused || state.pausedForMotion) setPaused(true, 'status.paused');
    goingTo = null;
    const step = Math.max(0, to);
    if (step === state.step) return;
    send(toViewer.seek(step));
  }
  const stepBy = (count) => seek(state.step + count);
  // What each control of the page does when pressed, by its id: the
  // viewer's own keys, the pause, and a step back or forward.
  const commands = {
    first: () => press(kKeys.stepFirst),
    second: () => press(kKeys.stepSecond),
    end: () => press(kKeys.escape),
    pause: togglePaused,
    back: () => stepBy(-1),
    forward: () => stepBy(1),
  };
  // The reader asked for reduced motion while the morph plays.
  function motionChanged(reduce) {
    if (reduce && !state.paused) setPaused(true, 'status.reduced-motion-now');
  }

  return { state, handlers, commands, press, togglePaused, seek, stepBy, motionChanged };
}
