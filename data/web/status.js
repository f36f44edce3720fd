// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the page shows of the session: the status line (a polite live region)
// and the canvas's accessible name, the controls' labels and whether they
// work, the timeline with its step's text, and the address's problems; the
// numbers in the page's language.
import { kPeriodSteps, kSurfaces } from './viewer-facts.js';
import { fillElement } from './texts.js';

// The timeline's range for STEP: one period of the morph, [MIN, MAX] while
// the step is in it, else the period the step is in.
export function timelineRange(step, min, max) {
  if (step >= min && step <= max) return { min, max };
  const from = Math.floor(step / kPeriodSteps) * kPeriodSteps;
  return { min: from, max: from + kPeriodSteps };
}

// The status view for page.js. STATE: the session's (session.js); T the
// page's translator; LANGUAGE its language tag; CANVAS() the viewer's canvas
// element; PROBLEMS the address's (url-state.js) and UNKNOWN_LANGUAGE the
// ?lang= the site has not (or null). Returns { say, describe, showStep,
// showNumbers, showNote, enable, phase, ended, number, percent, weight,
// surface }.
export function statusView({ state, t, language, canvas, problems, unknownLanguage }) {
  const element = (id) => document.getElementById(id);
  const status = element('status');
  const timeline = element('timeline');
  // The controls that work on the running viewer, marked data-live (not
  // found by their disabled state, which a browser may restore on a reload).
  const controls = document.querySelectorAll('[data-live]');
  const [first, second, pause] = ['first', 'second', 'pause'].map(element);

  // The numbers' formats. Their first use loads the browser's locale data,
  // some 17 ms of the page's thread, where a worker's WebGL context is made
  // too: they are made once the viewer has shown its first frame or stopped
  // (showNumbers), or tells how far it is on its way to its start step; the
  // step's text waits for them.
  let formats = null;
  const format = () => (formats ??= {
    numbers: new Intl.NumberFormat(language),
    percents: new Intl.NumberFormat(language, { style: 'percent' }),
    weights: new Intl.NumberFormat(language, { minimumFractionDigits: 3, maximumFractionDigits: 3 }),
  });
  const surface = (index) => t(`surface.${kSurfaces[index]}`);
  // A weight, 0 to 1, to three decimals.
  const weight = (w) => format().weights.format(w);

  function say(key, values) {
    delete status.dataset.text;
    const text = t(key, values);
    // A polite live region: read once, when it changes.
    if (status.textContent !== text) status.textContent = text;
  }
  function describe() {
    canvas().setAttribute('aria-label', t('canvas.name', { first: surface(state.first),
      second: surface(state.second) }));
    first.querySelector('.now').textContent = surface(state.first);
    second.querySelector('.now').textContent = surface(state.second);
    pause.dataset.text = state.paused ? 'control.play' : 'control.pause';
    fillElement(pause, t(pause.dataset.text));
  }
  // The timeline: one period of the morph around the step shown, the step
  // its value.
  function showStep() {
    const { step } = state;
    const { min, max } = timelineRange(step, Number(timeline.min), Number(timeline.max));
    timeline.min = min;
    timeline.max = max;
    timeline.value = step;
    if (!formats) return;
    const text = t('time.position', { step: formats.numbers.format(step), weight: weight(state.weight) });
    timeline.setAttribute('aria-valuetext', text);
    element('position').textContent = text;
  }
  function showNumbers() {
    format();
    showStep();
  }
  // The address's problems, each a whole sentence.
  function showNote() {
    const sentences = problems.map((problem) => t('url.number', problem));
    if (sentences.length > 0) sentences.push(t('url.defaults'));
    if (unknownLanguage !== null) sentences.push(t('url.language', { text: unknownLanguage }));
    element('note').textContent = sentences.join(' ');
    element('note').hidden = sentences.length === 0;
  }
  function enable(on) {
    for (const control of controls) control.disabled = !on;
  }

  return {
    say, describe, showStep, showNumbers, showNote, enable, surface, weight,
    phase: (phase) => {
      document.body.dataset.viewer = phase;
    },
    ended: (code) => {
      document.body.dataset.exitStatus = String(code);
      status.focus();
    },
    number: (n) => format().numbers.format(n),
    percent: (x) => format().percents.format(x),
  };
}
