// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Which keydown is the page's and which the viewer's, wherever the focus is
// (keys.js), without a browser: what the page's keys do is tested in Chromium
// (present.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kModules } from './session.mjs';

const { pageAction, viewerKey } = await import(`${kModules}/keys.js`);

const key = (name, modifiers = {}) => ({ key: name, ctrlKey: false, altKey: false, metaKey: false, shiftKey: false,
  ...modifiers });
const on = (tagName, type) => ({ tagName, type });

test('a key is the page\'s, the viewer\'s or the focused control\'s', () => {
  // [key, focus, the page's action, the viewer's key where the page does not
  // take the key (Escape outside full screen and the cards, and so on)]
  const cases = [
    [key('f'), null, 'fullscreen', 102],
    [key('F'), on('BUTTON'), 'fullscreen', 70],
    [key(' '), null, 'pause', 32],
    [key(' '), on('BUTTON'), undefined, undefined],      // the control presses itself
    [key('ArrowRight'), null, 'forward', undefined],
    [key('ArrowLeft', { shiftKey: true }), on('BUTTON'), 'back', undefined],
    [key('ArrowLeft'), on('INPUT', 'range'), undefined, undefined],  // the timeline moves itself
    [key('ArrowDown'), on('SELECT'), undefined, undefined],
    [key('PageDown'), null, 'stepFirst', undefined],
    [key('PageUp'), on('INPUT', 'range'), 'pause', undefined],
    [key('?'), null, 'help', 63],
    [key('Escape'), null, 'escape', 27],
    [key('Escape'), on('SELECT'), undefined, 27],
    [key('f'), on('TEXTAREA'), undefined, 102],
    [key('f', { ctrlKey: true }), null, undefined, undefined],
    [key('1'), null, undefined, 49],
    [key('2'), on('INPUT', 'range'), undefined, 50],
  ];
  for (const [event, focus, action, code] of cases) {
    const where = `${JSON.stringify(event.key)} on ${focus?.tagName ?? 'the page'}`;
    assert.equal(pageAction(event, focus), action, `${where}: the page's action`);
    assert.equal(viewerKey(event, focus), code, `${where}: the viewer's key`);
  }
});
