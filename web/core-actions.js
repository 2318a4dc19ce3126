// What the core's worker does for the page: its actions, each called by name with named
// arguments and answered with the core's result. A file is read as a stream into one reused buffer
// and handed to the core a chunk at a time, so that neither a large file nor a long read ever
// holds up the page or fills its memory. This object is the page's API (web/core.js calls it).
import { orderedArgs, readResult } from './boundary.js';

/** @typedef {import('./boundary.js').Call} Call */
/** @typedef {(read: number) => void} Tell how many bytes of the file have been read so far */

// A stream read can stall for good in Chromium (after some dozens of files), so a read that
// brings nothing for STALL_MS goes on from where it stood with a slice read of its own, and a
// slice that stalls too ends the read as stalled: the page never waits forever.
const CHUNK = 1 << 20;
const STALL_MS = 5000;

/** @template T @param {Promise<T>} promise @param {number} ms @returns {Promise<T | null>} null once it has stalled for `ms` */
async function withinStall(promise, ms) {
  let timer;
  const stalled = new Promise((resolve) => { timer = setTimeout(() => resolve(null), ms); });
  try {
    return await Promise.race([promise, stalled]);
  } finally {
    clearTimeout(timer);
  }
}

/** A read that stalled: the worker tells the page which file it was. @param {string} name */
const stalledReading = (name) => Object.assign(new Error(`reading ${name} stalled`), { stalled: name });

/**
 * The core's session for the page: the WebAssembly core, its session, its limits once asked, and
 * how long a read may bring nothing before it counts as stalled.
 * @typedef {{ core: import('./ferrolet.js').Core, session: number, encoder: TextEncoder,
 *   limits: import('./boundary.js').Result<'limits'>, stallMs: number }} Session
 */

/**
 * Calls the core's web_NAME with `args` as boundary.js declares them: texts and byte arrays are
 * copied into its memory (a byte array as its place and length) and freed once the result is read.
 * @template {Call} C
 * @param {Pick<Session, 'core' | 'session' | 'encoder'>} s @param {C} name @param {import('./boundary.js').Args<C>} args
 * @returns {import('./boundary.js').Result<C>}
 */
function call({ core, session, encoder }, name, args) {
  /** @type {number[]} */
  const copies = [];
  const copy = (/** @type {Uint8Array} */ bytes) => {
    const p = core._malloc(Math.max(1, bytes.length));
    core.HEAPU8.set(bytes, p);
    copies.push(p);
    return p;
  };
  const values = orderedArgs(name, args).flatMap(([kind, value]) => {
    if (kind === 'text') return [copy(encoder.encode(`${value}\0`))];
    if (kind === 'bytes') return [copy(/** @type {Uint8Array} */ (value)), /** @type {Uint8Array} */ (value).length];
    if (kind === 'flag') return [value ? 1 : 0];
    return [/** @type {number} */ (value)];
  });
  try {
    return readResult(name, core.HEAPU8, core[`_web_${name}`](session, ...values));
  } finally {
    copies.forEach((p) => core._free(p));
  }
}

/** @param {Session} s @param {Uint8Array} chunk @param {Tell} tell */
const fed = (s, chunk, tell) => {
  tell(call(s, 'feed', { chunk }).read);
  return chunk.length;
};

/** The stream of `blob` fed to the core: the bytes fed, and true at its end, null where it stalled. @param {Session} s @param {Blob} blob @param {Tell} tell */
async function feedStream(s, blob, tell) {
  const stream = blob.stream();
  /** @type {ReadableStreamBYOBReader | null} */
  let byob = null;
  try {
    byob = stream.getReader({ mode: 'byob' });
  } catch {
    // Without byte streams each chunk comes in a buffer of its own.
  }
  const reader = byob || stream.getReader();
  let buffer = new ArrayBuffer(CHUNK);
  let at = 0;
  for (;;) {
    const read = await withinStall(byob ? byob.read(new Uint8Array(buffer)) : /** @type {ReadableStreamDefaultReader<Uint8Array>} */ (reader).read(), s.stallMs);
    if (read === null) {
      reader.cancel().catch(() => {});
      return { at, ended: null };
    }
    if (read.done || !read.value) return { at, ended: true };
    at += fed(s, read.value, tell);
    if (byob) buffer = /** @type {ArrayBuffer} */ (read.value.buffer);
  }
}

/**
 * Feeds `file` to the core whole: false if it cannot be read, or reads shorter than it was when
 * chosen; throws where it stalls.
 * @param {Session} s @param {File} file @param {Tell} tell
 */
async function feed(s, file, tell) {
  let at;
  try {
    const stream = await feedStream(s, file, tell);
    if (stream.ended) return stream.at === file.size;
    at = stream.at;
  } catch {
    return false;
  }
  for (; at < file.size; at += CHUNK) {
    let chunk;
    try {
      chunk = await withinStall(file.slice(at, at + CHUNK).arrayBuffer(), s.stallMs);
    } catch {
      return false;
    }
    if (chunk === null) throw stalledReading(file.name);
    fed(s, new Uint8Array(chunk), tell);
  }
  return true;
}

/**
 * The first bytes of an upload, enough to tell a file longer than any upload; null if they
 * cannot be read (a browser may read a file gone from the disk as shorter than it was chosen).
 * @param {Session} s @param {File} upload
 */
async function uploadStart(s, upload) {
  let start;
  try {
    start = await withinStall(upload.slice(0, s.limits.upload_start).arrayBuffer(), s.stallMs);
  } catch {
    return null;
  }
  if (start === null) throw stalledReading(upload.name);
  return start.byteLength === Math.min(upload.size, s.limits.upload_start) ? new Uint8Array(start) : null;
}

/** Converts `file` as `ferrolet FILE` would. @param {Session} s @param {File} file @param {Tell} tell */
async function convert(s, file, tell) {
  const begun = call(s, 'convert_begin', { name: file.name, size: file.size });
  const unreadable = begun.reading && !(await feed(s, file, tell));
  return call(s, 'convert_end', { unreadable });
}

/** Checks `upload` (against `firmware`, if given) as ferrolet-check would. @param {Session} s @param {File} upload @param {File | null} firmware @param {Tell} tell */
async function check(s, upload, firmware, tell) {
  const start = await uploadStart(s, upload);
  const begun = call(s, 'check_begin', {
    upload_name: upload.name, upload_start: start || new Uint8Array(), upload_size: upload.size,
    upload_unreadable: start === null, firmware_name: firmware ? firmware.name : '', firmware_size: firmware ? firmware.size : 0,
  });
  const unreadable = begun.reading && firmware !== null && !(await feed(s, firmware, tell));
  return call(s, 'check_end', { unreadable });
}

/**
 * The worker's actions over the WebAssembly `core`; a read that brings nothing for `stallMs`
 * counts as stalled.
 * @param {import('./ferrolet.js').Core} core @param {{ stallMs?: number }} options
 */
export function coreActions(core, { stallMs = STALL_MS } = {}) {
  const opened = { core, session: core._web_session(), encoder: new TextEncoder() };
  /** @type {Session} */
  const s = { ...opened, limits: call(opened, 'limits', {}), stallMs };
  return {
    limits: async (/** @type {Record<string, never>} */ _none) => s.limits,
    /** @param {{ file: File }} args @param {Tell} tell */
    convert: ({ file }, tell) => convert(s, file, tell),
    /** @param {{ upload: File, firmware: File | null }} args @param {Tell} tell */
    check: ({ upload, firmware }, tell) => check(s, upload, firmware, tell),
    /** The plan for sending `upload` with `pause_ms` between frames. @param {import('./boundary.js').Args<'plan'>} args */
    plan: async (args) => call(s, 'plan', args),
    testPattern: async (/** @type {Record<string, never>} */ none) => call(s, 'test_pattern', none),
    /** Judges one run of the interface test. @param {import('./boundary.js').Args<'loop'>} args */
    loop: async (args) => call(s, 'loop', args),
  };
}
/** @typedef {ReturnType<typeof coreActions>} Actions */
