// The page's rules without a browser: its sentences over the core's data, what Send offers and
// which answers a box still takes, the guarded storage, the checked boundary and the core's
// client (with a worker that answers as the test says). Sentences are written out here.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { CALLS, orderedArgs, readResult } from '../../web/boundary.js';
import { coreActions } from '../../web/core-actions.js';
import { startCore } from '../../web/core.js';
import { fileName, firstOffered, isUpload, matches, readManifest } from '../../web/manifest.js';
import {
  canCopyReport, canSend, canTest, choose, chosenPort, current, downloadOf, guardedStorage, newState, offerOf, withinPauseLimits,
} from '../../web/state.js';
import { failuresOf, viewOf } from '../../web/view.js';
import { chooseLanguage, en as say, EN, LANGUAGES, render, wordsIn } from '../../web/words.js';

const limits = {
  version: '1.00', upload_start: 32769, pause_max_ms: 1000, firmware_types: '.hex', upload_types: '.syx', memory_kb: 16,
  shown_faults: 1000, din_bytes_per_second: 3125, longest_test_pause_ms: 1000,
};
const bytes = (n) => new Uint8Array(n);
const converted = (over = {}) => ({
  outcome: 'converted', messages: '', more_faults: 0, closing: '\nread 1 charactes\n', kind: 'hex_text', blocks: 3,
  upload: bytes(555), upload_name: 'blink.syx', map: '', ...over,
});
const checked = (over = {}) => ({ outcome: 'valid', with_firmware: false, kind: 'upload', report: '', upload: bytes(555), ...over });
const plan = (over = {}) => ({ steps: 5, offset: [], length: [], at_us: [], end_us: [0, 0, 0, 0, 177600], block: [-1, 0, 1, 2, 3], blocks: 3, pause_ms: 0, ...over });
const loop = (over = {}) => ({
  frames: 5, intact: 5, lost: 0, changed: 0, first_change: 'none', changed_block: 0, changed_at: 0, sent_byte: -1, got_byte: -1,
  took_ms: 180.4, line_ms: 177.6, clock: 0, sensing: 0, sysex: 0, other: 0, step: 'carries', pause_ms: 0, tried: -1, passes: 0, ...over,
});

describe('sentences', () => {
  test('numbers as the page shows them', () => {
    const rows = [
      [say.grouped(0), '0'], [say.grouped(999), '999'], [say.grouped(1000), '1,000'], [say.grouped(209715200), '209,715,200'],
      [say.seconds(0), '0.00'], [say.seconds(4999), '0.00'], [say.seconds(5000), '0.01'], [say.seconds(177600), '0.18'],
      [say.seconds(1995000), '2.00'], [say.seconds(12345678), '12.35'],
    ];
    for (const [got, wanted] of rows) assert.equal(got, wanted);
  });

  test('the verdict and hint on every outcome of a conversion', () => {
    const rows = [
      [converted(), 'Converted: 3 data blocks, 555 bytes, ready to download or send.', ''],
      [converted({ outcome: 'bad_name' }), 'Refused: the file name needs a three-character extension, like firmware.hex.', ''],
      [converted({ outcome: 'unreadable', kind: 'empty' }), 'Refused: the file could not be read. Choose it again; if it lies on a ' +
        'removable drive or a network folder, copy it to this computer first.', ''],
      [converted({ outcome: 'lowest_not_zero', kind: 'empty' }), "Refused: the firmware's data do not start at address 0.",
        "fw.hex is empty: choose the firmware's HEX file (.hex)."],
      [converted({ outcome: 'read_errors', kind: 'upload' }), 'Refused: the HEX file has errors; the messages below name each one.',
        'fw.hex is an upload (.syx), not a HEX file: check it in box 2 and send it from there.'],
      [converted({ outcome: 'beyond_memory', kind: 'other' }), 'Refused: the firmware does not fit into the 16 KB of program memory.',
        "fw.hex does not look like a HEX file (its records would start with ':'): choose the firmware's .hex file."],
      [converted({ outcome: 'nothing_built' }), 'Refused: no upload could be built.', ''],
      [converted({ outcome: 'read_errors', kind: 'hex_text' }), 'Refused: the HEX file has errors; the messages below name each one.', ''],
    ];
    for (const [c, verdict, hint] of rows) {
      assert.equal(say.convertVerdict(c, limits), verdict, c.outcome);
      assert.equal(say.convertHint(c, 'fw.hex'), hint, c.outcome);
    }
  });

  test("the command's messages from after its first empty line, with the faults not shown counted", () => {
    const rows = [
      [converted({ messages: '', closing: '\nread 15 charactes\n' }), 'read 15 charactes\n'],
      [converted({ messages: 'Line 1 x\n', more_faults: 0, closing: '\nread 2\n' }), 'Line 1 x\n\nread 2\n'],
      [converted({ messages: 'Line 1 x\n', more_faults: 12, closing: '\nread 2\n' }), 'Line 1 x\n... and 12 more\n\nread 2\n'],
      [converted({ messages: '\nUsage: ferrolet filename.hex\n', closing: '' }), 'Usage: ferrolet filename.hex\n'],
    ];
    for (const [c, shown] of rows) assert.equal(say.convertMessages(c), shown);
  });

  test('the verdict and hint on every outcome of a check', () => {
    const rows = [
      [checked(), 'Valid: every frame, CRC and block number is right.', ''],
      [checked({ with_firmware: true }), 'Valid: the upload is whole and carries exactly this firmware.', ''],
      [checked({ outcome: 'invalid' }), 'Invalid: the upload is broken; do not send it.', ''],
      [checked({ outcome: 'invalid', with_firmware: true }), 'Not this firmware, or a broken upload: see the report.', ''],
      [checked({ outcome: 'invalid', kind: 'hex_text' }), 'Not an upload: this is a HEX file.',
        'up.syx is a HEX file, not an upload: convert it in box 1, then download or send the upload from there.'],
      [checked({ outcome: 'invalid', kind: 'empty' }), 'Invalid: the upload is broken; do not send it.', 'up.syx is empty: choose an upload file (.syx).'],
      // A file that cannot be read is no broken upload.
      [checked({ outcome: 'unreadable', kind: 'empty' }), 'Refused: the file could not be read. Choose it again; if it lies on a ' +
        'removable drive or a network folder, copy it to this computer first.', ''],
    ];
    for (const [c, verdict, hint] of rows) {
      assert.equal(say.checkVerdict(c), verdict, `${c.outcome} ${c.kind}`);
      assert.equal(say.checkHint(c, 'up.syx'), hint, `${c.outcome} ${c.kind}`);
    }
  });

  test("the browser's own words for MIDI", () => {
    const safari = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15';
    const chrome = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Safari/537.36';
    const firefox = 'Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0';
    const rows = [
      [say.midiMissing(safari), /^Safari has no Web MIDI/], [say.midiMissing(chrome), /^This browser cannot send MIDI/],
      [say.midiMissing(firefox), /^This browser cannot send MIDI/], [say.midiRefused(firefox), /^Firefox did not allow MIDI/],
      [say.midiRefused(chrome), /^MIDI access with SysEx was not allowed/], [say.midiRefused(safari), /^MIDI access with SysEx/],
    ];
    for (const [got, wanted] of rows) assert.match(got, wanted);
  });

  test('sending: progress, its end, and what a lost or missing port leaves', () => {
    const p = plan({ pause_ms: 30, end_us: [0, 0, 0, 0, 267600] });
    const rows = [
      [say.progress(p, 0), 'block 0 of 3'], [say.progress(p, 1), 'block 0 of 3'], [say.progress(p, 4), 'block 3 of 3'],
      // The time left is the plan's, in whole seconds rounded up, until the last message is through.
      ...[[0, 'block 0 of 3, about 6 s left'], [1, 'block 0 of 3, about 4 s left'], [3, 'block 2 of 3, about 1 s left'], [4, 'block 3 of 3']]
        .map(([i, said]) => [say.progress(plan({ at_us: [0, 1100000, 4200000, 4300000, 5100000], end_us: [0, 0, 0, 0, 5100000] }), i), said]),
      [say.progressSaid(3, 5), '30 % sent, about 5 s left.'], [say.progressSaid(10, 0), '100 % sent.'],
      [say.updateLabel('Tarvenbox', '1.2'), 'Update the Tarvenbox to 1.2'],
      [say.updated('Tarvenbox', '1.2', 't.syx', p), 'Done: the Tarvenbox was sent firmware 1.2 (t.syx), the whole upload in 0.27 s.'],
      [say.sendCancelled(p, -1), 'Cancelled after block 0 of 3; send the whole upload again.'],
      [say.sendCancelled(p, 3), 'Cancelled after block 2 of 3; send the whole upload again.'],
      [say.portLost(p, -1), 'The MIDI port was lost before anything was sent: nothing reached the device. Connect the interface ' +
        'again, then press Send again.'],
      [say.portLost(p, 0), 'The MIDI port was lost after block 0 of 3: the device now holds a partial upload. Connect the ' +
        'interface again, then send the whole upload again.'],
      [say.sendInterrupted('blink.syx', 1, 3), 'The last send of blink.syx was cut off after block 1 of 3 when the page was closed ' +
        'or reloaded: the device holds a partial upload. Send the whole upload again.'],
      [say.sendDone('blink.syx', 555, 'Test port', p, limits), 'Sent blink.syx: 3 data blocks, 555 bytes, to Test port in 0.27 s, ' +
        'paced at DIN MIDI speed (3,125 bytes/s) with 30 ms extra between frames.'],
      [say.portGone('Test port'), 'The MIDI port Test port is no longer there, so nothing was sent. Connect the interface again ' +
        'and choose its port, then press Send or Test the interface again.'],
      [say.testCancelled(1000, p, 2), 'Test cancelled at 1,000 ms extra between frames after block 1.'],
      [say.offer({ name: 'a.syx', bytes: bytes(7), how: 'checked' }), 'a.syx (checked, 7 bytes)'],
      [say.held({ name: 'b.hex', published: true, kept: false }), 'b.hex matches the SHA-256 its maker published.'],
      [say.held({ name: 'b.hex', published: false, kept: true }), 'This page holds the firmware b.hex. It was kept from your ' +
        'last visit: the network cannot be reached now, so a newer firmware may be published since.'],
      [say.reading('big.hex', 1048576, 209715200), 'Reading big.hex: 1,048,576 of 209,715,200 bytes'],
    ];
    for (const [got, wanted] of rows) assert.equal(got, wanted);
  });

  test('what a run of the interface test found, and its verdict', () => {
    const rows = [
      [loop(), 'At 0 ms extra between frames: 5 of 5 frames came back intact, 0 lost, 0 changed.\n' +
        'It took 0.18 s; a DIN MIDI line needs 0.18 s for these frames.\n'],
      [loop({ intact: 4, changed: 1, first_change: 'byte', changed_block: 1, changed_at: 50, sent_byte: 0x0a, got_byte: 0x0b }),
        'At 0 ms extra between frames: 4 of 5 frames came back intact, 0 lost, 1 changed.\n' +
        'First change: data block 1, byte 50: sent 0x0A, came back 0x0B.\nIt took 0.18 s; a DIN MIDI line needs 0.18 s for these frames.\n'],
      [loop({ intact: 4, changed: 1, first_change: 'length', changed_block: -1, changed_at: 7 }),
        'At 0 ms extra between frames: 4 of 5 frames came back intact, 0 lost, 1 changed.\n' +
        'First change: the preamble came back 7 bytes long.\nIt took 0.18 s; a DIN MIDI line needs 0.18 s for these frames.\n'],
      [loop({ first_change: 'length', changed_block: 0, changed_at: 13, clock: 3, other: 1 }),
        'At 0 ms extra between frames: 5 of 5 frames came back intact, 0 lost, 0 changed.\n' +
        'First change: the header block came back 13 bytes long.\nIt took 0.18 s; a DIN MIDI line needs 0.18 s for these frames.\n' +
        'Ignored 4 messages that were not sent: 3 MIDI clock, 0 active sensing, 0 SysEx of another program, 1 other. Traffic like ' +
        'this during an upload can itself break it: stop the programs and devices that send it.\n'],
    ];
    for (const [r, wanted] of rows) assert.equal(say.loopReport(r, 0), wanted);
    assert.equal(say.loopVerdict(loop({ step: 'carries' }), 0, limits), 'The interface carries this upload with the extra pause Send uses (0 ms).');
    assert.equal(say.loopVerdict(loop({ step: 'found' }), 20, limits), 'The interface lost or changed frames with shorter pauses; with ' +
      '20 ms extra between frames it carried the upload twice in a row, so Send now uses 20 ms.');
    assert.match(say.loopVerdict(loop({ step: 'gave_up' }), 1000, limits), /^This interface cannot carry this upload: frames were lost or changed even with 1,000 ms/);
  });

  test('the report of a send, and of a test with what it found', () => {
    const run = { output: 'Out', input: '', name: 'b.syx', bytes: 555, blocks: 3, sha256: 'ff', pause: 30, outcome: 'Sent.', test: '' };
    assert.equal(say.pageReport(run, 'UA/1', limits), 'ferrolet 1.00 web page\nBrowser: UA/1\nMIDI output: Out\nMIDI input: none\n' +
      'Upload: b.syx, 555 bytes, 3 data blocks, SHA-256 ff\nPacing: 30 ms extra between frames at DIN MIDI speed (3,125 bytes/s)\n' +
      'Outcome: Sent.\n');
    assert.match(say.pageReport({ ...run, input: 'In', test: 'At 0 ms\n' }, 'UA/1', limits), /\nMIDI input: In\n[^]*\nOutcome: Sent\.\nAt 0 ms\n$/);
  });
});

describe('the state', () => {
  test('what Send offers: the latest choice of either box, once it has a good answer', () => {
    const rows = [
      { name: 'nothing chosen', steps: [], offer: null },
      { name: 'a conversion', steps: [['convert', converted()]], offer: 'blink.syx converted' },
      { name: 'a refused conversion', steps: [['convert', converted({ outcome: 'read_errors', upload: bytes(0) })]], offer: null },
      { name: 'a conversion that built nothing', steps: [['convert', converted({ upload: bytes(0) })]], offer: null },
      { name: 'a valid check', steps: [['check', checked()]], offer: 'up.syx checked' },
      { name: 'an invalid check', steps: [['check', checked({ outcome: 'invalid' })]], offer: null },
      { name: 'an unreadable upload', steps: [['check', checked({ outcome: 'unreadable' })]], offer: null },
      { name: 'a check after a conversion', steps: [['convert', converted()], ['check', checked()]], offer: 'up.syx checked' },
      { name: 'a broken check after a conversion', steps: [['convert', converted()], ['check', checked({ outcome: 'invalid' })]], offer: null },
      { name: 'a conversion after a check', steps: [['check', checked()], ['convert', converted()]], offer: 'blink.syx converted' },
      { name: 'a check still under way after a conversion', steps: [['convert', converted()], ['check', null]], offer: null },
      { name: 'out of date', steps: [['convert', converted()]], outdated: true, offer: null },
    ];
    for (const row of rows) {
      const state = newState();
      for (const [box, answer] of row.steps) {
        choose(state, box, box === 'check' ? 'up.syx' : 'blink.hex');
        state[box].answer = answer;
      }
      state.outdated = row.outdated ?? false;
      const offer = offerOf(state);
      assert.equal(offer && `${offer.name} ${offer.how}`, row.offer, row.name);
    }
  });

  test('each box takes only the answers to its own latest choice', () => {
    const state = newState();
    const convert = choose(state, 'convert', 'big.hex');
    // An upload chosen in Check while Convert still reads leaves Convert's answer its own.
    const check = choose(state, 'check', 'up.syx');
    assert.ok(current(state, 'convert', convert), "the other box's choice");
    assert.ok(current(state, 'check', check));
    const again = choose(state, 'convert', 'blink.hex');
    assert.ok(!current(state, 'convert', convert), 'an older choice of the same box');
    assert.ok(current(state, 'convert', again));
    assert.ok(current(state, 'check', check));
    // The stamps order the choices of both boxes, so Send follows the latest.
    assert.ok(state.convert.stamp > state.check.stamp);
  });

  test('what can be pressed, and a report only of a send or test that is over', () => {
    const ready = () => {
      const state = newState();
      state.midi.access = /** @type {any} */ ({});
      state.midi.ports = { outputs: [{ id: 'o', name: 'Out' }], inputs: [{ id: 'i', name: 'In' }] };
      choose(state, 'convert', 'blink.hex');
      state.convert.answer = converted();
      state.lastRun = { output: 'Out', input: '', name: 'b', upload: bytes(1), blocks: 1, pause: 0, outcome: '', test: '' };
      return state;
    };
    const rows = [
      { name: 'ready', change: () => {}, send: true, test: true, copy: true },
      { name: 'no MIDI yet', change: (s) => { s.midi.access = null; }, send: false, test: false, copy: true },
      { name: 'no output port', change: (s) => { s.midi.ports.outputs = []; }, send: false, test: false, copy: true },
      { name: 'no input port', change: (s) => { s.midi.ports.inputs = []; }, send: true, test: false, copy: true },
      { name: 'planning', change: (s) => { s.planning = true; }, send: false, test: false, copy: false },
      { name: 'sending', change: (s) => { s.sending = /** @type {any} */ ({}); }, send: false, test: false, copy: false },
      { name: 'between two runs of a test', change: (s) => { s.test.running = true; }, send: false, test: false, copy: false },
      { name: 'nothing on offer', change: (s) => { s.convert.answer = null; }, send: false, test: true, copy: true },
      { name: 'no run yet', change: (s) => { s.lastRun = null; }, send: true, test: true, copy: false },
      { name: 'out of date', change: (s) => { s.outdated = true; }, send: false, test: true, copy: true },
    ];
    for (const row of rows) {
      const state = ready();
      row.change(state);
      assert.deepEqual([canSend(state), canTest(state), canCopyReport(state)], [row.send, row.test, row.copy], row.name);
    }
  });

  test('download, ports and the pause', () => {
    const state = newState();
    assert.equal(downloadOf(state), null);
    choose(state, 'convert', 'blink.hex');
    state.convert.answer = converted();
    choose(state, 'check', 'up.syx');
    assert.equal(downloadOf(state)?.name, 'blink.syx', 'a choice in Check leaves the download');
    state.outdated = true;
    assert.equal(downloadOf(state), null);
    const ports = [{ id: 'a', name: 'A' }, { id: 'b', name: 'B' }];
    assert.deepEqual([chosenPort(ports, 'b'), chosenPort(ports, 'gone'), chosenPort(ports, ''), chosenPort([], 'a')], ['b', 'a', 'a', '']);
    const pauses = [['30', 30], ['5000', 1000], ['-4', 0], ['garbage', 0], [null, 0], ['12.6', 13], [undefined, 0]];
    for (const [given, taken] of pauses) assert.equal(withinPauseLimits(given, 1000), taken, String(given));
  });

  test('storage that the browser blocks is forgotten, never fatal', () => {
    const blocked = guardedStorage(() => { throw new DOMException('The operation is insecure.', 'SecurityError'); });
    assert.equal(blocked.get('k'), null);
    assert.doesNotThrow(() => blocked.set('k', 'v'));
    assert.doesNotThrow(() => blocked.remove('k'));
    const full = guardedStorage(() => ({ getItem: () => 'kept', setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } }));
    assert.equal(full.get('k'), 'kept');
    assert.doesNotThrow(() => full.set('k', 'v'));
    const kept = new Map();
    const working = guardedStorage(() => ({ getItem: (k) => kept.get(k) ?? null, setItem: (k, v) => kept.set(k, v), removeItem: (k) => kept.delete(k) }));
    working.set('k', 'v');
    assert.equal(working.get('k'), 'v');
    working.remove('k');
    assert.equal(working.get('k'), null);
  });
});

describe("a maker's manifest", () => {
  const hash = 'a'.repeat(64);
  const entry = (over = {}) => ({ version: '1.2', file: 'fw/t-1.2.hex', sha256: hash, notes: 'Faster.', ...over });
  test('what is read of it, and the first thing wrong with it', () => {
    const rows = [
      [{ name: 'T', firmwares: [entry()] }, { name: 'T', firmwares: [entry()] }],
      [{ name: 'T', firmwares: [entry({ sha256: undefined, notes: undefined })] },
        { name: 'T', firmwares: [{ version: '1.2', file: 'fw/t-1.2.hex', sha256: '', notes: '' }] }],
      [[entry()], { at: '', want: 'object', missing: false }],
      [null, { at: '', want: 'object', missing: false }],
      [{ firmwares: [entry()] }, { at: 'name', want: 'text', missing: true }],
      [{ name: 3, firmwares: [entry()] }, { at: 'name', want: 'text', missing: false }],
      [{ name: 'T' }, { at: 'firmwares', want: 'list', missing: true }],
      [{ name: 'T', firmwares: [] }, { at: 'firmwares', want: 'list', missing: false }],
      [{ name: 'T', firmwares: [entry(), 'x.hex'] }, { at: 'firmwares[1]', want: 'object', missing: false }],
      [{ name: 'T', firmwares: [entry({ version: '' })] }, { at: 'firmwares[0].version', want: 'text', missing: false }],
      [{ name: 'T', firmwares: [entry({ file: undefined })] }, { at: 'firmwares[0].file', want: 'text', missing: true }],
      [{ name: 'T', firmwares: [entry(), entry({ sha256: 'A'.repeat(64) })] }, { at: 'firmwares[1].sha256', want: 'sha256', missing: false }],
      [{ name: 'T', firmwares: [entry({ sha256: hash.slice(1) })] }, { at: 'firmwares[0].sha256', want: 'sha256', missing: false }],
      [{ name: 'T', firmwares: [entry({ notes: 5 })] }, { at: 'firmwares[0].notes', want: 'text', missing: false }],
    ];
    for (const [json, wanted] of rows) {
      const read = readManifest(json);
      assert.deepEqual('problem' in read ? read.problem : read, wanted, JSON.stringify(json));
    }
  });

  test('which firmware is offered at the start, and only bytes that match their SHA-256', () => {
    const hex = entry();
    const syx = entry({ file: 'fw/t.syx' });
    const rows = [
      [firstOffered([hex, syx], { hex: null, upload: null }), 0], [firstOffered([hex], { hex: 'a.hex', upload: null }), -1],
      [firstOffered([hex], { hex: null, upload: 'u.syx' }), 0], [firstOffered([syx, hex], { hex: 'a.hex', upload: null }), 0],
      [firstOffered([syx], { hex: null, upload: 'u.syx' }), -1], [firstOffered([], { hex: null, upload: null }), -1],
      [matches(hex, hash), true], [matches(hex, 'b'.repeat(64)), false], [matches(entry({ sha256: '' }), 'b'.repeat(64)), true],
    ];
    for (const [i, [got, wanted]] of rows.entries()) assert.equal(got, wanted, `row ${i}`);
  });

  test('which box takes a file, under which name, and what is said when the list cannot be used', () => {
    const rows = [
      [isUpload('fw/a.syx'), true], [isUpload('A.SYX'), true], [isUpload('fw/a.hex'), false], [isUpload('a.syx.hex'), false],
      [fileName('fw/sub/t%201.2.hex?v=3'), 't 1.2.hex'], [fileName('t.hex'), 't.hex'],
      [say.manifestUnusable('fw/m.json', 404), "The firmware list fw/m.json could not be fetched: the server answered 404, so this " +
        "page offers no firmware of its own. Choose the firmware's file yourself, or tell the site's maker."],
      [say.manifestUnusable('m.json', 'network'), /^The firmware list m\.json could not be fetched: the network cannot be reached, so/],
      [say.manifestUnusable('m.json', 'json'), /^The firmware list m\.json is not JSON, so/],
      [say.manifestUnusable('m.json', { at: '', want: 'object', missing: false }), /^The firmware list m\.json is not a JSON object, so/],
      [say.manifestUnusable('m.json', { at: 'firmwares[0].file', want: 'text', missing: true }), /^The firmware list m\.json has no "firmwares\[0\]\.file", so/],
      [say.manifestUnusable('m.json', { at: 'firmwares[1].sha256', want: 'sha256', missing: false }),
        /^The firmware list m\.json has a "firmwares\[1\]\.sha256" that is not 64 lowercase hex digits, so/],
      [say.heldMissing('t.hex', 404), "This page holds the firmware t.hex, but it could not be fetched: the server answered 404. " +
        "The site may be copied only in part. Reload the page; if this stays, tell the site's maker, or choose the firmware's file yourself."],
      [say.heldMissing('t.hex', 'network'), /^This page holds the firmware t\.hex, but it could not be fetched: the network cannot be reached\. Reload the page when it can/],
      [say.held({ name: 'b.syx', published: false, kept: false, upload: true }), 'This page holds the upload b.syx.'],
    ];
    for (const [got, wanted] of rows) {
      if (wanted instanceof RegExp) assert.match(got, wanted);
      else assert.equal(got, wanted);
    }
  });

  test('a page out of date shows nothing of its boxes, its firmware or its list', () => {
    const state = newState();
    state.limits = limits;
    choose(state, 'convert', 'a.hex', { name: 'a.hex', sha256: 'ab', kept: false });
    state.convert.answer = converted();
    Object.assign(state.manifest, { trouble: () => 'The firmware list is wrong.', firmwares: [{ version: '1', file: 'a.hex', sha256: '', notes: 'New.' }] });
    const shown = (s) => ['convertVerdict', 'held', 'notes', 'messages', 'download'].map((e) => s.show[e].text);
    assert.deepEqual(shown(viewOf(state)), [say.convertVerdict(converted(), limits), 'The firmware list is wrong.', 'New.', 'read 1 charactes\n',
      say.downloadLabel('blink.syx')]);
    state.outdated = true;
    assert.deepEqual(shown(viewOf(state)), ['', '', '', '', say.DOWNLOAD_NOTHING]);
    assert.equal(viewOf(state).show.status.text, say.OUTDATED);
  });

  test('the failures the host page is told of, with their codes', () => {
    const state = newState();
    state.limits = limits;
    const told = () => failuresOf(state).filter(([, , m]) => m).map(([where, code]) => `${where} ${code}`);
    assert.deepEqual(told(), []);
    choose(state, 'convert', 'a.hex');
    state.convert.answer = converted({ outcome: 'read_errors' });
    choose(state, 'check', 'b.syx');
    state.check.answer = checked();
    assert.deepEqual(told(), ['convert refused']);
    state.check.answer = checked({ outcome: 'unreadable' });
    Object.assign(state.manifest, { trouble: () => 'The firmware is not the one named.', code: 'integrity' });
    state.send = { result: () => 'Cancelled after block 1 of 3; send the whole upload again.', detail: '', code: '', shown: null };
    state.midi.denied = 'refused';
    assert.deepEqual(told(), ['convert refused', 'check unreadable', 'held integrity', 'midi midi']);
    state.send.code = 'core';
    state.test = { running: false, status: () => 'This interface cannot carry this upload.', code: 'port', reports: [] };
    state.failure = () => 'The converter could not be loaded.';
    assert.deepEqual(told(), ['status core', 'convert refused', 'check unreadable', 'held integrity', 'midi midi', 'send core', 'test port']);
    state.outdated = true;
    assert.ok(!told().includes('convert refused'), 'a page out of date says nothing of its boxes');
    state.outdated = false;
    choose(state, 'convert', 'c.hex');
    Object.assign(state.convert, { ended: (w) => w.readingStopped('c.hex'), failed: false });
    assert.ok(!told().some((t) => t.startsWith('convert')), 'a Stop is no failure');
    state.convert.failed = true;
    assert.ok(told().includes('convert unreadable'), 'a read that stalled is');
  });
});

describe('the boundary', () => {
  test('arguments are named and checked against their declaration', () => {
    const rows = [
      [{ name: 'a.hex', size: 3 }, null],
      [{ name: 'a.hex' }, /size must be a number/],
      [{ name: 'a.hex', size: '3' }, /size must be a number/],
      [{ nam: 'a.hex', size: 3 }, /no argument nam/],
      [{ name: 3, size: 'a.hex' }, /name must be a text/],
    ];
    for (const [args, error] of rows) {
      if (error) assert.throws(() => orderedArgs('convert_begin', args), error, JSON.stringify(args));
      else assert.deepEqual(orderedArgs('convert_begin', args), [['text', 'a.hex'], ['number', 3]]);
    }
    assert.throws(() => orderedArgs('convert_end', { unreadable: 1 }), /unreadable must be a flag/);
    assert.throws(() => orderedArgs('plan', { upload: [1, 2], pause_ms: 0 }), /upload must be a bytes/);
  });

  test('a result is read field by field in its declared order', () => {
    // Written here from the format: each field a 4-byte little-endian length, then its body.
    const parts = [];
    const field = (body) => {
      const length = new Uint8Array(4);
      new DataView(length.buffer).setUint32(0, body.length, true);
      parts.push(length, body);
    };
    const number = (n) => { const b = new Uint8Array(8); new DataView(b.buffer).setFloat64(0, n, true); return b; };
    const text = (t) => new TextEncoder().encode(t);
    const names = Object.keys(CALLS.check_end.result);
    assert.deepEqual(names, ['outcome', 'with_firmware', 'kind', 'report', 'upload']);
    field(Uint8Array.of(2)); field(Uint8Array.of(1)); field(Uint8Array.of(3)); field(text('Cannot read é\n')); field(Uint8Array.of(0xf0, 0xf7));
    const heap = new Uint8Array(7 + parts.reduce((n, p) => n + p.length, 0));
    let at = 7;
    for (const p of parts) { heap.set(p, at); at += p.length; }
    assert.deepEqual(readResult('check_end', heap, 7),
      { outcome: 'unreadable', with_firmware: true, kind: 'other', report: 'Cannot read é\n', upload: Uint8Array.of(0xf0, 0xf7) });
    parts.length = 0;
    field(number(5)); field(Uint8Array.from([...number(1.5), ...number(-2)]));
    for (let i = 0; i < 4; i++) field(new Uint8Array());
    field(number(3)); field(number(30));
    const plans = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    at = 0;
    for (const p of parts) { plans.set(p, at); at += p.length; }
    assert.deepEqual(readResult('plan', plans, 0),
      { steps: 5, offset: [1.5, -2], length: [], at_us: [], end_us: [], block: [], blocks: 3, pause_ms: 30 });
  });
});

describe("the core's client", () => {
  // A worker that keeps what it is asked and answers when the test says.
  class FakeWorker {
    static made = [];
    constructor() { this.asked = []; this.ended = false; FakeWorker.made.push(this); }
    postMessage(data) { this.asked.push(data); }
    terminate() { this.ended = true; }
    answer(data) { this.onmessage({ data }); }
  }
  globalThis.Worker = FakeWorker;
  const settle = () => new Promise((resolve) => setImmediate(resolve));
  const outcome = (promise) => promise.then((result) => ({ result }), (failure) => ({ failure: failure.failure }));

  test('requests go to the worker one at a time, in order, each with its own progress', async () => {
    FakeWorker.made = [];
    const core = startCore();
    const [worker] = FakeWorker.made;
    const heard = [];
    const first = outcome(core.ask.convert({ file: 'a' }, { owner: 'convert', progress: (n) => heard.push(['a', n]) }));
    const second = outcome(core.ask.check({ upload: 'b' }, { owner: 'check', progress: (n) => heard.push(['b', n]) }));
    assert.deepEqual(worker.asked.map((m) => m.action), ['convert']);
    worker.answer({ id: worker.asked[0].id, progress: 10 });
    worker.answer({ id: worker.asked[0].id, result: 'A' });
    await settle();
    assert.deepEqual(worker.asked.map((m) => m.action), ['convert', 'check']);
    worker.answer({ id: worker.asked[0].id, result: 'late' }); // not the request under way: ignored
    worker.answer({ id: worker.asked[1].id, progress: 20 });
    worker.answer({ id: worker.asked[1].id, result: 'B' });
    assert.deepEqual([await first, await second], [{ result: 'A' }, { result: 'B' }]);
    assert.deepEqual(heard, [['a', 10], ['b', 20]]);
  });

  test("stopping a box ends its own requests only; the other box's go on in a new worker", async () => {
    FakeWorker.made = [];
    const core = startCore();
    const [worker] = FakeWorker.made;
    const converting = outcome(core.ask.convert({ file: 'big' }, { owner: 'convert' }));
    const checking = outcome(core.ask.check({ upload: 'u' }, { owner: 'check' }));
    const queued = outcome(core.ask.convert({ file: 'next' }, { owner: 'convert' }));
    core.stop('check');
    assert.deepEqual(await checking, { failure: 'stopped' }, 'a waiting request');
    assert.ok(!worker.ended, 'the request under way is not the stopped box');
    const planning = outcome(core.ask.plan({ upload: new Uint8Array(), pause_ms: 0 }, { owner: '' }));
    core.stop('convert');
    assert.deepEqual([await converting, await queued], [{ failure: 'stopped' }, { failure: 'stopped' }]);
    assert.ok(worker.ended);
    const fresh = FakeWorker.made[1];
    assert.deepEqual(fresh.asked.map((m) => m.action), ['plan']);
    fresh.answer({ id: fresh.asked[0].id, result: 'P' });
    assert.deepEqual(await planning, { result: 'P' });
  });

  test('a worker that cannot start fails what it had and every later request', async () => {
    FakeWorker.made = [];
    const core = startCore();
    const [worker] = FakeWorker.made;
    const waiting = [outcome(core.ask.limits({})), outcome(core.ask.convert({ file: 'x' }))];
    worker.onerror({ message: 'gone', preventDefault() {} });
    assert.deepEqual(await Promise.all(waiting), [{ failure: 'load' }, { failure: 'load' }]);
    assert.deepEqual(await outcome(core.ask.limits({})), { failure: 'load' });
  });

  test('an ended client ends its worker, and every request, now and later, fails as stopped', async () => {
    FakeWorker.made = [];
    const core = startCore();
    const waiting = [outcome(core.ask.limits({})), outcome(core.ask.convert({ file: 'x' }, { owner: 'convert' }))];
    core.end();
    core.stop('convert');
    assert.ok(FakeWorker.made[0].ended);
    assert.deepEqual(await Promise.all([...waiting, outcome(core.ask.limits({}))]), [{ failure: 'stopped' }, { failure: 'stopped' }, { failure: 'stopped' }]);
    assert.equal(FakeWorker.made.length, 1, 'no worker is started anew');
  });
});

describe("the worker's reads", () => {
  // A WebAssembly core as the worker sees it: each call's result written in the result format,
  // the bytes fed kept, and what the page said of the files it could not read.
  function fakeWasm() {
    const heap = new Uint8Array(1 << 20);
    const view = new DataView(heap.buffer);
    const core = { HEAPU8: heap, fed: [], said: {}, top: 1024, _free() {}, _web_session: () => 1 };
    core._malloc = (n) => { if (core.top + n > 1 << 19) core.top = 1024; core.top += n; return core.top - n; };
    const write = (name, values) => {
      let at = 1 << 19;
      for (const [field, kind] of Object.entries(CALLS[name].result)) {
        const v = values[field];
        const body = kind === 'text' ? new TextEncoder().encode(v) : kind === 'bytes' ? v : kind === 'number' ? new Uint8Array(8)
          : Uint8Array.of(kind === 'flag' ? Number(v) : kind.indexOf(v));
        if (kind === 'number') new DataView(body.buffer).setFloat64(0, v, true);
        view.setUint32(at, body.length, true);
        heap.set(body, at + 4);
        at += 4 + body.length;
      }
      return 1 << 19;
    };
    const end = (name, unreadable) => { core.said[name.split('_')[0]] = unreadable; return write(name, { outcome: 'unreadable', messages: '',
      more_faults: 0, closing: '', kind: 'empty', blocks: 0, upload: new Uint8Array(), upload_name: '', map: '', with_firmware: false, report: '' }); };
    Object.assign(core, {
      _web_limits: () => write('limits', { ...limits }),
      _web_convert_begin: () => write('convert_begin', { reading: true }),
      _web_check_begin: (_s, _n, _p, _l, _size, unreadable) => { core.said.upload = unreadable; return write('check_begin', { reading: true }); },
      _web_feed: (_s, p, n) => { core.fed.push(...heap.subarray(p, p + n)); return write('feed', { read: core.fed.length }); },
      _web_convert_end: (_s, unreadable) => end('convert_end', unreadable),
      _web_check_end: (_s, unreadable) => end('check_end', unreadable),
    });
    return core;
  }
  // A file whose stream gives its first `first` bytes, then ends there ('short') or brings nothing
  // more ('stall'); its slices read as they are, never come ('stall'), fail, or come back short.
  const fakeFile = (bytes, { first = bytes.length, stream = 'whole', slices = 'read' } = {}) => ({
    name: 'f.hex', size: bytes.length,
    stream: () => {
      let pulls = 0;
      return new ReadableStream({ pull(into) {
        if (pulls++ === 0) return into.enqueue(bytes.slice(0, first));
        if (stream === 'stall') return new Promise(() => {});
        if (stream === 'whole') into.enqueue(bytes.slice(first));
        into.close();
      } });
    },
    slice: (a, b) => ({ arrayBuffer: () => (slices === 'stall' ? new Promise(() => {}) : slices === 'fail'
      ? Promise.reject(new DOMException('gone', 'NotReadableError')) : Promise.resolve(bytes.slice(a, slices === 'short' ? a + 1 : b).buffer)) }),
  });
  const bytes = Uint8Array.from({ length: 300 }, (_, i) => i & 0xff);

  test('a stream that stalls goes on by slices; slices that stall, fail or come short end the read as they should', async () => {
    const rows = [
      [{}, { fed: 300, unreadable: 0 }],
      [{ first: 100, stream: 'stall' }, { fed: 300, unreadable: 0 }],
      [{ first: 100, stream: 'stall', slices: 'fail' }, { fed: 100, unreadable: 1 }],
      [{ first: 100, stream: 'stall', slices: 'stall' }, { stalled: 'f.hex' }],
      [{ first: 100, stream: 'short' }, { fed: 100, unreadable: 1 }],
    ];
    for (const [how, wanted] of rows) {
      const core = fakeWasm();
      const told = [];
      const got = await coreActions(core, { stallMs: 20 }).convert({ file: fakeFile(bytes, how) }, (n) => told.push(n))
        .then(() => ({ fed: core.fed.length, unreadable: core.said.convert }), (error) => ({ stalled: error.stalled }));
      assert.deepEqual(got, wanted, JSON.stringify(how));
      if (!wanted.stalled) assert.deepEqual(core.fed, [...bytes.slice(0, wanted.fed)], 'in order, each byte once');
      if (wanted.fed === 300) assert.equal(told.at(-1), 300, 'the page told how far it came');
    }
  });

  test("an upload whose first bytes come back short is unreadable; a check's firmware is fed", async () => {
    for (const [slices, unreadable] of [['read', 0], ['short', 1]]) {
      const core = fakeWasm();
      await coreActions(core, { stallMs: 20 }).check({ upload: fakeFile(bytes, { slices }), firmware: fakeFile(bytes) }, () => {});
      assert.equal(core.said.upload, unreadable, slices);
      assert.equal(core.fed.length, 300, slices);
    }
  });
});

describe("the package's declarations", () => {
  // Read from the sources, so that a part, a custom property, an event or an attribute added to
  // the element and not declared (or declared and gone) is caught.
  test('the custom elements manifest and the types name what the element has', () => {
    const source = (name) => readFileSync(new URL(`../../web/${name}`, import.meta.url), 'utf8');
    const all = (text, pattern) => [...new Set([...text.matchAll(pattern)].map((m) => m[1]))].sort();
    const [element] = JSON.parse(source('package/custom-elements.json')).modules[0].declarations;
    const names = (list) => list.map((x) => x.name).sort();
    const code = ['ferrolet-updater.js', 'record.js', 'midi.js', 'app.js'].map(source).join('\n');
    assert.deepEqual(names(element.attributes), all(source('ferrolet-updater.js'), /observedAttributes = \[(.*)\]/g)[0].match(/[a-z]+/g).sort());
    assert.deepEqual(names(element.cssParts), all(source('markup.js'), /part="([a-z]+)"/g));
    assert.deepEqual(names(element.cssProperties), all(source('style.js'), /var\((--ferrolet-[a-z-]+)/g));
    assert.deepEqual(names(element.events), all(code, /(?:emit|CustomEvent)\('(ferrolet-[a-z]+)'/g));
    const types = source('package/ferrolet-updater.d.ts');
    assert.deepEqual(all(types, /'(ferrolet-[a-z]+)': CustomEvent/g), names(element.events));
    for (const member of element.members) assert.match(types, new RegExp(`^  (readonly )?${member.name}: `, 'm'), member.name);
  });
});

const languages = Object.fromEntries(await Promise.all(LANGUAGES.slice(1).map(async (lang) => [lang, (await import(`../../web/words-${lang}.js`)).default])));
describe('the languages', () => {
  const placeholders = (template) => [...new Set(Object.values(typeof template === 'string' ? { other: template } : template)
    .flatMap((form) => [...form.matchAll(/\{(\w+)\}/g)].map((m) => m[1])))].sort();

  test("every language has English's keys, each sentence with its placeholders, and renders them all", () => {
    for (const [lang, dict] of Object.entries(languages)) {
      assert.deepEqual(Object.keys(dict).sort(), Object.keys(EN).sort(), lang);
      for (const [key, template] of Object.entries(EN)) {
        assert.deepEqual(placeholders(dict[key]), placeholders(template), `${lang} ${key}`);
        if (typeof template !== 'string') assert.ok(dict[key].other, `${lang} ${key} has its other form`);
        const values = Object.fromEntries(placeholders(template).map((p, i) => [p, i + 2]));
        assert.doesNotMatch(render(dict[key], values, lang), /\{\w+\}|undefined/, `${lang} ${key}`);
      }
    }
  });

  test('numbers and plurals are the language\'s own', () => {
    const de = wordsIn(languages.de, 'de');
    const rows = [
      [de.reading('a.hex', 1048576, 209715200), 'a.hex wird gelesen: 1.048.576 von 209.715.200 Bytes'],
      [de.convertVerdict(converted({ blocks: 1, upload: bytes(20180) }), limits), 'Umgewandelt: 1 Datenblock, 20.180 Bytes, bereit zum Herunterladen oder Senden.'],
      [wordsIn(languages.fr, 'fr').seconds(270000), '0,27'],
      [say.convertVerdict(converted({ blocks: 1 }), limits), 'Converted: 1 data block, 555 bytes, ready to download or send.'],
      // A key a language lacks is said in English.
      [wordsIn({}, 'de').MIDI_READY, say.MIDI_READY],
    ];
    for (const [got, wanted] of rows) assert.equal(got, wanted);
  });

  test('the language: the element\'s or the page\'s if offered, else the browser\'s first offered, else English', () => {
    const rows = [
      ['de', ['fr-FR'], false, 'de'], ['de-AT', [], false, 'de'], ['JA-jp', ['en'], false, 'ja'], ['', ['pt-BR', 'es-MX', 'fr'], false, 'es'],
      ['pt', ['it'], false, 'it'], ['pt', ['pt'], false, 'en'], ['', [], false, 'en'],
      // With a maker's own words, the declared language is spoken.
      ['pt-BR', ['de'], true, 'pt'], ['', ['de'], true, 'de'],
    ];
    for (const [declared, browser, own, lang] of rows) assert.equal(chooseLanguage(declared, browser, own), lang, `${declared} ${browser}`);
  });
});
