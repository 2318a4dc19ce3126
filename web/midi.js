// Sending through Web MIDI and testing the interface, as functions over one updater's record
// (web/record.js): the ports, the plan asked of the core, the messages handed over at its times,
// and what came of it, for the report.
import { limitsOf, show } from './record.js';
import { handOver, linger, newTransmission, stopTransmission } from './sending.js';
import { canCopyReport, canSend, chosenPort, heldOffer, offerOf, withinPauseLimits } from './state.js';
import { sha256Of } from './manifest.js';
import { handed, secondsLeft, TEST_PATTERN_NAME } from './words.js';

/** @typedef {import('./record.js').UpdaterRecord} UpdaterRecord */
/** @typedef {import('./sending.js').Transmission} Transmission */
/** @typedef {import('./boundary.js').Result<'plan'>} Plan */
/** @typedef {{ bytes: Uint8Array<ArrayBuffer>, name: string }} Source */
/** @typedef {{ pause: number, tried: number, passes: number }} Search */
/** @typedef {import('./words.js').Words} Words */
/** @typedef {import('./words.js').Said} Said */

// The pause is remembered for the whole site: one interface serves every updater on it.
export const PAUSE_KEY = 'ferrolet.extraPauseMs';
const INTERRUPTED_KEY = 'ferrolet.interruptedSend';
// How long after the last frame the interface test still listens for it to come back.
const ECHO_MS = 250;
// The host page hears of a send's progress once a block, but never more often than this.
export const PROGRESS_MS = 250;

/** Where the notice of a send cut off is kept: under the updater's manifest, or its page. @param {UpdaterRecord} rec */
export const interruptedKey = (rec) => `${INTERRUPTED_KEY} ${rec.state.manifest.url || rec.out.page}`;

/**
 * The notice, kept in storage, of a send cut off when the page was closed: what it says (a notice
 * kept by an older version of the page, in words, is said as it is).
 * @param {string | null} kept @returns {Said | null}
 */
export function interruptedNotice(kept) {
  if (!kept) return null;
  try {
    const { name, block, blocks } = JSON.parse(kept);
    return (say) => say.sendInterrupted(name, block, blocks);
  } catch {
    return () => kept;
  }
}

/** What the core's failure `error` (a Failure of web/core.js) says to the user. @param {unknown} error @returns {Said} */
export function coreFailure(error) {
  const { failure, detail } = /** @type {import('./core.js').Failure} */ (error);
  return (say) => (failure === 'load' ? say.FAILURES.load : say.FAILURES.crash(detail ?? String(error)));
}

/** The ports of `ports` that are there: the browser may list an unplugged one as disconnected. @param {MIDIInputMap | MIDIOutputMap} ports */
const listed = (ports) => [...ports.values()].filter((p) => p.state !== 'disconnected').map((p) => ({ id: p.id, name: p.name || p.id }));

/** @param {UpdaterRecord} rec */
function listPorts(rec) {
  const access = /** @type {MIDIAccess} */ (rec.state.midi.access);
  rec.state.midi.ports = { outputs: listed(access.outputs), inputs: listed(access.inputs) };
  show(rec);
}

// A port that goes away during a send stops it at once.
/** @param {UpdaterRecord} rec @param {Event} event */
function portChanged(rec, event) {
  const { port } = /** @type {MIDIConnectionEvent} */ (event);
  const { sending } = rec.state;
  if (sending && port && port.id === sending.output.id && port.state === 'disconnected') stopTransmission(sending, 'lost', '');
  listPorts(rec);
}

/** Asks for MIDI with SysEx, only when the user wants the ports, so that no prompt greets a visitor. @param {UpdaterRecord} rec */
export async function findPorts(rec) {
  const { state, out } = rec;
  if (!out.midi) return;
  if (!state.midi.access) {
    try {
      state.midi.access = await out.midi({ sysex: true });
    } catch {
      state.midi.denied = 'refused';
      return show(rec);
    }
    state.midi.denied = '';
    state.midi.access.addEventListener('statechange', (event) => portChanged(rec, event), { signal: rec.ending.signal });
  }
  state.focus = 'port';
  listPorts(rec);
}

/** Chooses the port `id` of `kind`. @param {UpdaterRecord} rec @param {'output' | 'input'} kind @param {string} id */
export function choosePort(rec, kind, id) {
  rec.state.midi[kind] = id;
  show(rec);
}

/**
 * The chosen port of `kind` with its name; the port only while the browser has it connected
 * (one gone from its list, or unplugged since it was shown, is sent nothing).
 * @template {'outputs' | 'inputs'} K @param {UpdaterRecord} rec @param {K} kind
 */
function chosen(rec, kind) {
  const { access, ports } = rec.state.midi;
  const id = chosenPort(ports[kind], rec.state.midi[kind === 'outputs' ? 'output' : 'input']);
  const name = ports[kind].find((p) => p.id === id)?.name ?? '';
  const port = /** @type {(K extends 'outputs' ? MIDIOutput : MIDIInput) | undefined} */ (access?.[kind].get(id));
  return { port: port && port.state !== 'disconnected' ? port : undefined, name };
}

/**
 * The core's plan for sending `bytes` with `pause` extra between frames, with `output` opened for
 * it; Send and the test are not offered meanwhile. Otherwise what failed, in a sentence with its
 * code: the core's, or the port's (held by another program, say). Nothing is handed to a port
 * that is not open.
 * @param {UpdaterRecord} rec @param {MIDIOutput} output @param {string} port @param {Uint8Array} bytes @param {number} pause
 * @returns {Promise<{ plan: Plan } | { code: 'core' | 'port', said: Said }>}
 */
async function planFor(rec, output, port, bytes, pause) {
  rec.state.planning = true;
  show(rec);
  try {
    let plan;
    try {
      plan = await rec.out.core.ask.plan({ upload: /** @type {Uint8Array<ArrayBuffer>} */ (bytes), pause_ms: pause });
    } catch (error) {
      return { code: 'core', said: coreFailure(error) };
    }
    try {
      await output.open();
    } catch {
      return { code: 'port', said: (say) => say.portUnavailable(port) };
    }
    return { plan };
  } finally {
    rec.state.planning = false;
  }
}

/**
 * Starts handing `bytes` to `output` as `plan` says; the page follows it.
 * @param {UpdaterRecord} rec @param {MIDIOutput} output @param {Plan} plan @param {Source} source @param {(i: number) => void} handed
 */
async function transmit(rec, output, plan, { name, bytes }, handed = () => {}) {
  const { state } = rec;
  const sending = newTransmission(output, plan, bytes, name, rec.out.clock);
  state.sending = sending;
  state.send = { result: null, detail: '', code: '', shown: sending };
  state.focus = 'cancelButton';
  show(rec);
  await handOver(sending, (i) => {
    handed(i);
    show(rec);
  });
  return sending;
}

/** @param {UpdaterRecord} rec @param {Transmission} sending */
function endTransmission(rec, sending) {
  // Not every browser's MIDI output can drop what it holds.
  if (sending.stopped === 'cancel') /** @type {{ clear?: () => void }} */ (sending.output).clear?.();
  rec.state.sending = null;
}

/**
 * Tells the host page how far a send of `plan` has come: once a block handed over, never more
 * often than PROGRESS_MS, and once at its end.
 * @param {UpdaterRecord} rec @param {Plan} plan
 */
function progressTeller(rec, plan) {
  const { emit, clock } = rec.out;
  const told = { block: 0, at: -Infinity };
  const tell = (/** @type {number} */ block, /** @type {number} */ secondsLeft) =>
    emit('ferrolet-progress', { block, blocks: plan.blocks, secondsLeft });
  return {
    /** @param {number} i the step handed over */
    step(i) {
      const block = handed(plan, i);
      if (block === told.block || clock.now() - told.at < PROGRESS_MS) return;
      Object.assign(told, { block, at: clock.now() });
      tell(block, secondsLeft(plan, i));
    },
    /** @param {number} last the last step handed over */
    end: (last) => tell(handed(plan, last), 0),
  };
}

/** Sends the upload on offer to the chosen port, as the core plans it. @param {UpdaterRecord} rec */
export async function send(rec) {
  const { state, out } = rec;
  const offer = offerOf(state);
  if (!offer) return;
  const held = heldOffer(state);
  const { port: output, name: port } = chosen(rec, 'outputs');
  state.send = { result: null, detail: '', code: '', shown: state.send.shown };
  if (!output) {
    Object.assign(state.send, { result: (/** @type {Words} */ say) => say.portGone(port), code: 'port' });
    return failed(rec);
  }
  const planned = await planFor(rec, output, port, offer.bytes, withinPauseLimits(state.pause, limitsOf(rec).pause_max_ms));
  if ('said' in planned) {
    Object.assign(state.send, { result: planned.said, code: planned.code });
    return failed(rec);
  }
  // A new choice while the plan was made or the port opened withdrew this offer.
  if (planned.plan.steps === 0 || offerOf(state)?.stamp !== offer.stamp) return show(rec);
  const { plan } = planned;
  const key = interruptedKey(rec);
  const source = { name: offer.name, bytes: /** @type {Uint8Array<ArrayBuffer>} */ (offer.bytes) };
  const progress = progressTeller(rec, plan);
  const sending = await transmit(rec, output, plan, source, (i) => {
    out.storage.set(key, JSON.stringify({ name: offer.name, block: handed(plan, i), blocks: plan.blocks }));
    progress.step(i);
  });
  endTransmission(rec, sending);
  // An updater taken off its page mid-send keeps the notice for its next visit.
  if (!rec.ending.signal.aborted) out.storage.remove(key);
  progress.end(sending.last);
  sent(rec, sending, port, held);
}

/** A send that failed before it began: said, with the interface test offered as help. @param {UpdaterRecord} rec */
function failed(rec) {
  rec.state.open.help = true;
  show(rec);
}

/**
 * What a send that is over says, reports and tells the host page; an update from the firmware
 * list (`held`) is told as the owner's update.
 * @param {UpdaterRecord} rec @param {Transmission} sending @param {string} port @param {import('./state.js').Held | null} held
 */
function sent(rec, sending, port, held) {
  const { state } = rec;
  const { stopped, last, detail, plan, name, bytes } = sending;
  const product = state.manifest.name;
  const limits = limitsOf(rec);
  /** @type {Said} */
  const result = (say) => (stopped === 'cancel' ? say.sendCancelled(plan, last) : stopped === 'lost' ? say.portLost(plan, last)
    : held ? say.updated(product, held.version, name, plan) : say.sendDone(name, bytes.length, port, plan, limits));
  state.send.result = result;
  state.send.detail = detail;
  state.send.code = stopped === 'lost' ? 'port' : '';
  if (stopped === 'lost') state.open.help = true;
  if (!stopped) rec.out.emit('ferrolet-sent', { name, bytes: bytes.length });
  /** @type {Said} */
  const outcome = (say) => [result(say), detail].filter(Boolean).join(' ');
  state.lastRun = { output: port, input: '', name, upload: bytes, blocks: plan.blocks, pause: plan.pause_ms, outcome, test: () => '' };
  state.focus = canSend(state) ? 'sendButton' : 'findPorts';
  show(rec);
}

/** Stops the send or test under way, as Cancel does. @param {UpdaterRecord} rec */
export const cancel = (rec) => stopTransmission(rec.state.sending, 'cancel', '');

/**
 * Listens on `input` for what comes back. The function returned stops listening and gives the
 * bytes heard and, three numbers a message, where each begins, its length and when it came.
 * @param {MIDIInput} input
 */
function listen(input) {
  /** @type {{ data: Uint8Array, at: number }[]} */
  const heard = [];
  input.onmidimessage = (event) => heard.push({ data: /** @type {Uint8Array} */ (event.data), at: event.timeStamp });
  return () => {
    input.onmidimessage = null;
    const bytes = new Uint8Array(heard.reduce((n, m) => n + m.data.length, 0));
    const index = new Float64Array(3 * heard.length);
    let at = 0;
    heard.forEach((m, i) => {
      bytes.set(m.data, at);
      index.set([at, m.data.length, m.at], 3 * i);
      at += m.data.length;
    });
    return { bytes, index: new Uint8Array(index.buffer) };
  };
}

/**
 * One run of the interface test at `search.pause`: the core's judgement, or null if it was
 * cancelled, the port could not be opened or was lost (which the test's status then says).
 * @param {UpdaterRecord} rec @param {{ output: MIDIOutput, input: MIDIInput, port: string }} ports @param {Source} source @param {Search} search
 */
async function testRun(rec, { output, input, port }, source, search) {
  const { state } = rec;
  const planned = await planFor(rec, output, port, source.bytes, search.pause);
  if ('said' in planned) {
    Object.assign(state.test, { status: planned.said, code: planned.code });
    return null;
  }
  const { plan } = planned;
  state.test.status = (say) => say.testRunning(plan.pause_ms);
  const stopListening = listen(input);
  const sending = await transmit(rec, output, plan, source);
  await linger(sending, ECHO_MS);
  const back = stopListening();
  endTransmission(rec, sending);
  if (sending.stopped) {
    const { stopped, last } = sending;
    state.test.status = (say) => (stopped === 'lost' ? say.portLost(plan, last) : say.testCancelled(plan.pause_ms, plan, last));
    state.test.code = sending.stopped === 'lost' ? 'port' : '';
    return null;
  }
  return rec.out.core.ask.loop({ upload: source.bytes, pause_ms: search.pause, back: back.bytes, index: back.index,
    start_ms: sending.start, tried: search.tried, passes: search.passes });
}

/** What the test sends: the upload on offer, or else the core's test pattern. @param {UpdaterRecord} rec @returns {Promise<Source>} */
async function testSource(rec) {
  const offer = offerOf(rec.state);
  if (offer) return { bytes: /** @type {Uint8Array<ArrayBuffer>} */ (offer.bytes), name: offer.name };
  return { bytes: (await rec.out.core.ask.testPattern({})).upload, name: TEST_PATTERN_NAME };
}

/**
 * Runs the test at longer pauses until one carries the upload twice in a row (or none does);
 * the pause of its last run.
 * @param {UpdaterRecord} rec @param {{ output: MIDIOutput, input: MIDIInput, port: string }} ports @param {Source} source
 */
async function searchPause(rec, ports, source) {
  const { state, out } = rec;
  let search = { pause: withinPauseLimits(state.pause, limitsOf(rec).pause_max_ms), tried: -1, passes: 0 };
  for (let judged = await testRun(rec, ports, source, search); judged; judged = await testRun(rec, ports, source, search)) {
    const ran = search.pause;
    state.test.reports.push((say) => say.loopReport(judged, ran));
    search = { pause: judged.pause_ms, tried: judged.tried, passes: judged.passes };
    if (judged.step === 'run') continue;
    const limits = limitsOf(rec);
    state.test.status = (say) => say.loopVerdict(judged, ran, limits);
    state.test.code = judged.step === 'gave_up' ? 'port' : '';
    if (judged.step === 'found') {
      state.pause = String(judged.pause_ms);
      out.storage.set(PAUSE_KEY, state.pause);
    }
    break;
  }
  return search.pause;
}

// Tests the interface through a loop from the chosen output to the chosen input with the upload
// on offer (or a test pattern), trying longer pauses until one carries it twice in a row.
/** @param {UpdaterRecord} rec */
export async function testInterface(rec) {
  const { state } = rec;
  const out = chosen(rec, 'outputs');
  const { port: input, name: inputName } = chosen(rec, 'inputs');
  if (!out.port || !input) {
    const gone = out.port ? inputName : out.name;
    Object.assign(state.test, { status: (/** @type {Words} */ say) => say.portGone(gone), code: 'port' });
    return show(rec);
  }
  state.test = { running: true, status: null, code: '', reports: [] };
  show(rec);
  let source = { bytes: new Uint8Array(0), name: '' };
  let pause = withinPauseLimits(state.pause, limitsOf(rec).pause_max_ms);
  try {
    source = await testSource(rec);
    pause = await searchPause(rec, { output: out.port, input, port: out.name }, source);
  } catch (error) {
    Object.assign(state.test, { status: coreFailure(error), code: 'core' });
  } finally {
    state.test.running = false;
  }
  const { status, reports } = state.test;
  state.lastRun = { output: out.name, input: inputName, name: source.name, upload: source.bytes,
    blocks: state.send.shown?.plan.blocks ?? 0, pause, outcome: (say) => (status ? status(say) : ''),
    test: (say) => reports.map((r) => r(say)).join('') };
  show(rec);
}

/** Puts the plain-text report of the last send or test on the clipboard, and shows it. @param {UpdaterRecord} rec */
export async function copyReport(rec) {
  const { state, out } = rec;
  const run = state.lastRun;
  if (!run || !canCopyReport(state)) return;
  const sha256 = await sha256Of(run.upload);
  const { userAgent } = state;
  const limits = limitsOf(rec);
  state.pageReport = (say) => say.pageReport({ ...run, bytes: run.upload.length, sha256, outcome: run.outcome(say), test: run.test(say) },
    userAgent, limits);
  show(rec);
  await out.copy(state.pageReport(state.words)).catch(() => {});
}
