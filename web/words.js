// The page's own words: every sentence, heading, label and button it shows, by key, in English
// (EN), and the rules that pick a sentence for what the core answered (wordsIn). Each other
// language has a module of its own beside this one (words-de.js, words-fr.js, ...) with exactly
// these keys; a maker's `words` file may reword any of them. What the programs print (their
// messages, block map and report) comes from the core as it is, in no language but theirs.
// A sentence is a template: {name} takes a value, numbers in the language's own way; one that
// counts has a form for each of the language's plural categories, chosen by {count}.

/** @typedef {import('./boundary.js').Result<'convert_end'>} Converted */
/** @typedef {import('./boundary.js').Result<'check_end'>} Checked */
/** @typedef {import('./boundary.js').Result<'loop'>} Loop */
/** @typedef {import('./boundary.js').Result<'limits'>} Limits */
/** @typedef {import('./boundary.js').Result<'plan'>} Plan */
/** @typedef {string | Partial<Record<Intl.LDMLPluralRule, string>>} Template */
/** @typedef {Record<string, Template>} Dictionary */

/** The languages the updater speaks; English first, the one it falls back to. */
export const LANGUAGES = ['en', 'de', 'fr', 'es', 'it', 'ja'];

/** A language tag's language, without its region or script: de-AT is de. @param {string} tag */
const languageOf = (tag) => tag.trim().toLowerCase().split(/[-_]/)[0];

/**
 * The language the updater speaks: the one `declared` (the element's own lang, or the nearest
 * above it) if it is offered, else the first of the browser's languages that is, else English.
 * With a maker's own words, the declared language is spoken whatever it is.
 * @param {string} declared @param {readonly string[]} browser @param {boolean} ownWords
 */
export function chooseLanguage(declared, browser, ownWords = false) {
  const own = languageOf(declared);
  if (own && (ownWords || LANGUAGES.includes(own))) return own;
  return browser.map(languageOf).find((l) => LANGUAGES.includes(l)) ?? 'en';
}

/**
 * A maker's words file as read (parsed JSON): the sentences it gives, each a text or a text for
 * each plural category; null where it is no such thing.
 * @param {unknown} json @returns {Dictionary | null}
 */
export function readWords(json) {
  if (typeof json !== 'object' || json === null || Array.isArray(json)) return null;
  const isText = (/** @type {unknown} */ v) => typeof v === 'string';
  const ok = Object.values(json).every((v) => isText(v) || (typeof v === 'object' && v !== null && Object.values(v).every(isText)));
  return ok ? /** @type {Dictionary} */ (json) : null;
}

export const EN = {
  // The markup's own: headings, labels, buttons and what they explain.
  titleProduct: 'Firmware update',
  titleConvert: '1. Convert a firmware',
  titleCheck: '2. Check an upload',
  titleSend: '3. Send to the device',
  titleUpdate: 'Connect and update',
  titleDetails: 'Details',
  titleHelp: 'Trouble sending? Test the MIDI interface',
  titleTest: 'Test the interface first',
  labelVersion: 'Firmware version',
  labelHexFile: 'Firmware HEX file (choose it, or drop it on this box)',
  labelSyxFile: 'Upload file (.syx; choose it, or drop it with its firmware on this box)',
  labelCheckHexFile: 'Its firmware (.hex, optional)',
  labelPort: 'MIDI output',
  labelInputPort: "MIDI input (the same interface's input)",
  labelMessages: 'Messages, as the ferrolet command prints them',
  labelMap: 'Block map',
  labelReport: 'Report, as ferrolet-check prints it',
  labelTestReport: 'What came back in the interface test',
  labelPageReport: 'Report of the last send or test',
  toSend: 'To send:',
  stop: 'Stop',
  findPorts: 'Find MIDI ports',
  send: 'Send',
  cancel: 'Cancel',
  testInterface: 'Test the interface',
  copyReport: 'Copy report',
  testExplained: "Cable the interface's MIDI OUT to its own MIDI IN, choose that input, and test: the frames go out and " +
    'must come back unchanged. If they do not, the test looks for a longer pause that works and sets it for Send.',
  sendWithTool: 'To update without Web MIDI, download the upload and send the .syx file to the device with a SysEx tool.',
  downloadNothing: 'Download the upload',
  download: 'Download {name}',
  updateTo: 'Update the {product} to {version}',
  update: 'Update the {product}',
  sendFile: 'Send {name}',
  version: 'Firmware {version}',
  // Why the page cannot work.
  failureFile: 'This page was opened from a file, and browsers do not run it from there. Open it through a web server ' +
    "instead: run bash scripts/web.sh and visit http://127.0.0.1:8000, or copy the page's files to any static web host.",
  failureLoad: 'The converter could not be loaded, so this page cannot convert, check or send. Reload the page; if that ' +
    'does not help, the page is incomplete on this server (its ferrolet.wasm must be served too, as application/wasm).',
  failureCrash: 'The converter stopped with an error, so this file was not handled. Reload the page and try again. The error: {error}',
  wordsUnusable: 'The words file {url} could not be read, so the updater speaks its own words.',
  // Verdicts and hints.
  converted: { one: 'Converted: {count} data block, {bytes} bytes, ready to download or send.',
    other: 'Converted: {count} data blocks, {bytes} bytes, ready to download or send.' },
  badName: 'Refused: the file name needs a three-character extension, like firmware.hex.',
  unreadable: 'Refused: the file could not be read. Choose it again; if it lies on a removable drive or a network ' +
    'folder, copy it to this computer first.',
  lowestNotZero: "Refused: the firmware's data do not start at address 0.",
  readErrors: 'Refused: the HEX file has errors; the messages below name each one.',
  beyondMemory: 'Refused: the firmware does not fit into the {kb} KB of program memory.',
  nothingBuilt: 'Refused: no upload could be built.',
  hexEmpty: "{name} is empty: choose the firmware's HEX file (.hex).",
  hexIsUpload: '{name} is an upload (.syx), not a HEX file: check it in box 2 and send it from there.',
  hexIsOther: "{name} does not look like a HEX file (its records would start with ':'): choose the firmware's .hex file.",
  moreFaults: '... and {count} more',
  notAnUpload: 'Not an upload: this is a HEX file.',
  validWithFirmware: 'Valid: the upload is whole and carries exactly this firmware.',
  valid: 'Valid: every frame, CRC and block number is right.',
  invalidWithFirmware: 'Not this firmware, or a broken upload: see the report.',
  invalid: 'Invalid: the upload is broken; do not send it.',
  syxEmpty: '{name} is empty: choose an upload file (.syx).',
  syxIsHex: '{name} is a HEX file, not an upload: convert it in box 1, then download or send the upload from there.',
  // What Send offers, and the firmware the page holds.
  nothingToSend: 'convert a firmware or check an upload first.',
  offerConverted: '{name} (converted, {bytes} bytes)',
  offerChecked: '{name} (checked, {bytes} bytes)',
  offerBeingSent: '{name} (being sent, {bytes} bytes)',
  heldPublished: '{name} matches the SHA-256 its maker published.',
  heldFirmware: 'This page holds the firmware {name}.',
  heldUpload: 'This page holds the upload {name}.',
  keptFirmware: '{line} It was kept from your last visit: the network cannot be reached now, so a newer firmware may be published since.',
  keptUpload: '{line} It was kept from your last visit: the network cannot be reached now, so a newer upload may be published since.',
  heldSha: 'SHA-256 of {name}: {sha256}',
  heldRefusedHex: "The file {name} published here cannot be sent: the converter refused it (Details says why). Tell the site's maker.",
  heldRefusedSyx: "The file {name} published here cannot be sent: the check refused it (Details says why). Tell the site's maker.",
  heldMismatch: "The firmware {name} is not the one this page's firmware list names: its SHA-256 is {got}, the list gives " +
    '{wanted}. The site may be copied only in part, or the file kept from an older version, so nothing is offered. Reload ' +
    "the page; if this stays, tell the site's maker, or choose the firmware's file yourself.",
  listUnusable: "The firmware list {url} {what}, so this page offers no firmware of its own. Choose the firmware's file " +
    "yourself, or tell the site's maker.",
  listNetwork: 'could not be fetched: the network cannot be reached',
  listStatus: 'could not be fetched: the server answered {status}',
  listNotJson: 'is not JSON',
  listNotObject: 'is not a JSON object',
  listMissing: 'has no "{at}"',
  listWrong: 'has a "{at}" that is not {want}',
  wantObject: 'an object',
  wantText: 'a text',
  wantList: 'a list of at least one firmware',
  wantSha256: '64 lowercase hex digits',
  heldMissingNetwork: 'This page holds the firmware {name}, but it could not be fetched: the network cannot be reached. ' +
    "Reload the page when it can, or choose the firmware's file yourself.",
  heldMissingStatus: 'This page holds the firmware {name}, but it could not be fetched: the server answered {status}. The ' +
    "site may be copied only in part. Reload the page; if this stays, tell the site's maker, or choose the firmware's file yourself.",
  outdated: 'A newer version of this page is published here (a new firmware, or a new release of ferrolet), so this one ' +
    'offers nothing more to download or send. Reload the page to use the new one.',
  // Reading.
  reading: 'Reading {name}: {read} of {size} bytes',
  readingStopped: 'Stopped reading {name}. Choose the file again to start over.',
  readingStalled: 'Reading {name} stopped making progress, so it was ended. Choose the file again to try again; if it ' +
    'lies on a removable drive or a network folder, copy it to this computer first.',
  // MIDI and sending.
  pauseLabel: 'Extra pause between frames, in milliseconds (0 to {max}; more for slow receivers)',
  midiMissingSafari: 'Safari has no Web MIDI, so this page cannot send from it. Convert and download still work: send ' +
    'the .syx file with a SysEx tool, or open this page in Chrome, Edge or Firefox.',
  midiMissing: 'This browser cannot send MIDI (it has no Web MIDI). Convert and download still work: send the .syx file ' +
    'with a SysEx tool, or open this page in a browser with Web MIDI.',
  midiRefusedFirefox: 'Firefox did not allow MIDI for this page, so it cannot send. Press Find MIDI ports again and ' +
    'allow it when Firefox asks (Firefox adds a small site permission add-on for it), or allow MIDI for this site in ' +
    'Settings, Privacy & Security, Permissions. Convert and download still work.',
  midiRefused: 'MIDI access with SysEx was not allowed, so the page cannot send. Convert and download still work; allow ' +
    'MIDI for this page in the browser settings to send from here.',
  midiReady: 'MIDI is ready. Choose the port the device is connected to.',
  midiNoPort: 'MIDI is ready, but no output port is connected. Connect the interface; it appears here.',
  progress: 'block {block} of {blocks}',
  progressLeft: 'block {block} of {blocks}, about {seconds} s left',
  progressSaid: '{percent} % sent.',
  progressSaidLeft: '{percent} % sent, about {seconds} s left.',
  sendCancelled: 'Cancelled after block {block} of {blocks}; send the whole upload again.',
  portLostAtOnce: 'The MIDI port was lost before anything was sent: nothing reached the device. Connect the interface ' +
    'again, then press Send again.',
  portLost: 'The MIDI port was lost after block {block} of {blocks}: the device now holds a partial upload. Connect the ' +
    'interface again, then send the whole upload again.',
  portUnavailable: 'The MIDI port {port} could not be opened: another program may be using it, or it is not available. ' +
    'Close the other program (a music or SysEx program, say), then press Send again. Nothing was sent.',
  portGone: 'The MIDI port {port} is no longer there, so nothing was sent. Connect the interface again and choose its ' +
    'port, then press Send or Test the interface again.',
  portGoneUnnamed: 'The MIDI port chosen is no longer there, so nothing was sent. Connect the interface again and choose ' +
    'its port, then press Send or Test the interface again.',
  sendInterrupted: 'The last send of {name} was cut off after block {block} of {blocks} when the page was closed or ' +
    'reloaded: the device holds a partial upload. Send the whole upload again.',
  sendDone: { one: 'Sent {name}: {count} data block, {bytes} bytes, to {port} in {seconds} s, paced at DIN MIDI speed ' +
    '({rate} bytes/s) with {pause} ms extra between frames.',
  other: 'Sent {name}: {count} data blocks, {bytes} bytes, to {port} in {seconds} s, paced at DIN MIDI speed ' +
    '({rate} bytes/s) with {pause} ms extra between frames.' },
  updated: 'Done: the {product} was sent firmware {version} ({name}), the whole upload in {seconds} s.',
  // The interface test and its report.
  testRunning: 'Testing the interface with {pause} ms extra between frames: the frames go out of the output and should ' +
    'come back on the input.',
  testCancelled: 'Test cancelled at {pause} ms extra between frames after block {block}.',
  framePreamble: 'the preamble',
  frameHeader: 'the header block',
  frameData: 'data block {block}',
  loopRun: 'At {pause} ms extra between frames: {intact} of {frames} frames came back intact, {lost} lost, {changed} changed.',
  loopByte: 'First change: {frame}, byte {at}: sent 0x{sent}, came back 0x{got}.',
  loopLength: 'First change: {frame} came back {at} bytes long.',
  loopTime: 'It took {took} s; a DIN MIDI line needs {line} s for these frames.',
  loopStrays: 'Ignored {count} messages that were not sent: {clock} MIDI clock, {sensing} active sensing, {sysex} SysEx of ' +
    'another program, {other} other. Traffic like this during an upload can itself break it: stop the programs and ' +
    'devices that send it.',
  loopCarries: 'The interface carries this upload with the extra pause Send uses ({pause} ms).',
  loopFound: 'The interface lost or changed frames with shorter pauses; with {pause} ms extra between frames it carried ' +
    'the upload twice in a row, so Send now uses {pause} ms.',
  loopGaveUp: 'This interface cannot carry this upload: frames were lost or changed even with {longest} ms extra between ' +
    'frames. Try another cable or another USB port, or a powered USB hub, and test again.',
  reportTitle: 'ferrolet {version} web page',
  reportBrowser: 'Browser: {agent}',
  reportOutput: 'MIDI output: {port}',
  reportInput: 'MIDI input: {port}',
  reportNoInput: 'none',
  reportUpload: 'Upload: {name}, {bytes} bytes, {blocks} data blocks, SHA-256 {sha256}',
  reportPacing: 'Pacing: {pause} ms extra between frames at DIN MIDI speed ({rate} bytes/s)',
  reportOutcome: 'Outcome: {outcome}',
};
/** @typedef {keyof typeof EN} Key */

/** Blocks handed over once plan step `i` is. @param {Plan} plan @param {number} i */
export const handed = (plan, i) => Math.max(0, plan.block[Math.max(0, i)]);
/**
 * Whole seconds until the line has carried the last message, once plan step `i` is handed over:
 * the plan's own schedule, which is exact at DIN pacing. @param {Plan} plan @param {number} i
 */
export const secondsLeft = (plan, i) => Math.max(0, Math.ceil((plan.end_us[plan.steps - 1] - plan.at_us[Math.max(0, i)]) / 1e6));

/** Which browser a user agent names, where its MIDI needs its own words. @param {string} userAgent */
function browserOf(userAgent) {
  if (userAgent.includes('Firefox/')) return 'firefox';
  const chromium = userAgent.includes('Chrome/') || userAgent.includes('Chromium/');
  return !chromium && userAgent.includes('Safari/') ? 'safari' : 'other';
}

/** What the interface test sends where nothing is on offer. */
export const TEST_PATTERN_NAME = 'test-pattern.syx';

/** A byte as two upper-case hex digits. @param {number} byte */
const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, '0');

/**
 * `template` with each {name} replaced by `values[name]`, numbers written as `lang` writes them;
 * a template with plural forms takes the one of `lang`'s category for `values.count`.
 * @param {Template} template @param {Record<string, string | number>} values @param {string} lang
 */
export function render(template, values, lang) {
  const form = typeof template === 'string' ? template
    : template[new Intl.PluralRules(lang).select(Number(values.count))] ?? template.other ?? '';
  const numbers = new Intl.NumberFormat(lang);
  return form.replace(/\{(\w+)\}/g, (whole, name) => {
    const value = values[name];
    return value === undefined ? whole : typeof value === 'number' ? numbers.format(value) : value;
  });
}

/**
 * The page's sentences in the language `lang` whose words are `dict` (a key it lacks is said in
 * English): each a function of what it tells, as the view and the controller ask for it.
 * @param {Partial<Dictionary>} dict @param {string} lang
 */
export function wordsIn(dict, lang) {
  /** @param {Key} key @param {Record<string, string | number>} [values] */
  const t = (key, values = {}) => render(dict[key] ?? EN[key], values, lang);
  const seconds = (/** @type {number} */ us) => new Intl.NumberFormat(lang, { minimumFractionDigits: 2, maximumFractionDigits: 2 })
    .format(Math.floor((Math.trunc(us) + 5000) / 10000) / 100);
  const frameName = (/** @type {number} */ block) => (block < 0 ? t('framePreamble') : block === 0 ? t('frameHeader') : t('frameData', { block }));
  /** @param {Plan} plan @param {number} i */
  const at = (plan, i) => ({ block: handed(plan, i), blocks: plan.blocks });
  return {
    lang, t, handed, secondsLeft, seconds,
    /** A whole number with its thousands separated as the language does: 3,125. @param {number} n */
    grouped: (n) => new Intl.NumberFormat(lang).format(Math.trunc(n)),
    FAILURES: { file: t('failureFile'), load: t('failureLoad'), crash: (/** @type {string} */ error) => t('failureCrash', { error }) },
    TITLES: { product: t('titleProduct'), send: t('titleSend'), update: t('titleUpdate'), details: t('titleDetails'), help: t('titleHelp') },
    SEND: t('send'), SEND_WITH_TOOL: t('sendWithTool'), DOWNLOAD_NOTHING: t('downloadNothing'), NOTHING_TO_SEND: t('nothingToSend'),
    OUTDATED: t('outdated'), MIDI_READY: t('midiReady'), MIDI_NO_PORT: t('midiNoPort'), TEST_PATTERN_NAME,
    /** The one-sentence verdict on a conversion. @param {Converted} c @param {Limits} limits */
    convertVerdict: (c, limits) => (c.outcome === 'converted' ? t('converted', { count: c.blocks, bytes: c.upload.length })
      : t(/** @type {const} */ ({ bad_name: 'badName', unreadable: 'unreadable', lowest_not_zero: 'lowestNotZero', read_errors: 'readErrors',
        beyond_memory: 'beyondMemory', nothing_built: 'nothingBuilt' })[c.outcome], { kb: limits.memory_kb })),
    /** For a firmware `name` whose read was refused, what is wrong with it and which box takes it. @param {Converted} c @param {string} name */
    convertHint: (c, name) => {
      const hint = /** @type {Record<string, Key>} */ ({ empty: 'hexEmpty', upload: 'hexIsUpload', other: 'hexIsOther' })[c.kind];
      return ['lowest_not_zero', 'read_errors', 'beyond_memory', 'nothing_built'].includes(c.outcome) && hint ? t(hint, { name }) : '';
    },
    /** What the command said, as the page shows it: from after its empty first line, the faults beyond the shown ones counted. @param {Converted} c */
    // Its count is the program's, as the program writes numbers.
    convertMessages: (c) => (c.messages + (c.more_faults > 0 ? `${t('moreFaults', { count: String(c.more_faults) })}\n` : '') + c.closing).replace(/^\n/, ''),
    /** The one-sentence verdict on a check. @param {Checked} c */
    checkVerdict: (c) => (c.outcome === 'unreadable' ? t('unreadable') : c.outcome === 'invalid' && c.kind === 'hex_text' ? t('notAnUpload')
      : c.outcome === 'valid' ? t(c.with_firmware ? 'validWithFirmware' : 'valid') : t(c.with_firmware ? 'invalidWithFirmware' : 'invalid')),
    /** For an upload `name` checked invalid, what is wrong with it and which box takes it. @param {Checked} c @param {string} name */
    checkHint: (c, name) => (c.outcome !== 'invalid' ? '' : c.kind === 'empty' ? t('syxEmpty', { name })
      : c.kind === 'hex_text' ? t('syxIsHex', { name }) : ''),
    /** The owner's Send: the product brought to `version`, or (with no version) only named. @param {string} product @param {string} version */
    updateLabel: (product, version) => (version ? t('updateTo', { product, version }) : t('update', { product })),
    /** @param {string} name */
    sendLabel: (name) => t('sendFile', { name }),
    /** @param {string} version */
    versionLine: (version) => t('version', { version }),
    /** @param {string} name */
    downloadLabel: (name) => t('download', { name }),
    /** What Send sends. @param {{ name: string, bytes: Uint8Array, how: 'converted' | 'checked' | 'being sent' }} o */
    offer: (o) => t(/** @type {const} */ ({ converted: 'offerConverted', checked: 'offerChecked', 'being sent': 'offerBeingSent' })[o.how],
      { name: o.name, bytes: o.bytes.length }),
    /** In one line, the file of the list the page holds. @param {{ name: string, published: boolean, kept: boolean, upload?: boolean }} h */
    held: (h) => {
      const line = t(h.published ? 'heldPublished' : h.upload ? 'heldUpload' : 'heldFirmware', { name: h.name });
      return h.kept ? t(h.upload ? 'keptUpload' : 'keptFirmware', { line }) : line;
    },
    /** @param {string} name @param {string} sha256 */
    heldSha: (name, sha256) => t('heldSha', { name, sha256 }),
    /** A file of the list that the converter (or the check) refused. @param {string} name */
    heldRefused: (name) => t(name.endsWith('.syx') ? 'heldRefusedSyx' : 'heldRefusedHex', { name }),
    /** @param {string} name @param {string} wanted @param {string} got */
    heldMismatch: (name, wanted, got) => t('heldMismatch', { name, wanted, got }),
    /**
     * A firmware list that cannot be used: `why` is the HTTP status it was refused with, 'json' where
     * it is no JSON, or its first problem (web/manifest.js).
     * @param {string} url @param {number | 'network' | 'json' | import('./manifest.js').Problem} why
     */
    manifestUnusable: (url, why) => {
      const wants = /** @type {const} */ ({ object: 'wantObject', text: 'wantText', list: 'wantList', sha256: 'wantSha256' });
      const what = why === 'network' ? t('listNetwork') : typeof why === 'number' ? t('listStatus', { status: String(why) })
        : why === 'json' ? t('listNotJson') : why.at === '' ? t('listNotObject')
          : why.missing ? t('listMissing', { at: why.at }) : t('listWrong', { at: why.at, want: t(wants[why.want]) });
      return t('listUnusable', { url, what });
    },
    /** @param {string} name @param {number | 'network'} why */
    heldMissing: (name, why) => (why === 'network' ? t('heldMissingNetwork', { name }) : t('heldMissingStatus', { name, status: String(why) })),
    /** @param {string} name @param {number} read @param {number} size */
    reading: (name, read, size) => t('reading', { name, read, size }),
    /** @param {string} name */
    readingStopped: (name) => t('readingStopped', { name }),
    /** @param {string} name */
    readingStalled: (name) => t('readingStalled', { name }),
    /** @param {number} max */
    pauseLabel: (max) => t('pauseLabel', { max }),
    /** @param {string} userAgent */
    midiMissing: (userAgent) => t(browserOf(userAgent) === 'safari' ? 'midiMissingSafari' : 'midiMissing'),
    /** @param {string} userAgent */
    midiRefused: (userAgent) => t(browserOf(userAgent) === 'firefox' ? 'midiRefusedFirefox' : 'midiRefused'),
    /** How far a send has come; with the time left while it runs. @param {Plan} plan @param {number} i @param {boolean} running */
    progress: (plan, i, running = true) => {
      const seconds = secondsLeft(plan, i);
      return running && seconds > 0 ? t('progressLeft', { ...at(plan, i), seconds }) : t('progress', at(plan, i));
    },
    /** What a screen reader hears of a send at `tenth` tenths, `seconds` before its end. @param {number} tenth @param {number} seconds */
    progressSaid: (tenth, seconds) => t(seconds > 0 ? 'progressSaidLeft' : 'progressSaid', { percent: tenth * 10, seconds }),
    /** @param {Plan} plan @param {number} last */
    sendCancelled: (plan, last) => t('sendCancelled', at(plan, last)),
    /** A port lost mid-send; nothing reached the device if not one message was handed over. @param {Plan} plan @param {number} last */
    portLost: (plan, last) => (last < 0 ? t('portLostAtOnce') : t('portLost', at(plan, last))),
    /** @param {string} port */
    portUnavailable: (port) => t('portUnavailable', { port }),
    /** @param {string} port */
    portGone: (port) => (port ? t('portGone', { port }) : t('portGoneUnnamed')),
    /** A send of `name` cut off after `block` of `blocks`. @param {string} name @param {number} block @param {number} blocks */
    sendInterrupted: (name, block, blocks) => t('sendInterrupted', { name, block, blocks }),
    /** @param {string} name @param {number} bytes @param {string} port @param {Plan} plan @param {Limits} limits */
    sendDone: (name, bytes, port, plan, limits) => t('sendDone', { name, count: plan.blocks, bytes, port,
      seconds: seconds(plan.end_us[plan.steps - 1]), rate: limits.din_bytes_per_second, pause: plan.pause_ms }),
    /** What an owner's update did. @param {string} product @param {string} version @param {string} name @param {Plan} plan */
    updated: (product, version, name, plan) => t('updated', { product, version, name, seconds: seconds(plan.end_us[plan.steps - 1]) }),
    /** @param {number} pause */
    testRunning: (pause) => t('testRunning', { pause }),
    /** @param {number} pause @param {Plan} plan @param {number} last */
    testCancelled: (pause, plan, last) => t('testCancelled', { pause, block: handed(plan, last) }),
    /** What one run of the interface test at `pause` found. @param {Loop} r @param {number} pause */
    loopReport: (r, pause) => {
      const frame = frameName(r.changed_block);
      const strays = r.clock + r.sensing + r.sysex + r.other;
      return [t('loopRun', { pause, intact: r.intact, frames: r.frames, lost: r.lost, changed: r.changed }),
        r.first_change === 'byte' ? t('loopByte', { frame, at: r.changed_at, sent: hex(r.sent_byte), got: hex(r.got_byte) }) : '',
        r.first_change === 'length' ? t('loopLength', { frame, at: r.changed_at }) : '',
        t('loopTime', { took: seconds(r.took_ms * 1000), line: seconds(r.line_ms * 1000) }),
        strays > 0 ? t('loopStrays', { count: strays, clock: r.clock, sensing: r.sensing, sysex: r.sysex, other: r.other }) : '',
      ].filter(Boolean).map((line) => `${line}\n`).join('');
    },
    /** The verdict once the search for a pause is over, at the pause of its last run. @param {Loop} r @param {number} pause @param {Limits} limits */
    loopVerdict: (r, pause, limits) => (r.step === 'carries' ? t('loopCarries', { pause }) : r.step === 'found' ? t('loopFound', { pause })
      : t('loopGaveUp', { longest: limits.longest_test_pause_ms })),
    /**
     * The plain-text report of a send or a test, made only of what the page showed.
     * @param {{ output: string, input: string, name: string, bytes: number, blocks: number, sha256: string, pause: number,
     *   outcome: string, test: string }} run
     * @param {string} userAgent @param {Limits} limits
     */
    pageReport: (run, userAgent, limits) => [t('reportTitle', { version: limits.version }), t('reportBrowser', { agent: userAgent }),
      t('reportOutput', { port: run.output }), t('reportInput', { port: run.input || t('reportNoInput') }),
      t('reportUpload', { name: run.name, bytes: run.bytes, blocks: run.blocks, sha256: run.sha256 }),
      t('reportPacing', { pause: run.pause, rate: limits.din_bytes_per_second }), t('reportOutcome', { outcome: run.outcome }), run.test].join('\n'),
  };
}
/** @typedef {ReturnType<typeof wordsIn>} Words */
/** A sentence kept until it is shown, said in the language of the moment. @typedef {(say: Words) => string} Said */

/** The page's sentences in English. */
export const en = wordsIn(EN, 'en');
