// One updater's record: its state, everything it is given from outside (its core, fetch, storage,
// MIDI, clock and the ways it reaches its element), the files in its pickers and what the host
// page has been told. Every handler of web/updater.js and web/midi.js is a function over it, and
// shows what it changed through show().
import { newState, offerOf } from './state.js';
import { failuresOf, viewOf } from './view.js';

/** @typedef {import('./boundary.js').Result<'limits'>} Limits */
/**
 * @typedef {{ get: (key: string) => string | null, set: (key: string, value: string) => void, remove: (key: string) => void }} Store
 * @typedef {{
 *   core: { ask: import('./core.js').Ask, stop: (owner: string) => void, end: () => void },
 *   fetch: (url: string, init: RequestInit) => Promise<Response>,
 *   storage: Store,
 *   midi: ((options: MIDIOptions) => Promise<MIDIAccess>) | null,
 *   clock: import('./sending.js').Clock,
 *   emit: (type: string, detail: object) => void,
 *   words: (lang: string) => Promise<import('./words.js').Dictionary>,
 *   render: (view: import('./view.js').View) => void,
 *   copy: (text: string) => Promise<void>,
 *   userAgent: string,
 *   base: string,
 *   page: string,
 * }} Outside
 */

/** A new record over `outside`. @param {Outside} outside */
export function newRecord(outside) {
  return {
    state: newState(),
    out: outside,
    // The files in the pickers, as they were chosen or dropped.
    files: { hex: /** @type {File | null} */ (null), upload: /** @type {File | null} */ (null), firmware: /** @type {File | null} */ (null) },
    // What the host page has been told: the offer it heard of last, and each failure it was told.
    told: { offer: 0, failures: new Map() },
    // Ends every listener and fetch of the updater when it is disposed.
    ending: new AbortController(),
    // Ends the fetches of the current firmware list, when another is set.
    listing: new AbortController(),
    // The box and choice of the list's firmware offered last: another list ends it.
    offered: { box: /** @type {import('./state.js').BoxName} */ ('convert'), stamp: -1 },
    // Counts the languages asked for, so that only the latest one's words are taken.
    speaking: 0,
  };
}
/** @typedef {ReturnType<typeof newRecord>} UpdaterRecord */

/** The core's limits, once it has answered (no handler that needs them runs before). @param {UpdaterRecord} rec */
export const limitsOf = (rec) => /** @type {Limits} */ (rec.state.limits);

/** Shows the state, then tells the host page of a new offer and of each new failure. @param {UpdaterRecord} rec */
export function show(rec) {
  if (rec.ending.signal.aborted) return;
  const { state, told, out } = rec;
  out.render(viewOf(state));
  state.focus = '';
  const offer = offerOf(state);
  if (offer && offer.stamp !== told.offer) out.emit('ferrolet-ready', { name: offer.name, bytes: offer.bytes.length });
  told.offer = offer ? offer.stamp : 0;
  for (const [where, code, message] of failuresOf(state)) {
    if (message && told.failures.get(where) !== message) out.emit('ferrolet-failed', { code, message });
    told.failures.set(where, message);
  }
}
