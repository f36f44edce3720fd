// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What a reader uses now and then, loaded by page.js at the first use of any
// of it, so that a first visit fetches none of it: the HTML that embeds this
// page in another, the viewer as it is now; and the tools of presenting.js (full
// screen, the screen kept awake, the link shared and as a QR code, the card
// of keys) and keeping.js (pictures, a period recorded, the model), each
// loaded in turn when first asked for. Their messages, in the page's
// language, are in later.json beside the page, fetched with this module.
import { embeddingCode } from './embedding.js';
import { kEnglish } from './texts.js';

// The controls whose actions are here (marked data-later in the page), by
// id: the module and its tool.
const kActions = Object.freeze({
  fullscreen: ['presenting', 'toggleFullscreen'], share: ['presenting', 'share'], qr: ['presenting', 'showQrCode'],
  help: ['presenting', 'toggleHelp'], 'save-picture': ['keeping', 'savePicture'],
  'save-picture-large': ['keeping', 'saveLargePicture'], record: ['keeping', 'record'],
  'export-model': ['keeping', 'exportModel'], 'record-cancel': ['keeping', 'cancel'],
});

// The tools, for page.js. STATE: the session's; T the page's translator and
// LEARN(messages) adds messages to it; VIEW the status view (status.js);
// ADDRESS the address view (address.js); SCREEN what follows the screen
// (screen.js); PICTURE() the shown canvas's PNG (null where there is none);
// LANGUAGE the page's tag and CHOSEN whether the reader chose it in the
// address; STAGE the element that goes full screen. Returns { act(id),
// keepAwake(), showEmbedding() }; each waits for the messages.
export function laterFeatures({ state, t, learn, view, address, screen, picture, language, chosen, stage }) {
  const element = (id) => document.getElementById(id);
  const { morphLanguage } = globalThis;
  // Without later.json (offline before the service worker kept it) the
  // tools still work, their texts shown by key.
  const messages = fetch(new URL('./later.json', window.location.href))
    .then((response) => (response.ok ? response.json() : {}))
    .then(learn, () => {});

  const loaders = {
    // The link shared is the address of what is shown, with its step,
    // written into the page's address too.
    presenting: () => import('./presenting.js').then(({ presentation }) => presentation({ stage, t, say: view.say,
      changed: screen.changed, playing: () => !state.paused && state.phase === 'running',
      link: () => {
        const href = address.link(true);
        address.writeAddress(href);
        return href;
      } })),
    keeping: () => import('./keeping.js').then(({ keeping }) => keeping({ t, say: view.say,
      surfaceName: view.surface, picture,
      now: () => ({ first: state.first, second: state.second, step: state.step, pixelRatio: screen.ratio() }) })),
  };
  const loaded = {};
  const tools = (name) => (loaded[name] ??= loaders[name]());

  // The embedding HTML, while the reader has it open. Where the reader did
  // not choose the language, the frame's own reader's language: the address
  // of the site's English page, which goes to it.
  async function showEmbedding() {
    await messages;
    if (!element('embed').open) return;
    const address = chosen ? window.location.href :
      morphLanguage.pageOf(kEnglish, window.location.href, language, kEnglish);
    element('embed-code').value = embeddingCode(address, { first: state.first, second: state.second,
      paused: state.paused && !state.pausedForMotion, lang: chosen ? language : null }, t('embed.frame-title'));
  }
  async function copyEmbedding() {
    const code = element('embed-code');
    try {
      await navigator.clipboard.writeText(code.value);
      element('embed-result').textContent = t('embed.copied');
    } catch {
      code.select();
      element('embed-result').textContent = t('embed.copy-failed');
    }
  }

  return {
    async act(id) {
      if (id === 'embed-copy') return copyEmbedding();
      await messages;
      const [module, what] = kActions[id];
      return tools(module).then((made) => made[what]())
        .catch((error) => console.error(`${what} failed: ${error}`));
    },
    keepAwake: () => loaded.presenting?.then((made) => made.keepAwake()),
    showEmbedding,
  };
}
