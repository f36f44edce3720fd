// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The address as the state shown: it follows the state whenever the morph
// is paused (so that a reload, a bookmark or a copied address shows the same
// frame) and when it is shared, replaced in place, never a new history entry;
// the language the address asks for, and another language's page, with the
// state in its address; and the handout's link.
import { stateAddress, bareFlags } from './url-state.js';
import { kEnglish } from './texts.js';

// The address of HREF that shows STATE (session.js's): the step only where
// WITH_STEP, paused only where the reader paused it (not for reduced motion).
export function shownAddress(href, state, withStep) {
  return stateAddress(href, { first: state.first, second: state.second, steps: withStep ? state.step : null,
    paused: state.paused && !state.pausedForMotion });
}

// The address the page takes once STATE has changed (PLAYING: the pause was
// just switched), or null where it keeps its own: a playing morph's changes
// leave it alone, and so does a pause the reader did not ask for.
export function followedAddress(href, state, playing) {
  if ((!state.paused && !playing) || state.pausedForMotion) return null;
  return shownAddress(href, state, state.paused);
}

// The language of the page from its address: { chosen, unknown }. CHOSEN:
// the reader chose the page's LANGUAGE in the address (?lang=), which the
// embedding HTML then keeps; UNKNOWN: the ?lang= the site has not, or null.
// TAGS: the site's languages.
export function addressLanguage(search, tags) {
  const asked = new URLSearchParams(search).get('lang');
  const unknown = globalThis.morphLanguage.choose(asked, [], tags).unknown;
  return { chosen: asked !== null && !unknown, unknown: unknown ? asked : null };
}

// The address view for page.js. STATE: the session's; LANGUAGE the page's
// tag. Wires the language list and the handout's link. Returns { link,
// writeAddress, followAddress }.
export function addressView({ state, language }) {
  let timer = 0;

  const link = (withStep) => shownAddress(window.location.href, state, withStep);
  function writeAddress(href) {
    try {
      if (href !== window.location.href) window.history.replaceState(window.history.state, '', href);
    } catch {
      // A browser that limits how often the address changes keeps the last.
    }
  }
  // A little after the last change, as a timeline dragged changes it many
  // times a second.
  function followAddress(playing) {
    clearTimeout(timer);
    if (followedAddress(window.location.href, state, playing) === null) return;
    timer = setTimeout(() => writeAddress(link(state.paused)), 150);
  }

  // Another language is another page, with the viewer's state and the
  // choice in its address (kept there, so that a shared link opens in it).
  const languages = document.getElementById('language');
  languages.addEventListener('change', () => {
    const query = new URL(link(state.paused && !state.pausedForMotion)).searchParams;
    query.set('lang', languages.value);
    window.location.assign(`${globalThis.morphLanguage.pageOf(languages.value, window.location.href, language,
      kEnglish)}?${bareFlags(query.toString())}`);
  });

  // The handout's address, in this page's folder whatever its base address
  // says, as the link is pressed (a click, or a middle button's press).
  const handout = document.getElementById('handout');
  for (const type of ['pointerdown', 'click']) {
    handout.addEventListener(type, () => {
      handout.href = stateAddress(new URL('./handout.html', window.location.href).href,
        { first: state.first, second: state.second, steps: state.step, paused: false });
    });
  }

  return { link, writeAddress, followAddress };
}
