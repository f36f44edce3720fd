// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What a presenter uses, with its style (presenting.css), loaded when first
// asked for (so that a first visit does not fetch it): the stage (the canvas with its controls) on the whole
// screen, its controls hidden while nothing moves; the screen kept awake
// while the morph plays there, where the browser offers a wake lock; the link
// to what is shown, to the device's share sheet or the clipboard, and as a QR
// code (qr.js, loaded in turn when first asked for); and the card of keys.

// The controls hide after this long without a pointer's move or a key, in
// milliseconds.
const kControlsLinger = 3000;

// Every key of the page and the viewer, as the card lists them: the keys'
// faces (null: the space bar, named in the reader's language) and what they
// do.
const kKeyCard = Object.freeze([
  [['1'], 'help.first'], [['2'], 'help.second'], [[null], 'help.pause'], [['\u2190', '\u2192'], 'help.step'],
  [['F'], 'help.fullscreen'], [['PgDn'], 'help.page-down'], [['PgUp'], 'help.page-up'], [['?'], 'help.help'],
  [['Esc'], 'help.escape'],
]);

// Its style (presenting.css), in place before anything here is shown.
const styled = new Promise((resolve) => {
  const link = Object.assign(document.createElement('link'), { rel: 'stylesheet', href: 'presenting.css' });
  link.addEventListener('load', resolve);
  link.addEventListener('error', resolve);
  document.head.append(link);
});

const make = (tag, properties = {}, children = []) => {
  const element = Object.assign(document.createElement(tag), properties);
  element.append(...children);
  return element;
};

// The presenter's tools for the page: STAGE the element shown full screen;
// T the page's translator and SAY its status line; LINK() the address of what
// is shown, written into the page's address too; PLAYING() whether the morph
// plays; CHANGED(fullScreen) is called as the stage enters or leaves full
// screen. Resolves, once its style is in, to { toggleFullscreen, share,
// showQrCode, toggleHelp, keepAwake }.
export async function presentation({ stage, t, say, link, playing, changed }) {
  await styled;
  const active = () => document.fullscreenElement === stage;

  // ---- Full screen, the controls hidden while nothing moves.
  let hideTimer = 0;
  function showControls() {
    stage.classList.remove('idle');
    clearTimeout(hideTimer);
    if (!active()) return;
    hideTimer = setTimeout(() => {
      // Not while the focus is on a control: a keyboard user sees where it is.
      if (!stage.contains(document.activeElement)) stage.classList.add('idle');
    }, kControlsLinger);
  }
  for (const type of ['pointermove', 'pointerdown', 'keydown', 'focusin']) {
    stage.addEventListener(type, showControls, { passive: true });
  }
  document.addEventListener('fullscreenchange', () => {
    const control = document.getElementById('fullscreen');
    control.textContent = t(active() ? 'present.leave-fullscreen' : 'present.fullscreen');
    showControls();
    changed(active());
    keepAwake();
  });
  async function toggleFullscreen() {
    if (active()) {
      await document.exitFullscreen();
    } else if (document.fullscreenEnabled && typeof stage.requestFullscreen === 'function') {
      // Not on an iPhone, nor in a frame that does not allow it.
      await stage.requestFullscreen({ navigationUI: 'hide' }).catch(() => say('present.no-fullscreen'));
    } else {
      say('present.no-fullscreen');
    }
  }

  // ---- The screen wake lock, held while the morph plays full screen and the
  // page is shown. The browser lets go of it by itself when the page is
  // hidden, and it is taken again when shown.
  let sentinel = null;
  let asking = false;
  const wanted = () => active() && playing() && document.visibilityState === 'visible';
  async function keepAwake() {
    if (!('wakeLock' in navigator)) return;
    if (wanted() && !sentinel && !asking) {
      asking = true;
      try {
        sentinel = await navigator.wakeLock.request('screen');
        sentinel.addEventListener('release', () => {
          sentinel = null;
        });
      } catch {
        sentinel = null;  // refused: the screen may dim
      } finally {
        asking = false;
      }
      if (!wanted()) keepAwake();  // no longer wanted by the time it came
    } else if (!wanted() && sentinel) {
      const held = sentinel;
      sentinel = null;
      await held.release().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', keepAwake);

  // ---- Sharing the link: the share sheet where there is one, else the
  // clipboard.
  async function share() {
    const href = link();
    const data = { title: t('share.title'), url: href };
    if (typeof navigator.share === 'function' && (!navigator.canShare || navigator.canShare(data))) {
      try {
        await navigator.share(data);
        return;
      } catch (error) {
        if (error.name === 'AbortError') return;  // the reader closed the sheet
      }
    }
    try {
      await navigator.clipboard.writeText(href);
      say('share.copied');
    } catch {
      say('share.failed', { url: href });
    }
  }

  // ---- The cards: modal dialogs made when first shown, closed by their
  // button or Escape.
  const cards = new Map();
  function card(id, title, content) {
    if (!cards.has(id)) {
      const close = make('button', { type: 'button', className: 'close', textContent: t('dialog.close') });
      const dialog = make('dialog', { id }, [make('h2', { id: `${id}-title`, textContent: t(title) }),
        ...content, make('p', {}, [close])]);
      dialog.setAttribute('aria-labelledby', `${id}-title`);
      close.addEventListener('click', () => dialog.close());
      document.querySelector('main').append(dialog);
      cards.set(id, dialog);
    }
    return cards.get(id);
  }
  const kbd = (face) => make('kbd', { textContent: face ?? t('help.space-key') });
  function toggleHelp() {
    const help = card('help-card', 'help.title', [make('table', {}, kKeyCard.map(([faces, what]) => make('tr', {}, [
      make('th', { scope: 'row' }, faces.flatMap((face, i) => (i > 0 ? [' ', kbd(face)] : [kbd(face)]))),
      make('td', { textContent: t(what) })])))]);
    if (help.open) help.close();
    else help.showModal();
  }
  async function showQrCode() {
    const href = link();
    const { qrCode } = await import('./qr.js');
    const qr = card('qr-card', 'qr.title', [make('div', { id: 'qr-code' }), make('p', { id: 'qr-link', dir: 'ltr' })]);
    qr.querySelector('#qr-code').replaceChildren(qrCode(href, t('qr.name')));
    qr.querySelector('#qr-link').textContent = href;
    qr.showModal();
  }

  return { toggleFullscreen, share, showQrCode, toggleHelp, keepAwake };
}
