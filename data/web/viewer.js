// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The viewer's side of the page: starts the viewer (Emscripten's module,
// morph-viewer.js, around the WebAssembly build of the viewer's own code)
// when the page's start message comes, and passes messages between the two
// (protocol.js), answering the page's requests (requests.js). It runs in a
// worker (viewer-worker.js), drawing on the canvas the page hands it, so that
// the viewer's frames never hold up the page's main thread; where a browser
// cannot do that, the page imports it and runs it on its own thread.
import createViewer from './morph-viewer.js';
import * as toPage from './to-page.js';
import { dispatch, kRequests } from './protocol.js';
import { responder } from './requests.js';
import { kExports, kHooks } from './viewer-facts.js';
import { kBuild } from './build.js';

// The jobs of a viewer no one sees (rendering.js), loaded with the first.
let rendering = null;

// Serves the page: SEND posts a message to the page; returns the function
// that takes the page's messages. The WebAssembly module is fetched,
// compiled and instantiated from this moment (in a worker, as its script
// runs, while the page still sets itself up); the viewer's main waits for the
// page's start message, which brings its canvas.
export function serve(send) {
  let viewer = null;  // the running module, once the runtime is up
  let start = null;   // the start message, with later changes folded in
  let ended = false;
  const live = () => viewer !== null && !ended;
  let mesh = null;  // the numbers the mesh hook was last given
  // The page hears of the viewer's events only those its start message asks
  // for (all, where it names none): a viewer no one sees asks for none.
  const tell = (type, make) => (...args) => {
    if (!start?.tell || start.tell.includes(type)) send(make(...args));
  };

  // The viewer's functions (viewer-facts.js names them), once it runs.
  const call = (name, ...args) => viewer[kExports[name]](...args);

  // A job of a viewer no one sees (rendering.js, loaded with the first).
  const job = (kind) => (body, { signal, progress }) => {
    const tools = {
      call: (name, ...args) => (live() ? call(name, ...args) : 0),
      canvas: start.canvas,
      meshAt(weight) {
        mesh = null;
        if (live()) call('mesh', weight);
        return mesh;
      },
      progress,
      signal,
    };
    rendering ??= import('./rendering.js');
    return rendering.then(({ runJob }) => runJob(kind, body, tools));
  };
  const requests = responder(send, {
    [kRequests.counts]: () => (viewer
      ? { frames: call('frames'), idleCalls: call('idleCalls'), keys: call('keys'), step: call('step'),
        weight: call('weight') }
      : { frames: 0, idleCalls: 0, keys: 0, step: 0, weight: 0 }),
    [kRequests.canvas]: () => (start.canvas.convertToBlob
      ? start.canvas.convertToBlob({ type: 'image/png' })
      : new Promise((resolve) => { start.canvas.toBlob(resolve, 'image/png'); })),
    ...Object.fromEntries([kRequests.picture, kRequests.pictures, kRequests.video, kRequests.gif, kRequests.model]
      .map((kind) => [kind, job(kind)])),
  });

  // The module's settings: what the viewer's GLUT layer calls (its EM_JS
  // functions) and the runtime's own hooks; the canvas comes with the start
  // message. Emscripten makes this object the module, with the viewer's
  // exported functions on it.
  let waiting = false;  // the runtime waits for the start message
  const module = {
    // Once the WebAssembly is instantiated: main waits for the start message.
    preRun: [() => {
      if (start) return;
      waiting = true;
      module.addRunDependency('start');
    }],
    [kHooks.title]: tell('title', toPage.title),
    [kHooks.noWebGl]: () => send(toPage.noWebGl()),
    [kHooks.selections]: tell('selections', toPage.selections),
    [kHooks.stepped]: tell('step', toPage.step),
    [kHooks.mesh]: (values) => {
      mesh = values;
    },
    // The browser takes what a worker drew on its canvas to the screen at
    // the end of the next animation frame (or, with none asked for, after
    // the task): the page is told once that animation frame is over.
    [kHooks.firstShown]: () => requestAnimationFrame(() => setTimeout(tell('shown', toPage.shown))),
    onExit: (status) => {
      ended = true;
      send(toPage.exit(status));
    },
    // Main runs right after this.
    onRuntimeInitialized: () => {
      viewer = module;
      call('start', start.first, start.second, start.steps, start.paused ? 1 : 0, start.hidden ? 1 : 0,
        start.pixelRatio);
      if (start.speed !== undefined) call('setSpeed', start.speed);
      send(toPage.running(kBuild));
    },
  };
  // A WebAssembly module missing, damaged or of another build's runtime
  // fails to instantiate: the runtime aborts and the promise fails.
  createViewer(module).catch((error) => {
    if (!viewer) send(toPage.failed('wasm', String(error?.message ?? error)));
  });

  const handlers = {
    start(message) {
      start = { ...message };
      module.canvas = start.canvas;
      // The page is told when the context goes and comes back, to say so if
      // it stays away.
      for (const [type, lost] of [['webglcontextlost', true], ['webglcontextrestored', false]]) {
        start.canvas.addEventListener(type, () => tell('context', toPage.context)(lost));
      }
      if (waiting) module.removeRunDependency('start');
    },
    key({ code }) {
      if (live()) call('press', code);
    },
    paused({ value }) {
      if (live()) call('setPaused', value ? 1 : 0);
      else if (start) start.paused = value;
    },
    hidden({ value }) {
      if (live()) call('setHidden', value ? 1 : 0);
      else if (start) start.hidden = value;
    },
    pixelRatio({ value }) {
      if (live()) call('setPixelRatio', value);
      else if (start) start.pixelRatio = value;
    },
    speed({ quarters }) {
      if (live()) call('setSpeed', quarters);
      else if (start) start.speed = quarters;
    },
    seek({ step }) {
      if (live()) call('seek', step);
      else if (start) start.steps = step;
    },
  };
  return (message) => {
    if (!requests.receive(message)) dispatch(handlers, message);
  };
}
