// The updater in its element: the controller (web/updater.js) given the browser's worker, fetch,
// storage, MIDI and clock, its view applied to the element's shadow root, and each control wired
// to its action. Every listener here ends with the updater (its signal), so that an element
// removed from its page leaves nothing running.
import { startCore } from './core.js';
import { realClock } from './sending.js';
import { guardedStorage } from './state.js';
import { createUpdater } from './updater.js';
import { apply, findElements } from './view.js';

/** @typedef {import('./updater.js').Updater} Updater */
/** @typedef {ReturnType<typeof findElements>} Elements */

// What the build wrote into the project's own pages: which build they are (a page of another
// site has none, and no service worker of ours).
/** @param {string} name */
const meta = (name) => /** @type {HTMLMetaElement | null} */ (document.querySelector(`meta[name="${name}"]`))?.content || '';

/** Puts `file` (or none) in the picker `input`, as if it had been chosen there. @param {HTMLInputElement} input @param {File | null | undefined} file */
function putInPicker(input, file) {
  const list = new DataTransfer();
  if (file) list.items.add(file);
  input.files = list.files;
}

/** Saves what Download offers as a file. @param {Updater} updater */
function download(updater) {
  const upload = updater.download();
  if (!upload) return;
  const url = URL.createObjectURL(new Blob([/** @type {Uint8Array<ArrayBuffer>} */ (upload.bytes)], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = upload.name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/** Files dragged over and dropped on the boxes. @param {Updater} updater @param {Elements} el @param {AddEventListenerOptions} options */
function acceptDrops(updater, el, options) {
  for (const box of /** @type {const} */ (['convert', 'check'])) {
    const section = el[box];
    section.addEventListener('dragover', (e) => {
      e.preventDefault();
      updater.drag(box);
    }, options);
    section.addEventListener('dragleave', () => updater.drag(''), options);
    section.addEventListener('drop', (e) => {
      e.preventDefault();
      const picked = updater.drop(box, [...(e.dataTransfer?.files ?? [])]);
      if ('hex' in picked) putInPicker(el.hexFile, picked.hex);
      if ('upload' in picked) putInPicker(el.syxFile, picked.upload);
      if ('firmware' in picked) putInPicker(el.checkHexFile, picked.firmware);
    }, options);
  }
}

/** Every control wired to its action, once. @param {Updater} updater @param {Elements} el */
function wire(updater, el) {
  const options = { signal: updater.signal };
  /** @param {HTMLElement} e @param {string} type @param {() => void} run */
  const on = (e, type, run) => e.addEventListener(type, run, options);
  on(el.hexFile, 'change', () => {
    const file = el.hexFile.files?.[0];
    if (file) updater.chooseFirmware(file);
  });
  const pickUpload = () => updater.chooseUpload(el.syxFile.files?.[0] ?? null, el.checkHexFile.files?.[0] ?? null);
  on(el.syxFile, 'change', pickUpload);
  on(el.checkHexFile, 'change', pickUpload);
  on(el.convertStop, 'click', () => updater.stopReading('convert'));
  on(el.checkStop, 'click', () => updater.stopReading('check'));
  on(el.download, 'click', () => download(updater));
  on(el.sendDownload, 'click', () => download(updater));
  on(el.details, 'toggle', () => updater.toggle('details', el.details.open));
  on(el.help, 'toggle', () => updater.toggle('help', el.help.open));
  acceptDrops(updater, el, options);
  on(el.version, 'change', () => updater.chooseVersion(Number(el.version.value)));
  on(el.pause, 'input', () => updater.setPause(el.pause.value, false));
  on(el.pause, 'change', () => updater.setPause(el.pause.value, true));
  on(el.findPorts, 'click', () => updater.findPorts());
  on(el.port, 'change', () => updater.choosePort('output', el.port.value));
  on(el.inputPort, 'change', () => updater.choosePort('input', el.inputPort.value));
  on(el.sendButton, 'click', () => updater.send());
  on(el.testButton, 'click', () => updater.test());
  on(el.copyReport, 'click', () => updater.copyReport());
  on(el.cancelButton, 'click', () => updater.cancel());
  // A send cut off by closing or reloading the page leaves the device with part of an upload.
  addEventListener('beforeunload', (event) => {
    if (updater.sending()) event.preventDefault();
  }, options);
}

// A newer build that takes this page over (after a visit in another tab, or the check when the
// page is shown again) says which build it is; one other than this page's means that this page
// is out of date: from then on it offers nothing and says so.
/** @param {Updater} updater @param {string} build @param {ServiceWorkerRegistration} registration */
function watchForNewVersion(updater, build, registration) {
  const sw = navigator.serviceWorker;
  const options = { signal: updater.signal };
  sw.addEventListener('controllerchange', () => sw.controller && sw.controller.postMessage('build'), options);
  sw.addEventListener('message', ({ data }) => {
    if (data && data.build && data.build !== build) updater.outdated();
  }, options);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') registration.update().catch(() => {});
  }, options);
}

/**
 * Mounts an updater in `root`, the shadow root of the element `host`, offering from the firmware
 * list at `manifest` if there is one, in the language `language` chooses; `started` hears whether
 * its core answered. Gives the updater.
 * @param {HTMLElement} host @param {ShadowRoot} root @param {string} manifest
 * @param {() => import('./updater.js').Language} language @param {(ok: boolean) => void} started
 */
export function mountUpdater(host, root, manifest, language, started) {
  const el = findElements(root);
  const updater = createUpdater({
    core: startCore(),
    fetch: (url, init) => fetch(url, init),
    // Where the browser blocks site data, the updater works all the same and forgets the pause.
    storage: guardedStorage(() => localStorage),
    midi: navigator.requestMIDIAccess ? (options) => navigator.requestMIDIAccess(options) : null,
    clock: realClock,
    emit: (type, detail) => host.dispatchEvent(new CustomEvent(type, { bubbles: true, composed: true, detail })),
    // Each language's words load only when it is spoken.
    words: (lang) => import(`./words-${lang}.js`).then((m) => m.default),
    render: (view) => apply(view, el),
    copy: (text) => navigator.clipboard.writeText(text),
    userAgent: navigator.userAgent,
    base: document.baseURI,
    page: location.pathname,
  });
  wire(updater, el);
  const picked = () => ({ hex: el.hexFile.files?.[0] ?? null, upload: el.syxFile.files?.[0] ?? null, firmware: el.checkHexFile.files?.[0] ?? null });
  // The browser's languages may change while the page is open.
  addEventListener('languagechange', () => updater.speak(language()), { signal: updater.signal });
  updater.start({ manifest, tools: host.hasAttribute('tools'), language: language(), fromFile: location.protocol === 'file:', picked }).then((ok) => {
    started(ok);
    const build = meta('ferrolet-build');
    if (!ok || !build || !('serviceWorker' in navigator) || updater.signal.aborted) return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      if (!updater.signal.aborted) watchForNewVersion(updater, build, registration);
    }, () => {});
  });
  return updater;
}
