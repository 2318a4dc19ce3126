// One updater's controller: what happens when a file is chosen or dropped, a version or a
// manifest set, a port found, a send or a test started, a box's reading stopped, and when the
// updater is disposed. Each handler is a function over one record (web/record.js), and everything
// from outside (the core's worker, fetch, storage, MIDI, the clock, the element) is given to
// createUpdater, so that every rule here runs without a browser. Every rule, limit and program
// message is the core's; the page's own sentences are web/words.js's; sending is web/midi.js's.
import { fileName, firstOffered, isUpload, matches, readManifest, sha256Of } from './manifest.js';
import { cancel, choosePort, copyReport, coreFailure, findPorts, interruptedKey, interruptedNotice, PAUSE_KEY, send, testInterface } from './midi.js';
import { limitsOf, newRecord, show } from './record.js';
import { canSend, choose, current, downloadOf, offerOf, withinPauseLimits } from './state.js';
import { chooseLanguage, LANGUAGES, readWords, wordsIn } from './words.js';

/** @typedef {import('./record.js').UpdaterRecord} UpdaterRecord */
/** @typedef {import('./state.js').BoxName} BoxName */
/** @typedef {import('./state.js').Held} Held */
/** @typedef {{ hex: File | null, upload: File | null, firmware: File | null }} Picked */
/**
 * What the updater's language is chosen from: the lang declared on the element or the nearest
 * above it, the browser's languages, and the address of a maker's words file ('' for none).
 * @typedef {{ declared: string, browser: readonly string[], words: string }} Language
 */
/** @typedef {import('./words.js').Words} Words */
/** @typedef {import('./words.js').Said} Said */

/**
 * Runs `request` for the choice `stamp` of `box`, which shows how far `reading` has come and
 * offers Stop meanwhile. Keeps and returns the answer if the choice is still the box's latest;
 * otherwise, or if it failed (which the box or the status line then says), null.
 * @template {import('./state.js').Converted | import('./state.js').Checked} A
 * @param {UpdaterRecord} rec @param {BoxName} box @param {number} stamp @param {{ name: string, size: number }} reading
 * @param {(options: import('./core.js').Options) => Promise<A>} request
 * @returns {Promise<A | null>}
 */
async function askFor(rec, box, stamp, reading, request) {
  const { state } = rec;
  const b = state[box];
  Object.assign(b, { busy: true, reading: { name: reading.name, size: reading.size, read: -1 } });
  show(rec);
  const progress = (/** @type {number} */ read) => {
    if (current(state, box, stamp)) b.reading.read = read;
    show(rec);
  };
  try {
    const answer = await request({ owner: box, progress });
    if (!current(state, box, stamp)) return null;
    b.answer = /** @type {any} */ (answer);
    return answer;
  } catch (error) {
    const { failure, detail } = /** @type {import('./core.js').Failure} */ (error);
    if (!current(state, box, stamp)) return null;
    const { name } = b.reading;
    if (failure === 'stopped') b.ended = (say) => say.readingStopped(name);
    else if (failure === 'stalled') Object.assign(b, { ended: (/** @type {Words} */ say) => say.readingStalled(detail), failed: true });
    else state.failure = coreFailure(error);
    return null;
  } finally {
    if (current(state, box, stamp)) b.busy = false;
    show(rec);
  }
}

/**
 * Converts `file`; `held` names the firmware the updater holds when that is what it is, converted
 * for the choice `stamp` made when its fetch began.
 * @param {UpdaterRecord} rec @param {File} file @param {Held | null} held @param {number} stamp
 */
async function convertFile(rec, file, held = null, stamp = 0) {
  const { state, out } = rec;
  if (!state.limits) return; // kept in its picker, and converted once the core has answered
  out.core.stop('convert');
  stamp = stamp || choose(state, 'convert', file.name);
  Object.assign(state.convert, { name: file.name, held });
  const answer = await askFor(rec, 'convert', stamp, file, (options) => out.core.ask.convert({ file }, options));
  if (!answer) return;
  state.focus = downloadOf(state) ? 'download' : 'hexFile';
  show(rec);
}

/**
 * Checks the upload in the pickers, or `held` (an upload the updater holds) for the choice `stamp`.
 * @param {UpdaterRecord} rec @param {{ file: File, about: Held } | null} held @param {number} stamp
 */
async function checkFiles(rec, held = null, stamp = 0) {
  const { state, out } = rec;
  if (!state.limits) return; // kept in its picker, and checked once the core has answered
  out.core.stop('check');
  const upload = held ? held.file : rec.files.upload;
  const firmware = held ? null : rec.files.firmware;
  stamp = stamp || choose(state, 'check', upload ? upload.name : '');
  Object.assign(state.check, { name: upload ? upload.name : '', held: held && held.about });
  if (!upload) return show(rec);
  const answer = await askFor(rec, 'check', stamp, firmware || upload, (options) => out.core.ask.check({ upload, firmware }, options));
  if (!answer) return;
  state.focus = canSend(state) ? 'sendButton' : 'syxFile';
  show(rec);
}

/**
 * Files dropped on `box`: on Convert, the firmware; on Check, the upload (a .syx if there is one)
 * and, optionally, its firmware. Gives the files as the pickers should now hold them.
 * @param {UpdaterRecord} rec @param {BoxName} box @param {File[]} dropped
 * @returns {Partial<Picked>}
 */
function drop(rec, box, dropped) {
  rec.state.dragging = '';
  show(rec);
  if (dropped.length === 0) return {};
  if (box === 'convert') {
    rec.files.hex = dropped[0];
    convertFile(rec, dropped[0]);
    return { hex: dropped[0] };
  }
  const upload = dropped.find((f) => f.name.toLowerCase().endsWith('.syx')) || dropped[0];
  const firmware = dropped.find((f) => f !== upload) || null;
  Object.assign(rec.files, { upload, firmware });
  checkFiles(rec);
  return { upload, firmware };
}

/** A file dragged over `box`, or over none (''). @param {UpdaterRecord} rec @param {BoxName | ''} box */
function drag(rec, box) {
  if (rec.state.dragging === box) return;
  rec.state.dragging = box;
  show(rec);
}

/** The pause as it is typed (`done` false), or as it is set once typed: then kept within its limits and remembered. @param {UpdaterRecord} rec @param {string} value @param {boolean} done */
function setPause(rec, value, done) {
  const { state, out } = rec;
  state.pause = value;
  if (!done || !state.limits) return;
  state.pause = String(withinPauseLimits(value, limitsOf(rec).pause_max_ms));
  out.storage.set(PAUSE_KEY, state.pause);
  show(rec);
}

/** The firmware list's address `address` as a whole URL ('' for none). @param {UpdaterRecord} rec @param {string} address */
const urlOf = (rec, address) => (address ? new URL(address, rec.out.base).href : '');

/** Fetches `url` as the host has it now, never as the browser kept it. @param {UpdaterRecord} rec @param {string | URL} url */
const fetchCurrent = (rec, url) => rec.out.fetch(String(url), { cache: 'no-cache', signal: rec.listing.signal });
// The service worker marks what it answered from its cache.
const kept = (/** @type {Response} */ response) => response.headers.get('Ferrolet-Kept') === 'yes';

/**
 * The firmware list at `address` cannot be used, for `why`.
 * @param {string} address @param {Parameters<Words['manifestUnusable']>[1]} why @returns {Said}
 */
const unusable = (address, why) => (say) => say.manifestUnusable(address, why);

/** Reads and checks the firmware list at the manifest's address: what is wrong with it, if anything. @param {UpdaterRecord} rec */
async function readFirmwareList(rec) {
  const { manifest } = rec.state;
  const unreadable = Symbol('no JSON');
  let json;
  try {
    const got = await fetchCurrent(rec, manifest.url);
    if (!got.ok) return unusable(manifest.address, got.status);
    manifest.kept = kept(got);
    json = await got.json().catch(() => unreadable);
  } catch {
    return unusable(manifest.address, 'network');
  }
  if (json === unreadable) return unusable(manifest.address, 'json');
  const read = readManifest(json);
  if ('problem' in read) return unusable(manifest.address, read.problem);
  Object.assign(manifest, { name: read.name, firmwares: read.firmwares });
  return null;
}

/** The bytes of the manifest's firmware `entry` as published now, or why there are none. @param {UpdaterRecord} rec @param {import('./manifest.js').Firmware} entry */
async function fetchFirmware(rec, entry) {
  try {
    const got = await fetchCurrent(rec, new URL(entry.file, rec.state.manifest.url));
    if (!got.ok) return { why: got.status };
    const bytes = new Uint8Array(await got.arrayBuffer());
    rec.state.manifest.kept ||= kept(got);
    return { bytes };
  } catch {
    return { why: /** @type {'network'} */ ('network') };
  }
}

// Offers the manifest's firmware `chosen`: fetched as published now, its SHA-256 compared with
// the one the manifest gives, then converted (a HEX file) or checked (an upload), unless a file
// is chosen meanwhile. Nothing is offered of a file that is not the one the manifest names.
/** @param {UpdaterRecord} rec @param {number} chosen */
async function offerFirmware(rec, chosen) {
  const { state, out } = rec;
  const { manifest } = state;
  const entry = manifest.firmwares[chosen];
  if (!entry) return;
  const upload = isUpload(entry.file);
  const box = upload ? 'check' : 'convert';
  const name = fileName(entry.file);
  // What the box still reads for an earlier choice is of no use now.
  out.core.stop(box);
  const stamp = choose(state, box, name);
  rec.offered = { box, stamp };
  Object.assign(manifest, { chosen, trouble: null, code: '' });
  show(rec);
  const got = await fetchFirmware(rec, entry);
  const sha256 = got.bytes ? await sha256Of(got.bytes) : '';
  // A file chosen meanwhile, or another list, is what the box takes instead.
  if (!current(state, box, stamp)) return;
  const why = /** @type {number | 'network'} */ (got.why);
  if (!got.bytes) Object.assign(manifest, { trouble: (/** @type {Words} */ say) => say.heldMissing(name, why), code: 'manifest' });
  else if (!matches(entry, sha256)) Object.assign(manifest, { trouble: (/** @type {Words} */ say) => say.heldMismatch(name, entry.sha256, sha256), code: 'integrity' });
  if (!got.bytes || manifest.trouble) return show(rec);
  const about = { name, sha256, version: entry.version, published: entry.sha256 !== '', kept: manifest.kept, upload };
  const file = new File([got.bytes], name);
  if (upload) checkFiles(rec, { file, about }, stamp);
  else convertFile(rec, file, about, stamp);
}

/**
 * Offers from the firmware list at `address` (none where it is empty): what a box still fetches
 * or reads of the list before ends, and its firmware goes; the new list's first is offered
 * unless a file was chosen for its box.
 * @param {UpdaterRecord} rec @param {string} address
 */
async function setManifest(rec, address) {
  const { state, out } = rec;
  // Before the core has answered, the list is only noted: the start offers from it.
  if (!state.limits) return void (state.manifest.address = address);
  rec.listing.abort();
  rec.listing = new AbortController();
  const { signal } = rec.listing;
  for (const box of /** @type {BoxName[]} */ (['convert', 'check'])) {
    if (state[box].held || (rec.offered.box === box && current(state, box, rec.offered.stamp))) {
      out.core.stop(box);
      choose(state, box, '');
    }
  }
  state.manifest = { address, name: '', url: urlOf(rec, address), chosen: 0, kept: false, trouble: null, code: '', firmwares: [] };
  show(rec);
  if (!address) return;
  const trouble = await readFirmwareList(rec);
  if (signal.aborted) return;
  Object.assign(state.manifest, { trouble, code: trouble ? 'manifest' : '' });
  show(rec);
  const first = firstOffered(state.manifest.firmwares, rec.files);
  if (first >= 0) offerFirmware(rec, first);
}

/** A maker's words file at `url`: its sentences, or null where it cannot be read. @param {UpdaterRecord} rec @param {string} url */
async function ownWords(rec, url) {
  try {
    const got = await rec.out.fetch(urlOf(rec, url), { cache: 'no-cache', signal: rec.ending.signal });
    return got.ok ? readWords(await got.json()) : null;
  } catch {
    return null;
  }
}

/**
 * Speaks the language `language` chooses: its module's words (English's where it has none), and
 * over them a maker's words file, if given; one that cannot be read is said, in the language.
 * @param {UpdaterRecord} rec @param {Language} language
 */
async function speak(rec, { declared, browser, words }) {
  const asked = ++rec.speaking;
  const lang = chooseLanguage(declared, browser, words !== '');
  // English is always here; a language of the maker's own has no module, only its file.
  const module = lang !== 'en' && LANGUAGES.includes(lang) ? rec.out.words(lang).catch(() => ({})) : {};
  const [dict, own] = await Promise.all([module, words ? ownWords(rec, words) : {}]);
  if (asked !== rec.speaking) return;
  rec.state.words = wordsIn({ ...dict, ...own }, lang);
  rec.state.notice = own ? null : (say) => say.t('wordsUnusable', { url: words });
  show(rec);
}

/**
 * Starts the updater: asks the core for its limits, then handles the files `picked` holds (chosen
 * while it loaded) and offers from the firmware list at `manifest`, if any. True once the core has
 * answered; false where it cannot work (opened from a file, or the core cannot load).
 * @param {UpdaterRecord} rec @param {{ manifest: string, tools?: boolean, language?: Language, fromFile: boolean, picked: () => Picked }} options
 */
async function start(rec, { manifest, tools = false, language, fromFile, picked }) {
  const { state, out } = rec;
  Object.assign(state, { tools });
  state.manifest.address = manifest;
  // Shown at once, so that an owner never sees the toolbox while the core loads.
  show(rec);
  if (language) speak(rec, language);
  try {
    state.limits = fromFile ? null : await out.core.ask.limits({});
  } catch (error) {
    state.failure = coreFailure(error);
  }
  if (!state.limits) {
    state.failure ||= (say) => say.FAILURES.file;
    show(rec);
    return false;
  }
  state.userAgent = out.userAgent;
  state.pause = String(withinPauseLimits(out.storage.get(PAUSE_KEY), limitsOf(rec).pause_max_ms));
  if (!out.midi) state.midi.denied = 'missing';
  const { address } = state.manifest;
  state.manifest.url = urlOf(rec, address);
  const key = interruptedKey(rec);
  state.send.result = interruptedNotice(out.storage.get(key));
  out.storage.remove(key);
  show(rec);
  // Files chosen while the core was loading (or kept by the browser) are handled now; a
  // manifest's firmware only where none was.
  const files = picked();
  for (const name of /** @type {(keyof Picked)[]} */ (['hex', 'upload', 'firmware'])) rec.files[name] ??= files[name];
  if (rec.files.hex) convertFile(rec, rec.files.hex);
  if (rec.files.upload) checkFiles(rec);
  setManifest(rec, address);
  return true;
}

/** Ends the updater: a send under way ends as Cancel ends it, the core's worker and every listener and fetch go. @param {UpdaterRecord} rec */
function dispose(rec) {
  if (rec.ending.signal.aborted) return;
  rec.ending.abort();
  rec.listing.abort();
  cancel(rec);
  rec.out.core.end();
}

/** What the updater offers to send, as the host page is told of it. @param {UpdaterRecord} rec */
function offer(rec) {
  const o = offerOf(rec.state);
  return o && { name: o.name, bytes: o.bytes.length };
}

/**
 * A new updater over what it is given from outside (web/record.js's Outside); its actions, each a
 * handler over its record.
 * @param {import('./record.js').Outside} outside
 */
export function createUpdater(outside) {
  const rec = newRecord(outside);
  return {
    /** @param {Parameters<typeof start>[1]} options */
    start: (options) => start(rec, options),
    /** @param {File} file */
    chooseFirmware: (file) => {
      rec.files.hex = file;
      return convertFile(rec, file);
    },
    /** @param {File | null} upload @param {File | null} firmware */
    chooseUpload: (upload, firmware) => {
      Object.assign(rec.files, { upload, firmware });
      return checkFiles(rec);
    },
    /** @param {BoxName} box @param {File[]} files */
    drop: (box, files) => drop(rec, box, files),
    /** @param {BoxName | ''} box */
    drag: (box) => drag(rec, box),
    /** @param {BoxName} box */
    stopReading: (box) => rec.out.core.stop(box),
    /** @param {number} index */
    chooseVersion: (index) => offerFirmware(rec, index),
    /** @param {string} address */
    setManifest: (address) => setManifest(rec, address),
    /** Speaks the language `language` chooses. @param {Language} language */
    speak: (language) => speak(rec, language),
    /** Shows the file pickers and the Check box beside an owner's view, or not. @param {boolean} on */
    setTools: (on) => {
      rec.state.tools = on;
      show(rec);
    },
    /** An owner opened or closed the disclosure `name`. @param {'details' | 'help'} name @param {boolean} open */
    toggle: (name, open) => {
      if (rec.state.open[name] === open) return;
      rec.state.open[name] = open;
      show(rec);
    },
    findPorts: () => findPorts(rec),
    /** @param {'output' | 'input'} kind @param {string} id */
    choosePort: (kind, id) => choosePort(rec, kind, id),
    /** @param {string} value @param {boolean} done */
    setPause: (value, done) => setPause(rec, value, done),
    send: () => send(rec),
    cancel: () => cancel(rec),
    test: () => testInterface(rec),
    copyReport: () => copyReport(rec),
    download: () => downloadOf(rec.state),
    offer: () => offer(rec),
    sending: () => rec.state.sending !== null,
    // A newer version of the page took over: from then on it offers nothing, and says so.
    outdated: () => {
      rec.state.outdated = true;
      show(rec);
    },
    signal: rec.ending.signal,
    dispose: () => dispose(rec),
  };
}
/** @typedef {ReturnType<typeof createUpdater>} Updater */
