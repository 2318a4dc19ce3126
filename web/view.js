// The updater's view in two steps: viewOf(state) says, as plain data, what each element shows
// (its text, whether it is hidden or disabled, its options, its value) and where the focus goes;
// apply(view, elements) writes that into the elements, looked up once. Nothing is read back from
// the page, so the view is tested without a browser.
import { canCopyReport, canSend, canTest, chosenPort, downloadOf, heldOffer, isOwners, offerOf } from './state.js';

/** @typedef {import('./state.js').State} State */
/** @typedef {import('./state.js').Port} Port */
/** @typedef {'manifest' | 'integrity' | 'refused' | 'unreadable' | 'midi' | 'port' | 'core'} FailureCode */
/**
 * What one element shows; only the fields given are written.
 * @typedef {{ text?: string, hidden?: boolean, disabled?: boolean, className?: string, value?: string | number,
 *   max?: string | number, min?: string, accept?: string, open?: boolean, options?: { list: Port[], chosen: string } }} Shown
 */
/**
 * What the updater shows, where the focus goes, where the workings (the command's messages, the
 * block map, Download and the report) sit: in their boxes, or in an owner's Details; and the
 * words its markup's own headings, labels and buttons are said in.
 * @typedef {{ show: Record<string, Shown>, focus: string, workings: 'boxes' | 'details', words: import('./words.js').Words }} View
 */

/**
 * The element `id` of `root`, which must be a `kind`.
 * @template {HTMLElement} T
 * @param {Document | ShadowRoot} root @param {string} id @param {{ new (): T }} kind
 * @returns {T}
 */
function find(root, id, kind) {
  const found = root.getElementById(id);
  if (!(found instanceof kind)) throw new Error(`the page has no ${kind.name} #${id}`);
  return found;
}

/** The updater's elements in `root`, by the names the view gives them. @param {Document | ShadowRoot} root */
export function findElements(root) {
  const any = (/** @type {string} */ id) => find(root, id, HTMLElement);
  const button = (/** @type {string} */ id) => find(root, id, HTMLButtonElement);
  const input = (/** @type {string} */ id) => find(root, id, HTMLInputElement);
  const select = (/** @type {string} */ id) => find(root, id, HTMLSelectElement);
  return {
    root, status: any('status'), convert: any('convert'), convertReading: any('convert-reading'), convertStop: button('convert-stop'),
    convertVerdict: any('convert-verdict'), convertHint: any('convert-hint'), check: any('check'),
    checkReading: any('check-reading'), checkStop: button('check-stop'), checkVerdict: any('check-verdict'),
    checkHint: any('check-hint'), held: any('held'), versions: any('versions'), version: select('version'), notes: any('notes'),
    hexFile: input('hex-file'), messages: any('convert-messages'), map: any('convert-map'), download: button('download'),
    syxFile: input('syx-file'), checkHexFile: input('check-hex-file'), report: any('check-report'), midiStatus: any('midi-status'),
    sendSource: any('send-source'), findPorts: button('find-ports'), port: select('port'), pauseLabel: any('pause-label'),
    pause: input('pause'), sendButton: button('send-button'), cancelButton: button('cancel-button'),
    progress: find(root, 'progress', HTMLProgressElement), progressText: any('progress-text'), sendResult: any('send-result'),
    sendDetail: any('send-detail'), inputPort: select('input-port'), testButton: button('test-button'),
    copyReport: button('copy-report'), testStatus: any('test-status'), testReport: any('test-report'), pageReport: any('page-report'),
    product: any('product'), productName: any('product-name'), productVersion: any('product-version'), heldSha: any('held-sha'),
    convertWorkings: any('convert-workings'), checkWorkings: any('check-workings'), details: find(root, 'details', HTMLDetailsElement),
    help: find(root, 'help', HTMLDetailsElement), sendTitle: any('send-title'), sendInstead: any('send-instead'),
    sendDownload: button('send-download'), sendSourceLine: any('send-source-line'), pauseField: any('pause-field'),
    connect: any('connect'), sendInsteadHint: any('send-instead-hint'),
    progressSaid: any('progress-said'),
  };
}
/** @typedef {ReturnType<typeof findElements>} Elements */

/** What `sentence` says in `say`'s language; nothing for none. @param {import('./words.js').Words} say @param {import('./words.js').Said | null} sentence */
const said = (say, sentence) => (sentence ? sentence(say) : '');

/** Whether a box's answer is a good one: a conversion made, an upload valid. @param {{ outcome: string } | null} answer */
const good = (answer) => answer !== null && (answer.outcome === 'converted' || answer.outcome === 'valid');

// A page out of date shows nothing of what its boxes read, and nothing of its firmware: this is
// the state as it then shows. Its rules (offerOf, downloadOf) already offer nothing.

/** @param {State} state @returns {State} */
function seen(state) {
  if (!state.outdated) return state;
  const blank = { answer: null, ended: null, failed: false, held: null };
  return { ...state, convert: { ...state.convert, ...blank }, check: { ...state.check, ...blank },
    manifest: { ...state.manifest, trouble: null, code: '', firmwares: state.manifest.firmwares.map((f) => ({ ...f, notes: '' })) } };
}

/** What the box `name` shows while it reads and once it has answered. @param {State} state @param {'convert' | 'check'} name */
function boxView(state, name) {
  const say = state.words;
  const box = state[name];
  const { answer, reading } = box;
  const limits = /** @type {import('./state.js').Limits} */ (state.limits);
  const verdict = said(say, box.ended) || (answer === null ? '' : name === 'convert'
    ? say.convertVerdict(/** @type {any} */ (answer), limits) : say.checkVerdict(/** @type {any} */ (answer)));
  return {
    // An owner's view shows the boxes only with the tools.
    [name]: { className: state.dragging === name ? 'drop dragging' : 'drop', hidden: isOwners(state) && !state.tools },
    [`${name}Reading`]: { text: box.busy && reading.read >= 0 ? say.reading(reading.name, reading.read, reading.size) : '' },
    [`${name}Stop`]: { hidden: !box.busy },
    [`${name}Verdict`]: { text: verdict, className: box.ended || answer === null ? 'verdict' : `verdict ${good(answer) ? 'good' : 'bad'}` },
  };
}

/** The box that holds a file of the firmware list, once it has answered. @param {State} state */
function heldBox(state) {
  const { convert, check } = state;
  return convert.held && convert.answer ? convert : check.held && check.answer ? check : null;
}

/** What the page says of the firmware it holds: what went wrong with it, or what it is. @param {State} state */
function heldLine(state) {
  const say = state.words;
  if (state.manifest.trouble) return state.manifest.trouble(say);
  const box = heldBox(state);
  if (!box || !box.held) return '';
  return good(box.answer) ? say.held(box.held) : say.heldRefused(box.held.name);
}

/** The product a firmware list offers, its version and notes, and the file it holds. @param {State} state @returns {Record<string, Shown>} */
function productView(state) {
  const say = state.words;
  const { firmwares, chosen, name } = state.manifest;
  const several = firmwares.length > 1;
  const held = heldBox(state)?.held;
  return {
    product: { hidden: !isOwners(state) },
    productName: { text: name || say.TITLES.product },
    productVersion: { text: firmwares[chosen] && !several ? say.versionLine(firmwares[chosen].version) : '' },
    versions: { hidden: !several },
    version: { options: { list: firmwares.map((f, i) => ({ id: String(i), name: f.version })), chosen: String(chosen) } },
    notes: { text: firmwares[chosen]?.notes ?? '' },
    held: { text: heldLine(state) },
    heldSha: { text: held ? say.heldSha(held.name, held.sha256) : '' },
  };
}

/** @param {State} state @returns {Record<string, Shown>} */
function convertView(state) {
  const say = state.words;
  const answer = state.convert.answer;
  const download = downloadOf(state);
  return {
    ...boxView(state, 'convert'),
    convertHint: { text: answer ? say.convertHint(answer, state.convert.name) : '' },
    messages: { text: answer ? say.convertMessages(answer) : '' },
    map: { text: answer ? answer.map : '' },
    download: { disabled: download === null, text: download ? say.downloadLabel(download.name) : say.DOWNLOAD_NOTHING },
  };
}

/** @param {State} state @returns {Record<string, Shown>} */
function checkView(state) {
  const say = state.words;
  const answer = state.check.answer;
  return {
    ...boxView(state, 'check'),
    checkHint: { text: answer ? say.checkHint(answer, state.check.name) : '' },
    report: { text: answer ? answer.report : '' },
  };
}

/** Why the browser cannot send, if it cannot. @param {State} state */
const deniedLine = (state) => ({ missing: state.words.midiMissing, refused: state.words.midiRefused, '': () => '' })[state.midi.denied](state.userAgent);

/**
 * What a screen reader hears of a send: the tenth it has reached, and while it runs the time left
 * as it was when that tenth was reached.
 * @param {import('./words.js').Words} say @param {State['send']['shown']} shown @param {boolean} running
 */
function progressSaid(say, shown, running) {
  if (!shown || shown.last < 0) return '';
  const { plan, last } = shown;
  const tenth = (/** @type {number} */ i) => Math.floor((say.handed(plan, i) * 10) / plan.blocks);
  let first = last;
  while (first > 0 && tenth(first - 1) === tenth(last)) first--;
  return say.progressSaid(tenth(last), running ? say.secondsLeft(plan, first) : 0);
}

/** What an owner's view shows of sending, and what it keeps to the tools. @param {State} state @returns {Record<string, Shown>} */
function ownersSendView(state) {
  const say = state.words;
  const owner = isOwners(state);
  const offer = offerOf(state);
  const held = heldOffer(state);
  const download = downloadOf(state);
  const product = state.manifest.name;
  const missing = owner && state.midi.denied === 'missing';
  const label = !owner ? say.SEND : held ? say.updateLabel(product, held.version) : offer ? say.sendLabel(offer.name)
    : product ? say.updateLabel(product, '') : say.SEND;
  return {
    sendTitle: { text: owner ? say.TITLES.update : say.TITLES.send },
    sendButton: { disabled: !canSend(state), text: label },
    sendSourceLine: { hidden: owner && !state.tools },
    pauseField: { hidden: owner && !state.tools },
    // Where the browser cannot send, the owner downloads the upload on offer instead; with no Web
    // MIDI at all, nothing of Connect is shown (why it cannot send already names the SysEx tool).
    sendInstead: { hidden: !owner || !state.midi.denied || download === null },
    sendInsteadHint: { hidden: state.midi.denied === 'missing' },
    connect: { hidden: missing },
    sendDownload: { text: download ? say.downloadLabel(download.name) : say.DOWNLOAD_NOTHING },
    details: { hidden: !owner, open: state.open.details },
    help: { open: !owner || state.open.help, className: owner ? '' : 'plain', hidden: missing },
  };
}

/** @param {State} state @returns {Record<string, Shown>} */
function sendView(state) {
  const say = state.words;
  const { midi, sending, send, test } = state;
  const limits = /** @type {import('./state.js').Limits} */ (state.limits);
  const denied = deniedLine(state);
  const offer = offerOf(state);
  const { shown } = send;
  return {
    midiStatus: { text: denied || (midi.access ? (midi.ports.outputs.length ? say.MIDI_READY : say.MIDI_NO_PORT) : '') },
    sendSource: { text: sending ? say.offer({ ...sending, how: 'being sent' }) : offer ? say.offer(offer) : say.NOTHING_TO_SEND },
    // With no Web MIDI at all, pressing it could only do nothing.
    findPorts: { disabled: midi.denied === 'missing' },
    port: { options: { list: midi.ports.outputs, chosen: chosenPort(midi.ports.outputs, midi.output) } },
    inputPort: { options: { list: midi.ports.inputs, chosen: chosenPort(midi.ports.inputs, midi.input) } },
    pauseLabel: { text: say.pauseLabel(limits.pause_max_ms) },
    pause: { min: '0', max: String(limits.pause_max_ms), value: state.pause },
    cancelButton: { disabled: sending === null },
    // An owner sees the bar once something is sent.
    progress: { hidden: isOwners(state) && !shown, max: shown ? shown.plan.blocks : 1, value: shown ? say.handed(shown.plan, shown.last) : 0 },
    progressText: { text: shown && shown.last >= 0 ? say.progress(shown.plan, shown.last, sending !== null) : '' },
    progressSaid: { text: progressSaid(say, shown, sending !== null) },
    sendResult: { text: said(say, send.result) },
    sendDetail: { text: send.detail },
    testButton: { disabled: !canTest(state) },
    copyReport: { hidden: !canCopyReport(state) },
    testStatus: { text: said(say, test.status) },
    testReport: { text: test.reports.map((r) => r(say)).join('') },
    pageReport: { text: said(say, state.pageReport) },
    ...ownersSendView(state),
  };
}

/**
 * What the updater shows in `state`, and where the focus goes. Until the core has answered, only
 * the status line is said: the page's own line (which also speaks where no script runs) stays.
 * @param {State} state @returns {View}
 */
export function viewOf(state) {
  const say = state.words;
  const line = said(say, state.failure) || (state.outdated ? say.OUTDATED : '') || said(say, state.notice);
  const status = { ...(line ? { text: line } : {}), hidden: !line && state.limits !== null };
  const workings = isOwners(state) ? 'details' : 'boxes';
  // Before the core answers, only the layout: an owner never sees the toolbox meanwhile.
  const owner = isOwners(state) && !state.tools;
  if (!state.limits) {
    return { show: { status, convert: { hidden: owner }, check: { hidden: owner }, ...productView(state), ...ownersSendView(state) }, focus: '',
      workings, words: say };
  }
  const { firmware_types: firmwares, upload_types: uploads } = state.limits;
  const shown = seen(state);
  return {
    show: {
      status, hexFile: { accept: firmwares }, checkHexFile: { accept: firmwares }, syxFile: { accept: uploads },
      ...productView(shown), ...convertView(shown), ...checkView(shown), ...sendView(shown),
    },
    focus: state.focus,
    workings,
    words: say,
  };
}

/**
 * Each failure the updater shows, by where it shows, with its code: what refused a file or could
 * not read it, what went wrong with the firmware list, with MIDI, with the core, or with a send or
 * a test; an empty message where there is none. The host page is told of each as it appears.
 * @param {State} state
 * @returns {[string, FailureCode, string][]}
 */
export function failuresOf(state) {
  const say = state.words;
  const box = (/** @type {'convert' | 'check'} */ name) => {
    const b = state[name];
    const a = state.outdated ? null : b.answer;
    /** @type {[FailureCode, string]} */
    const none = ['refused', ''];
    if (b.failed) return /** @type {[FailureCode, string]} */ (['unreadable', said(say, b.ended)]);
    if (!a || good(a)) return none;
    const message = name === 'check' ? say.checkVerdict(/** @type {any} */ (a)) : say.convertVerdict(/** @type {any} */ (a), /** @type {any} */ (state.limits));
    return /** @type {[FailureCode, string]} */ ([a.outcome === 'unreadable' ? 'unreadable' : 'refused', message]);
  };
  const { manifest, send, test } = state;
  const denied = deniedLine(state);
  return [
    ['status', 'core', said(say, state.failure)], ['convert', ...box('convert')], ['check', ...box('check')],
    ['held', manifest.code || 'manifest', said(say, manifest.trouble)], ['midi', 'midi', denied],
    ['send', send.code || 'port', send.code ? said(say, send.result) : ''], ['test', test.code || 'port', test.code ? said(say, test.status) : ''],
  ];
}

/** Sets `text` where it differs, so that a render that changes nothing moves nothing. @param {HTMLElement} e @param {string} text */
function put(e, text) {
  if (e.textContent !== text) e.textContent = text;
}

// The options a select was last given, so that it is filled anew only when they change; and the
// words the markup was last said in.
const filled = new WeakMap();
const spoken = new WeakMap();

/**
 * Says the markup's own words (headings, labels, buttons, what they explain) in `say`'s language.
 * @param {Document | ShadowRoot} root @param {import('./words.js').Words} say
 */
function sayMarkup(root, say) {
  // Screen readers and search read the element in its own language, whatever the page's.
  for (const child of root.children) child.setAttribute('lang', say.lang);
  for (const e of root.querySelectorAll('[data-w]')) put(/** @type {HTMLElement} */ (e), say.t(/** @type {any} */ (e.getAttribute('data-w'))));
  for (const e of root.querySelectorAll('[data-w-label]')) e.setAttribute('aria-label', say.t(/** @type {any} */ (e.getAttribute('data-w-label'))));
}
/** @param {HTMLSelectElement} select @param {{ list: Port[], chosen: string }} options */
function fillOptions(select, { list, chosen }) {
  const key = JSON.stringify(list);
  if (filled.get(select) !== key) {
    select.replaceChildren(...list.map((p) => new Option(p.name, p.id)));
    filled.set(select, key);
  }
  select.value = chosen;
  select.disabled = list.length === 0;
}

/** Writes `view` into the elements `el`, then moves the focus where it asks. @param {View} view @param {Elements} el */
export function apply(view, el) {
  const elements = /** @type {Record<string, any>} */ (el);
  if (spoken.get(el.root) !== view.words) {
    sayMarkup(el.root, view.words);
    spoken.set(el.root, view.words);
  }
  for (const [name, shown] of Object.entries(view.show)) {
    const e = elements[name];
    for (const [field, value] of Object.entries(shown)) {
      if (field === 'text') put(e, /** @type {string} */ (value));
      else if (field === 'options') fillOptions(e, /** @type {any} */ (value));
      else if (e[field] !== value) e[field] = value;
    }
  }
  const [convertHome, checkHome] = view.workings === 'details' ? [el.details, el.details] : [el.convert, el.check];
  if (el.convertWorkings.parentNode !== convertHome) {
    convertHome.append(el.convertWorkings);
    checkHome.append(el.checkWorkings);
  }
  if (view.focus) elements[view.focus]?.focus();
}
