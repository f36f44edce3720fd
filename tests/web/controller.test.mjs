// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's decisions without a browser: the session's answer to the
// viewer's messages and to the reader's commands (what it says, shows and
// sends), requests with their progress, answers and cancelling, the
// timeline's range, the address the page follows with, and the drawing ratio
// in full screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { kModules } from './session.mjs';

const { createSession, kContextWait } = await import(join(kModules, 'session.js'));
const { requester, responder } = await import(join(kModules, 'requests.js'));
const { timelineRange } = await import(join(kModules, 'status.js'));
const { followedAddress } = await import(join(kModules, 'address.js'));
const { drawingRatio } = await import(join(kModules, 'screen.js'));
const { kPeriodSteps, kWindow, kKeys } = await import(join(kModules, 'viewer-facts.js'));
const { kBuild } = await import(join(kModules, 'build.js'));

// A session whose view and viewer record what they are given: [name, ...args]
// each, the messages sent as ['send', message], and timers run by hand.
function recorded({ steps = 0, paused = false, motion = false } = {}) {
  const log = [];
  const timers = [];
  const view = new Proxy({}, {
    get: (_, name) => (['number', 'percent', 'weight', 'surface'].includes(name)
      ? (value) => `${name}:${value}` : (...args) => log.push([name, ...args])),
  });
  const clock = {
    setTimeout: (run, ms) => timers.push({ run, ms }),
    clearTimeout: (id) => {
      if (id > 0) timers[id - 1] = null;
    },
  };
  const session = createSession({ start: { first: 0, second: 1, steps, paused }, build: kBuild, motion,
    send: (message) => log.push(['send', message]), view, clock });
  const said = () => log.filter(([name]) => name === 'say').map(([, key, values]) => (values ? [key, values] : key));
  const sent = () => log.filter(([name]) => name === 'send').map(([, message]) => message);
  return { session, log, timers, said, sent };
}
const run = (session, messages) => messages.forEach(([type, fields]) => session.handlers[type]({ type, ...fields }));

test('the session says what the viewer\'s messages mean, in order', () => {
  const kCases = [
    { name: 'running plays; the offline copy waits for the first frame', messages: [['running', { build: kBuild }]],
      said: ['status.running'], phase: 'running', never: 'keepOffline' },
    { name: 'reduced motion pauses without saying paused', motion: true, messages: [['running', { build: kBuild }]],
      said: ['status.reduced-motion'] },
    { name: 'a far start tells its way in tenths, then the state', steps: 1000,
      messages: [['running', { build: kBuild }], ['step', { step: 250, weight: 0.5 }],
        ['step', { step: 999, weight: 0.5 }], ['step', { step: 1000, weight: 0.5 }]],
      said: [['status.going-to', { step: 'number:1000', percent: 'percent:0.2' }],
        ['status.going-to', { step: 'number:1000', percent: 'percent:0.9' }], 'status.running'] },
    { name: 'a worker of another build is no session', messages: [['running', { build: 'other' }]], said: [],
      phase: 'mixed', also: ['mixed', 'other'] },
    { name: 'an old worker says no build', messages: [['running', {}]], said: [], also: ['mixed', 'none'] },
    { name: 'new selections are said once', messages: [['running', { build: kBuild }],
      ['selections', { first: 2, second: 1 }], ['selections', { first: 2, second: 1 }]],
    said: ['status.running', ['status.selections', { first: 'surface:2', second: 'surface:1' }]] },
    { name: 'the wasm missing', messages: [['failed', { reason: 'wasm', detail: 'x' }]], said: ['status.failed-wasm'],
      phase: 'failed', also: ['enable', false] },
    { name: 'no WebGL 2: the offline copy is kept all the same', messages: [['noWebGl', {}]],
      said: ['status.no-webgl'], phase: 'no-webgl', also: ['keepOffline'] },
    { name: 'the first frame shown: the offline copy is kept', messages: [['running', { build: kBuild }],
      ['shown', {}]], said: ['status.running'], also: ['keepOffline'] },
    { name: 'the end', messages: [['running', { build: kBuild }], ['exit', { status: 1 }]],
      said: ['status.running', ['status.ended', { status: 1 }]], phase: 'ended', also: ['ended', 1] },
  ];
  for (const { name, messages, said, phase, also, never, ...start } of kCases) {
    const { session, log, said: saidBy } = recorded(start);
    run(session, messages);
    assert.deepEqual(saidBy(), said, name);
    if (phase) assert.equal(session.state.phase, phase, name);
    if (also) assert.ok(log.some((entry) => JSON.stringify(entry) === JSON.stringify(also)), `${name}: no ${also}`);
    if (never) assert.ok(!log.some(([what]) => what === never), `${name}: ${never}`);
  }
});

test('a lost context is said only once it has stayed away; one restored in time goes on', () => {
  const lost = recorded();
  run(lost.session, [['running', { build: kBuild }], ['context', { lost: true }]]);
  assert.deepEqual(lost.timers.map(({ ms }) => ms), [kContextWait]);
  lost.timers[0].run();
  assert.equal(lost.session.state.phase, 'lost');
  assert.deepEqual(lost.said(), ['status.running', 'status.context-lost']);
  run(lost.session, [['context', { lost: false }]]);
  assert.equal(lost.session.state.phase, 'running', 'a context back after the wait');

  const back = recorded();
  run(back.session, [['running', { build: kBuild }], ['context', { lost: true }], ['context', { lost: false }]]);
  assert.deepEqual(back.timers, [null], 'the wait is cleared');
  assert.equal(back.session.state.phase, 'running');
});

test('the controls\' commands: keys only to a running viewer; a seek pauses, stays at 0 or more, and skips the step shown', () => {
  const kCases = [
    { name: 'a key before the viewer runs', act: (s) => s.commands.first(), sent: [] },
    { name: 'the first surface\'s control', running: true, act: (s) => s.commands.first(),
      sent: [{ type: 'key', code: kKeys.stepFirst }] },
    { name: 'the end control', running: true, act: (s) => s.commands.end(), sent: [{ type: 'key', code: kKeys.escape }] },
    { name: 'a seek while playing', running: true, act: (s) => s.seek(7),
      sent: [{ type: 'paused', value: true }, { type: 'seek', step: 7 }], said: ['status.running', 'status.paused'] },
    { name: 'a step back from 0', running: true, paused: true, act: (s) => s.commands.back(),
      sent: [] },
    { name: 'a step forward', running: true, paused: true, steps: 5, act: (s) => s.commands.forward(),
      sent: [{ type: 'seek', step: 6 }] },
    { name: 'a seek to the step shown', running: true, paused: true, steps: 5, act: (s) => s.seek(5),
      sent: [] },
    { name: 'reduced motion asked for while playing', running: true, act: (s) => s.motionChanged(true),
      sent: [{ type: 'paused', value: true }], said: ['status.running', 'status.reduced-motion-now'] },
    { name: 'play after a pause for reduced motion', running: true, motion: true, act: (s) => s.togglePaused(),
      sent: [{ type: 'paused', value: false }] },
  ];
  for (const { name, running, act, sent, said, ...start } of kCases) {
    const { session, sent: sentBy, said: saidBy } = recorded(start);
    if (running) run(session, [['running', { build: kBuild }], ['step', { step: start.steps ?? 0, weight: 0 }]]);
    act(session);
    assert.deepEqual(sentBy(), sent, name);
    if (said) assert.deepEqual(saidBy(), said, name);
  }
});

// Two ends of a channel, each handing the other its messages a task later,
// as postMessage does.
function channel(handlers) {
  let toAsker = null;
  const answering = responder((message) => setTimeout(() => toAsker(message)), handlers);
  const posted = [];
  const asking = requester((message) => {
    posted.push(message);
    setTimeout(() => answering.receive(message));
  });
  toAsker = (message) => asking.receive(message);
  return { asking, posted };
}

test('requests: answers by id, progress before them, errors named, sent again on a move, cancelling and closing reject', async () => {
  const { asking, posted } = channel({
    double: ({ n }) => 2 * n,
    count: async (_, { progress }) => {
      for (let i = 1; i <= 3; ++i) progress(i, 3);
      return 'counted';
    },
    fail: () => { throw new Error('no such step'); },
    forever: (_, { signal }) => new Promise((resolve) => signal.addEventListener('abort', () => resolve('late'))),
  });
  const progress = [];
  const [a, b, counted] = await Promise.all([asking.request('double', { n: 2 }), asking.request('double', { n: 5 }),
    asking.request('count', {}, { onProgress: (done, total) => progress.push(`${done}/${total}`) })]);
  assert.deepEqual([a, b, counted, progress], [4, 10, 'counted', ['1/3', '2/3', '3/3']]);
  await assert.rejects(asking.request('fail'), /no such step/);
  await assert.rejects(asking.request('nothing'), /no request "nothing"/);

  const stop = new AbortController();
  const cancelled = asking.request('forever', {}, { signal: stop.signal });
  setTimeout(() => stop.abort(new Error('the reader cancelled')), 5);
  await assert.rejects(cancelled, /the reader cancelled/);
  assert.deepEqual(posted.at(-1), { type: 'cancel', id: posted.at(-2).id }, 'the other side is told to stop');

  // Open requests go again to a viewer that takes the place of one that
  // will not answer, and its answers settle them.
  const sent = [];
  const moving = requester((message) => sent.push(message));
  const moved = moving.request('double', { n: 3 });
  moving.repost();
  assert.deepEqual(sent.map(({ type, id }) => `${type} ${id}`), ['request 1', 'request 1']);
  moving.receive({ type: 'reply', id: 1, value: 6 });
  assert.equal(await moved, 6);

  const open = asking.request('forever');
  asking.close(new Error('the viewer ended'));
  await assert.rejects(open, /the viewer ended/);
  await assert.rejects(asking.request('double', { n: 1 }), /the viewer ended/, 'a request after the close');
});

test('the timeline keeps its period while the step is in it, and moves to the step\'s period', () => {
  for (const [step, min, max, want] of [
    [0, 0, kPeriodSteps, [0, kPeriodSteps]],
    [kPeriodSteps, 0, kPeriodSteps, [0, kPeriodSteps]],
    [kPeriodSteps + 1, 0, kPeriodSteps, [kPeriodSteps, 2 * kPeriodSteps]],
    [5, kPeriodSteps, 2 * kPeriodSteps, [0, kPeriodSteps]],
    [1e8, 0, kPeriodSteps, [1e8, 1e8 + kPeriodSteps]],
  ]) {
    const { min: from, max: to } = timelineRange(step, min, max);
    assert.deepEqual([from, to], want, `step ${step} in [${min}, ${max}]`);
  }
});

test('the address follows a pause the reader chose, not a playing morph or reduced motion', () => {
  const href = 'https://example.org/?lang=de';
  for (const [state, playing, want] of [
    [{ first: 2, second: 3, step: 40, paused: true, pausedForMotion: false }, false,
      'https://example.org/?first=2&second=3&steps=40&paused&lang=de'],
    [{ first: 2, second: 3, step: 40, paused: false, pausedForMotion: false }, false, null],
    [{ first: 2, second: 3, step: 40, paused: false, pausedForMotion: false }, true,
      'https://example.org/?first=2&second=3&lang=de'],
    [{ first: 2, second: 3, step: 40, paused: true, pausedForMotion: true }, true, null],
  ]) {
    assert.equal(followedAddress(href, state, playing), want, JSON.stringify({ state, playing }));
  }
});

test('the drawing ratio: the device\'s, or in full screen the canvas\'s device pixels over the window\'s', () => {
  for (const [given, want] of [
    [[2, false, 999, 0], 2],
    [[2, true, 3 * kWindow.width, 0], 3],
    [[1.5, true, 0, kWindow.width], 1.5],
  ]) {
    assert.equal(drawingRatio(...given), want, `device, full screen, shown, CSS width: ${given}`);
  }
});
