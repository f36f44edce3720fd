// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The keyboard: the page's own keys (full screen, pause, the timeline's
// steps, a presenter's remote, the help card), and the rest as freeglut
// delivers keys to the viewer: characters, and the control keys that have
// one.
import { kKeys } from './viewer-facts.js';

// The page's own keys, by KeyboardEvent.key, and what each does. PageDown
// and PageUp are what presenters' remotes send for "next" and "back".
const kPageKeys = Object.freeze({
  f: 'fullscreen', F: 'fullscreen', ' ': 'pause', ArrowLeft: 'back', ArrowRight: 'forward',
  PageDown: 'stepFirst', PageUp: 'pause', '?': 'help', Escape: 'escape',
});

// The page's action for a keydown EVENT with the focus on FOCUS (an element
// or null), or undefined where the key is not the page's there: a key with
// Ctrl, Alt or Meta; the space bar on a control (which it presses); the
// arrows on the timeline and in the language list (which move them); any key
// in a text field. Arrows with Shift step ten.
export function pageAction(event, focus) {
  if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
  const tag = focus?.tagName;
  if (['SELECT', 'TEXTAREA'].includes(tag)) return undefined;
  if (tag === 'INPUT' && focus.type !== 'range') return undefined;
  const action = kPageKeys[event.key];
  if (action === 'pause' && event.key === ' ' && ['BUTTON', 'A', 'SUMMARY', 'INPUT'].includes(tag)) return undefined;
  if ((action === 'back' || action === 'forward') && tag === 'INPUT') return undefined;
  return action;
}

const kNamedKeys = Object.freeze({ Escape: kKeys.escape, Enter: 13, Tab: 9, Backspace: 8, Delete: 127 });

// The viewer's key for a keydown EVENT with the focus on FOCUS (an element or
// null), or undefined where the key is the browser's or the focused
// control's: keys with Ctrl, Alt or Meta, and Enter and the space bar on a
// control, which the control then delivers itself.
export function viewerKey(event, focus) {
  if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
  const onControl = focus && ['BUTTON', 'A', 'SUMMARY'].includes(focus.tagName);
  if (onControl && (event.key === 'Enter' || event.key === ' ')) return undefined;
  const code = kNamedKeys[event.key];
  if (code !== undefined) return code;
  if (event.key.length === 1 && event.key.charCodeAt(0) < 128) return event.key.charCodeAt(0);
  return undefined;
}

// Hands ACT the page's action of a keydown (pageAction's, with the event),
// else PRESS the viewer's key of it. Tab reaches the viewer and still moves
// the focus; so does every key in the language list and the embedding HTML's
// text, which keep their own use of it (the list's type-ahead). While a card
// (a modal dialog) is open, only ACT hears the keys, with the action "card"
// (Escape there closes the card, as the browser does).
export function followKeyboard(press, act) {
  window.addEventListener('keydown', (event) => {
    const focus = document.activeElement;
    if (document.querySelector('dialog[open]')) {
      if (event.key === '?') {
        act('help', event);
        event.preventDefault();
      }
      return;
    }
    const action = pageAction(event, focus);
    if (action !== undefined && act(action, event)) {
      event.preventDefault();
      return;
    }
    const code = viewerKey(event, focus);
    if (code === undefined) return;
    press(code);
    const inField = focus && ['SELECT', 'TEXTAREA'].includes(focus.tagName);
    if (event.key !== 'Tab' && !inField) event.preventDefault();
  });
}
