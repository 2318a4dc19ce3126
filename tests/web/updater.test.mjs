// The updater's controller without a browser: a fake core that answers when the test says, a
// fake fetch, storage and Web MIDI (an output that records what it is handed, and when), and a
// clock moved by hand. Sentences are the page's own (web/words.js), asserted here only.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { PAUSE_KEY } from '../../web/midi.js';
import { createUpdater } from '../../web/updater.js';
import { en as say } from '../../web/words.js';

const limits = {
  version: '1.00', upload_start: 32769, pause_max_ms: 1000, firmware_types: '.hex', upload_types: '.syx', memory_kb: 16,
  shown_faults: 1000, din_bytes_per_second: 3125, longest_test_pause_ms: 1000,
};
const converted = (name, n = 30) => ({ outcome: 'converted', messages: '', more_faults: 0, closing: '', kind: 'hex_text', blocks: 2,
  upload: new Uint8Array(n).fill(0x10), upload_name: name.replace(/hex$/, 'syx'), map: '' });
// Three messages a block apart: the preamble and two data blocks.
const plan = { steps: 3, offset: [0, 10, 20], length: [10, 10, 10], at_us: [0, 50000, 100000], end_us: [3200, 53200, 103200],
  block: [-1, 1, 2], blocks: 2, pause_ms: 0 };
const loop = (step, pause) => ({ frames: 3, intact: 3, lost: 0, changed: 0, first_change: 'none', changed_block: 0, changed_at: 0,
  sent_byte: -1, got_byte: -1, took_ms: 110, line_ms: 103, clock: 0, sensing: 0, sysex: 0, other: 0, step, pause_ms: pause, tried: 0, passes: 0 });
const settle = () => new Promise((resolve) => setImmediate(resolve));
// Waits for `condition`, for two seconds at most (a SHA-256 is worked out off the main thread).
async function until(condition) {
  for (const end = Date.now() + 2000; !condition() && Date.now() < end;) await settle();
  assert.ok(condition(), String(condition));
}

// A core whose requests wait until the test answers them, by action; stop and end fail them as the worker would.
function fakeCore() {
  const core = { asked: [], stopped: [], ended: false };
  const ask = new Proxy({}, { get: (_, action) => (args, options = {}) => new Promise((resolve, reject) => {
    core.asked.push({ action, args, owner: options.owner ?? '', resolve, reject, done: false });
  }) });
  const fail = (r) => { r.done = true; r.reject({ failure: 'stopped', detail: '' }); };
  Object.assign(core, {
    ask,
    stop: (owner) => { core.stopped.push(owner); core.asked.filter((r) => r.owner === owner && !r.done).forEach(fail); },
    end: () => { core.ended = true; core.asked.filter((r) => !r.done).forEach(fail); },
    // Answers the oldest open request for `action` with `result` (or fails it with `failure`).
    answer: async (action, result, failure) => {
      await until(() => core.asked.some((r) => r.action === action && !r.done));
      const r = core.asked.find((q) => q.action === action && !q.done);
      r.done = true;
      if (failure) r.reject(failure); else r.resolve(typeof result === 'function' ? result(r.args) : result);
      await settle();
      return r;
    },
  });
  return core;
}

function manualClock() {
  const timers = [];
  let now = 0;
  let id = 0;
  return {
    now: () => now,
    setTimeout: (run, ms) => { timers.push({ id: ++id, at: now + ms, run }); return id; },
    clearTimeout: (t) => { const i = timers.findIndex((x) => x.id === t); if (i >= 0) timers.splice(i, 1); },
    // Moves time on by `ms`, running each timer when it is due.
    async advance(ms) {
      const end = now + ms;
      for (await settle(); timers.length; await settle()) {
        timers.sort((a, b) => a.at - b.at);
        if (timers[0].at > end) break;
        const t = timers.shift();
        now = Math.max(now, t.at);
        t.run();
      }
      now = end;
      await settle();
    },
  };
}

// Web MIDI as the standard has it: ports in maps, statechange events, an output that refuses to
// send once disconnected. `busy` makes open() fail.
function fakeMidi() {
  const listeners = [];
  const port = (id, type) => ({ id, name: `${id} port`, type, state: 'connected', sent: [], cleared: 0, busy: false,
    async open() { if (this.busy) throw new DOMException('in use', 'InvalidAccessError'); },
    send(data, at) {
      if (this.state !== 'connected') throw new DOMException('Port is disconnected.', 'InvalidStateError');
      this.sent.push({ bytes: [...data], at });
    },
    clear() { this.cleared++; } });
  const out = port('out', 'output');
  const input = port('in', 'input');
  const access = { outputs: new Map([['out', out]]), inputs: new Map([['in', input]]),
    addEventListener(type, listener, { signal }) {
      listeners.push(listener);
      signal.addEventListener('abort', () => listeners.splice(listeners.indexOf(listener), 1));
    } };
  return { access, out, input, listeners, requested: 0,
    unplug(p = out) { p.state = 'disconnected'; for (const l of [...listeners]) l({ port: p }); } };
}

function harness({ midi = fakeMidi(), stored = {}, sites = {}, refused = false } = {}) {
  const core = fakeCore();
  const clock = manualClock();
  const store = new Map(Object.entries(stored));
  const fetched = [];
  const h = { core, clock, midi, store, fetched, events: [], view: null, copied: [] };
  h.updater = createUpdater({
    core, clock, userAgent: 'Test', base: 'https://maker.example/support/', page: '/support/',
    fetch: async (url, init) => {
      fetched.push({ url, signal: init.signal, cache: init.cache });
      const body = await sites[url];
      if (init.signal.aborted) throw new DOMException('aborted', 'AbortError');
      if (body === undefined) return new Response('', { status: 404 });
      return new Response(typeof body === 'string' || body instanceof Uint8Array ? body : JSON.stringify(body));
    },
    storage: { get: (k) => store.get(k) ?? null, set: (k, v) => store.set(k, v), remove: (k) => store.delete(k) },
    midi: midi && (async (options) => {
      if (refused || !options.sysex) throw new DOMException('denied', 'SecurityError');
      return midi.access;
    }),
    emit: (type, detail) => h.events.push({ type, ...detail, at: clock.now() }),
    words: async (lang) => (await import(`../../web/words-${lang}.js`)).default,
    render: (view) => { h.view = view; },
    copy: async (text) => { h.copied.push(text); },
  });
  h.shown = (name) => h.view.show[name];
  h.failures = () => h.events.filter((e) => e.type === 'ferrolet-failed').map((e) => `${e.code}: ${e.message}`);
  h.start = async (manifest = '', picked = {}) => {
    const started = h.updater.start({ manifest, fromFile: false, picked: () => ({ hex: null, upload: null, firmware: null, ...picked }) });
    await core.answer('limits', limits);
    return started;
  };
  return h;
}
const file = (name, n = 4) => new File([new Uint8Array(n)], name);
const sha = async (bytes) => Buffer.from(await crypto.subtle.digest('SHA-256', bytes)).toString('hex');

// Converts `name` and finds the ports: an upload on offer and Send ready.
async function readyToSend(h, name = 'fw.hex') {
  await h.start();
  h.updater.chooseFirmware(file(name));
  await h.core.answer('convert', converted(name));
  await h.updater.findPorts();
  assert.equal(h.shown('sendButton').disabled, false);
}

describe('the boxes and the manifest', () => {
  test('both boxes at once keep their own answers, and a file chosen while the manifest\'s firmware is fetched stays', async () => {
    let deliver;
    const h = harness({ sites: { 'https://maker.example/support/m.json': { name: 'Tarvenbox', firmwares: [{ version: '1', file: 'a.hex' }] },
      'https://maker.example/support/a.hex': new Promise((resolve) => { deliver = resolve; }) } });
    await h.start('m.json');
    await until(() => h.fetched.length === 2);
    h.updater.chooseFirmware(file('mine.hex'));
    h.updater.chooseUpload(file('u.syx'), null);
    await h.core.answer('check', { outcome: 'valid', with_firmware: false, kind: 'upload', report: 'ok\n', upload: new Uint8Array(9) });
    await h.core.answer('convert', converted('mine.hex'));
    deliver(':00000001FF\r\n');
    for (let i = 0; i < 20; i++) await settle();
    assert.equal(h.core.asked.filter((r) => r.action === 'convert').length, 1, "the manifest's firmware is not converted");
    assert.equal(h.shown('convertVerdict').text, say.convertVerdict(converted('mine.hex'), limits));
    assert.equal(h.shown('checkVerdict').text, say.checkVerdict({ outcome: 'valid', with_firmware: false }));
    assert.equal(h.shown('held').text, '');
    assert.equal(h.updater.offer().name, 'u.syx', 'the latest choice of both boxes is on offer');
    h.updater.outdated();
    assert.equal(h.updater.offer(), null);
    assert.deepEqual([h.shown('status').text, h.shown('convertVerdict').text, h.shown('download').disabled, h.shown('sendButton').disabled],
      [say.OUTDATED, '', true, true]);
  });

  test('what a start finds: a send cut off before, no Web MIDI or none allowed, the pause remembered', async () => {
    const notice = 'ferrolet.interruptedSend /support/';
    const rows = [
      { stored: { [notice]: JSON.stringify({ name: 'a.syx', block: 1, blocks: 3 }) }, sendResult: say.sendInterrupted('a.syx', 1, 3), pause: '0' },
      // A notice an older version kept in words is said as it is.
      { stored: { [notice]: 'cut off' }, sendResult: 'cut off', pause: '0' },
      { stored: { [PAUSE_KEY]: '5000' }, pause: '1000' },
      { stored: { [PAUSE_KEY]: 'garbage' }, pause: '0' },
      { midi: null, midiStatus: say.midiMissing('Test'), failed: 'midi' },
      { refused: true, midiStatus: say.midiRefused('Test'), failed: 'midi' },
    ];
    for (const row of rows) {
      const h = harness({ stored: row.stored, midi: row.midi, refused: row.refused });
      assert.equal(await h.start(), true);
      await h.updater.findPorts();
      assert.equal(h.shown('sendResult').text, row.sendResult ?? '');
      assert.equal(h.store.has(notice), false, 'said once');
      assert.equal(h.shown('pause').value, row.pause ?? '0');
      assert.equal(h.shown('midiStatus').text, row.midiStatus ?? say.MIDI_READY);
      assert.deepEqual(h.failures(), row.failed ? [`midi: ${row.midiStatus}`] : []);
    }
  });

  test('a manifest changed in the middle of a read or a fetch ends it and offers the new list; removed, it offers nothing', async () => {
    const hex = new TextEncoder().encode(':00000001FF\r\n');
    const list = (...files) => ({ name: 'Tarvenbox', firmwares: files.map((file, i) => ({ version: String(i), file })) });
    const sites = { 'https://maker.example/support/one.json': list('one.hex'), 'https://maker.example/support/one.hex': hex,
      'https://maker.example/two.json': list('two.hex', 'two.syx'), 'https://maker.example/two.hex': hex,
      'https://maker.example/two.syx': new Promise(() => {}) };
    const h = harness({ sites });
    await h.start('one.json');
    await until(() => h.core.asked.some((r) => r.action === 'convert'));
    h.updater.setManifest('/two.json');
    assert.ok(h.core.stopped.includes('convert'), 'the read of the old firmware ends');
    await h.core.answer('convert', converted('two.hex'));
    assert.equal(h.updater.offer().name, 'two.syx');
    assert.equal(h.shown('held').text, say.held({ name: 'two.hex', published: false, kept: false }));
    // The list's upload is being fetched, its converted firmware still held in the other box.
    h.updater.chooseVersion(1);
    await until(() => h.fetched.length === 5);
    h.updater.setManifest('');
    assert.ok(h.fetched.at(-1).signal.aborted, 'the fetch of the old list\'s upload ends');
    assert.deepEqual([h.updater.offer(), h.updater.download(), h.shown('held').text, h.shown('convertVerdict').text], [null, null, '', '']);
    assert.equal(h.shown('versions').hidden, true);
    // A list set while the core still loads is the one offered from.
    const late = harness({ sites });
    const starting = late.updater.start({ manifest: 'one.json', fromFile: false, picked: () => ({}) });
    late.updater.setManifest('/two.json');
    await late.core.answer('limits', limits);
    assert.equal(await starting, true);
    await late.core.answer('convert', converted('two.hex'));
    assert.deepEqual(late.fetched.map((f) => f.url), ['https://maker.example/two.json', 'https://maker.example/two.hex']);
  });

  test("a list's uploads are checked, the valid one offered, the broken one refused; every fetch asks the host anew", async () => {
    const upload = new Uint8Array([0xf0, 0xf7]);
    const checkedAs = (outcome) => ({ outcome, with_firmware: false, kind: 'upload', report: '', upload });
    const h = harness({ sites: { 'https://maker.example/support/m.json': { name: 'T', firmwares: [{ version: 'good', file: 'up.syx' },
      { version: 'broken', file: 'bad.syx' }] }, 'https://maker.example/support/up.syx': upload, 'https://maker.example/support/bad.syx': upload } });
    await h.start('m.json');
    const asked = await h.core.answer('check', checkedAs('valid'));
    assert.deepEqual([asked.args.upload.name, asked.args.firmware], ['up.syx', null]);
    assert.deepEqual(h.updater.offer(), { name: 'up.syx', bytes: 2 });
    assert.equal(h.shown('held').text, say.held({ name: 'up.syx', published: false, kept: false, upload: true }));
    assert.equal(h.shown('heldSha').text, say.heldSha('up.syx', await sha(upload)));
    // Where the browser cannot send, the owner downloads the upload exactly as published.
    assert.deepEqual(h.updater.download(), { name: 'up.syx', bytes: upload });
    h.updater.chooseVersion(1);
    await h.core.answer('check', checkedAs('invalid'));
    assert.deepEqual([h.updater.offer(), h.updater.download()], [null, null]);
    assert.equal(h.shown('held').text, say.heldRefused('bad.syx'));
    assert.deepEqual(h.failures(), [`refused: ${say.checkVerdict(checkedAs('invalid'))}`]);
    assert.deepEqual(h.fetched.map((f) => f.cache), ['no-cache', 'no-cache', 'no-cache']);
  });

  test('a firmware whose SHA-256 differs, or a list that cannot be read, is told with its code', async () => {
    const bytes = new TextEncoder().encode('fw');
    const rows = [
      [{ name: 'T', firmwares: [{ version: '1', file: 'a.hex', sha256: 'a'.repeat(64) }] }, 'integrity',
        say.heldMismatch('a.hex', 'a'.repeat(64), await sha(bytes))],
      [{ name: 'T', firmwares: [{ version: '1' }] }, 'manifest', say.manifestUnusable('m.json', { at: 'firmwares[0].file', want: 'text', missing: true })],
      [{ name: 'T', firmwares: [{ version: '1', file: 'gone.hex' }] }, 'manifest', say.heldMissing('gone.hex', 404)],
    ];
    for (const [manifest, code, message] of rows) {
      const h = harness({ sites: { 'https://maker.example/support/m.json': manifest, 'https://maker.example/support/a.hex': bytes } });
      await h.start('m.json');
      await until(() => h.failures().length > 0);
      assert.deepEqual(h.failures(), [`${code}: ${message}`]);
      assert.equal(h.updater.offer(), null);
    }
  });
});

describe('sending', () => {
  test('a send hands each message at its time, and tells how it ended', async () => {
    const rows = [
      { name: 'done', during: () => {}, result: () => say.sendDone('fw.syx', 30, 'out port', plan, limits), sent: 3, code: '' },
      { name: 'cancelled', during: (h) => h.updater.cancel(), result: () => say.sendCancelled(plan, 1), sent: 2, code: '', cleared: 1 },
      { name: 'port lost', during: (h) => h.midi.unplug(), result: () => say.portLost(plan, 1), sent: 2, code: 'port' },
      // A port whose send fails (unplugged with no word of it): lost, with the browser's reason.
      { name: 'send fails', during: (h) => { h.midi.out.state = 'disconnected'; }, result: () => say.portLost(plan, 1), sent: 2, code: 'port',
        detail: 'Port is disconnected.' },
      { name: 'lost at once', at: null, during: (h) => h.midi.unplug(), result: () => say.portLost(plan, -1), sent: 0, code: 'port' },
    ];
    for (const row of rows) {
      const h = harness();
      await readyToSend(h);
      h.updater.send();
      await h.core.answer('plan', plan);
      if (row.at !== null) await h.clock.advance(row.at ?? 60);
      assert.equal(h.shown('cancelButton').disabled, false, row.name);
      if (row.sent) assert.deepEqual(JSON.parse(h.store.get('ferrolet.interruptedSend /support/')), { name: 'fw.syx', block: 1, blocks: 2 });
      row.during(h);
      await h.clock.advance(200);
      assert.equal(h.shown('sendResult').text, row.result(), row.name);
      assert.equal(h.shown('sendDetail').text, row.detail ?? '', row.name);
      assert.deepEqual(h.midi.out.sent.map((m) => m.at), [60, 110, 160].slice(0, row.sent), row.name);
      assert.equal(h.midi.out.cleared, row.cleared ?? 0, row.name);
      assert.deepEqual(h.failures(), row.code ? [`${row.code}: ${row.result()}`] : [], row.name);
      assert.equal(h.events.some((e) => e.type === 'ferrolet-sent'), row.name === 'done', row.name);
      assert.equal(h.store.has('ferrolet.interruptedSend /support/'), false, row.name);
    }
  });

  test('nothing is sent to a port that is gone, unplugged, busy, or when the core fails to plan', async () => {
    const crash = { failure: 'crash', detail: 'out of memory' };
    const rows = [
      { name: 'gone from the list', before: (h) => h.midi.access.outputs.delete('out'), said: say.portGone('out port'), code: 'port' },
      { name: 'unplugged, no event', before: (h) => { h.midi.out.state = 'disconnected'; }, said: say.portGone('out port'), code: 'port' },
      { name: 'busy', before: (h) => { h.midi.out.busy = true; }, plan, said: say.portUnavailable('out port'), code: 'port' },
      { name: 'core failed', before: () => {}, crash, said: say.FAILURES.crash('out of memory'), code: 'core' },
      // A new choice while the port opens withdraws the offer.
      { name: 'withdrawn', before: (h) => {
        const open = h.midi.out.open;
        h.midi.out.open = async () => { h.updater.chooseFirmware(file('other.hex')); await open.call(h.midi.out); };
      }, plan, said: '', code: '' },
    ];
    for (const row of rows) {
      const h = harness();
      await readyToSend(h);
      row.before(h);
      const sending = h.updater.send();
      if (row.plan || row.crash) await h.core.answer('plan', row.plan, row.crash);
      await sending;
      assert.deepEqual(h.midi.out.sent, [], row.name);
      assert.deepEqual(h.failures(), row.code ? [`${row.code}: ${row.said}`] : [], row.name);
      assert.equal(h.shown('sendResult').text, row.said, row.name);
      if (row.code === 'core') assert.equal(h.shown('sendButton').disabled, false, 'Send is offered again');
    }
  });

  test('an unplugged port is not listed', async () => {
    const h = harness();
    h.midi.access.outputs.set('old', { ...h.midi.out, id: 'old', state: 'disconnected' });
    await readyToSend(h);
    assert.deepEqual(h.shown('port').options.list, [{ id: 'out', name: 'out port' }]);
    h.midi.unplug();
    assert.deepEqual(h.shown('port').options.list, []);
    assert.equal(h.shown('sendButton').disabled, true);
  });

  test('dispose ends a send as Cancel does, the core, every listener and fetch', async () => {
    const h = harness({ sites: { 'https://maker.example/support/m.json': new Promise(() => {}) } });
    await readyToSend(h);
    h.updater.setManifest('m.json');
    h.updater.send();
    await h.core.answer('plan', plan);
    await h.clock.advance(60);
    const rendered = h.view;
    h.updater.dispose();
    await h.clock.advance(500);
    assert.equal(h.midi.out.sent.length, 2, 'handed over before it was removed');
    assert.equal(h.midi.out.cleared, 1);
    assert.ok(h.core.ended);
    assert.deepEqual(h.midi.listeners, []);
    assert.ok(h.fetched.every((f) => f.signal.aborted));
    assert.equal(h.view, rendered, 'nothing is shown once disposed');
    assert.deepEqual(JSON.parse(h.store.get('ferrolet.interruptedSend https://maker.example/support/m.json')), { name: 'fw.syx', block: 1, blocks: 2 },
      'the notice waits for the next visit, under its manifest');
  });
});

describe("an owner's view", () => {
  const hex = new TextEncoder().encode(':00000001FF\r\n');
  const site = async () => ({ 'https://maker.example/support/m.json': { name: 'Tarvenbox',
    firmwares: [{ version: '1.2', file: 't.hex', sha256: await sha(hex), notes: 'Faster.' }] }, 'https://maker.example/support/t.hex': hex });
  // What the owner sees of each step: which parts show, and what Send and its neighbours say.
  const seen = (h) => {
    const on = (name) => !h.shown(name)?.hidden;
    return { toolbox: on('convert') || on('check') || on('sendSourceLine') || on('pauseField'), product: on('product'), details: on('details'), bar: on('progress'),
      workings: h.view.workings, connect: on('connect'), find: !h.shown('findPorts')?.disabled, send: [h.shown('sendButton').text, h.shown('sendButton').disabled],
      instead: on('sendInstead'), help: h.shown('help').open };
  };
  const owner = (over) => ({ toolbox: false, product: true, details: true, bar: false, workings: 'details', connect: true, find: true, instead: false, help: false, ...over });

  test('each step shows only what the owner needs: product, Connect, Update, progress, outcome', async () => {
    const update = say.updateLabel('Tarvenbox', '1.2');
    const none = say.updateLabel('Tarvenbox', '');
    const offered = async (h) => { await h.core.answer('convert', converted('t.hex')); await h.updater.findPorts(); };
    const sent = (planned, ms, before = () => {}) => async (h) => {
      await offered(h);
      before(h);
      const sending = h.updater.send();
      await h.core.answer('plan', planned);
      await h.clock.advance(ms);
      if (ms > 60) await sending;
    };
    const slow = { ...plan, at_us: [0, 1000000, 2000000], end_us: [3200, 1003200, 2403200] };
    const rows = [
      { name: 'nothing chosen yet', steps: async () => {}, seen: owner({ send: [none, true] }) },
      { name: 'offered', steps: offered, seen: owner({ send: [update, false] }), held: say.held({ name: 't.hex', published: true, kept: false }) },
      { name: 'sending', steps: sent(slow, 60), seen: owner({ send: [update, true], bar: true }), progress: say.progress(slow, 0) },
      { name: 'sent', steps: sent(plan, 500), seen: owner({ send: [update, false], bar: true }), result: say.updated('Tarvenbox', '1.2', 't.syx', plan) },
      { name: 'port lost', steps: async (h) => { await sent(slow, 60)(h); h.midi.unplug(); await h.clock.advance(100); },
        seen: owner({ send: [update, true], bar: true, help: true }), result: say.portLost(slow, 0) },
      { name: 'failed', steps: sent(plan, 500, (h) => { h.midi.out.busy = true; }), seen: owner({ send: [update, false], help: true }),
        result: say.portUnavailable('out port') },
      { name: 'no Web MIDI', midi: null, steps: offered, seen: owner({ send: [update, true], connect: false, find: false, instead: true }) },
      { name: 'MIDI refused', refused: true, steps: offered, seen: owner({ send: [update, true], instead: true }) },
      { name: 'out of date', midi: null, steps: async (h) => { await offered(h); h.updater.outdated(); },
        seen: owner({ send: [none, true], connect: false, find: false }), held: '' },
      // A file of the owner's own is sent under its own name, never as the list's version.
      { name: 'a file of their own', tools: true, steps: async (h) => {
        await offered(h);
        h.updater.chooseFirmware(file('mine.hex'));
        await h.core.answer('convert', converted('mine.hex'));
      }, seen: owner({ toolbox: true, send: [say.sendLabel('mine.syx'), false] }) },
    ];
    for (const row of rows) {
      const h = harness({ sites: await site(), midi: row.midi === null ? null : undefined, refused: row.refused });
      const starting = h.updater.start({ manifest: 'm.json', tools: row.tools, fromFile: false, picked: () => ({}) });
      assert.equal(seen(h).toolbox, Boolean(row.tools), `${row.name}: no toolbox while the core loads`);
      await h.core.answer('limits', limits);
      await starting;
      await until(() => h.shown('productName').text === 'Tarvenbox');
      await row.steps(h);
      assert.deepEqual(seen(h), row.seen, row.name);
      assert.equal(h.shown('notes').text, row.held === '' ? '' : 'Faster.', row.name);
      if (row.held !== undefined) assert.equal(h.shown('held').text, row.held, row.name);
      if (row.progress) assert.equal(h.shown('progressText').text, row.progress, row.name);
      if (row.result) assert.equal(h.shown('sendResult').text, row.result, row.name);
    }
    // Without a list the element is the full updater: every box, the workings in them, the test open.
    const plain = harness();
    await plain.start();
    assert.deepEqual(seen(plain), { toolbox: true, product: false, details: false, bar: true, workings: 'boxes', connect: true, find: true, send: [say.SEND, true], instead: false, help: true });
  });

  test('the host hears of progress once a block, at most every 250 ms, and once at the end', async () => {
    // Blocks 100 ms apart, then 400 ms apart.
    const at = [0, ...Array.from({ length: 10 }, (_, i) => (i + 1) * 100000), ...Array.from({ length: 3 }, (_, i) => 1000000 + (i + 1) * 400000)];
    const long = { steps: at.length, offset: at.map(() => 0), length: at.map(() => 1), at_us: at, end_us: at.map((t) => t + 3200),
      block: at.map((_, i) => i || -1), blocks: at.length - 1, pause_ms: 0 };
    const h = harness();
    await readyToSend(h);
    h.updater.send();
    await h.core.answer('plan', long);
    await h.clock.advance(1050);
    // A screen reader hears the tenths, with the time left while the send runs.
    assert.equal(h.shown('progressSaid').text, say.progressSaid(7, 2));
    await h.clock.advance(2000);
    const told = h.events.filter((e) => e.type === 'ferrolet-progress').map(({ block, secondsLeft, at: t }) => [block, secondsLeft, t]);
    assert.deepEqual(told, [[1, 3, 100], [4, 2, 400], [7, 2, 700], [10, 2, 1000], [11, 1, 1400], [12, 1, 1800], [13, 1, 2200], [13, 0, 2263.2]]);
    assert.ok(h.events.every((e) => e.type !== 'ferrolet-progress' || e.blocks === 13));
    assert.equal(h.shown('progressSaid').text, say.progressSaid(10, 0));
  });
});

describe('its language', () => {
  test("a maker's words reword, add a language, or, unreadable, are told; a change of language says everything anew", async () => {
    const site = 'https://maker.example/support/';
    const h = harness({ sites: { [`${site}de.json`]: { findPorts: 'Anschlüsse suchen' }, [`${site}pt.json`]: { midiReady: 'MIDI pronto.' },
      [`${site}bad.json`]: '{ not json', [`${site}slow.json`]: { then: (resolve) => setTimeout(() => resolve({}), 50) } } });
    await h.start();
    h.updater.chooseFirmware(file('fw.hex'));
    h.updater.stopReading('convert');
    await until(() => h.shown('convertVerdict').text !== '');
    await h.updater.findPorts();
    const said = () => [h.view.words.t('findPorts'), h.shown('midiStatus').text, h.shown('convertVerdict').text, h.shown('status').text ?? ''];
    const de = (await import('../../web/words-de.js')).default;
    const rows = [
      [{ declared: 'de', words: 'de.json' }, ['Anschlüsse suchen', de.midiReady, 'Lesen von fw.hex angehalten. Wählen Sie die Datei erneut, um neu zu beginnen.', '']],
      [{ declared: 'pt-BR', words: 'pt.json' }, [say.t('findPorts'), 'MIDI pronto.', say.readingStopped('fw.hex'), '']],
      [{ declared: 'fr', words: 'bad.json' }, ['Chercher les ports MIDI', "Le MIDI est prêt. Choisissez le port auquel l'appareil est relié.",
        'Lecture de fw.hex arrêtée. Choisissez à nouveau le fichier pour recommencer.',
        "Le fichier de mots bad.json n'a pas pu être lu : le programme de mise à jour emploie donc ses propres mots."]],
      [{ declared: '', words: '' }, [say.t('findPorts'), say.MIDI_READY, say.readingStopped('fw.hex'), '']],
    ];
    for (const [language, wanted] of rows) {
      await h.updater.speak({ browser: ['en'], ...language });
      assert.deepEqual(said(), wanted, language.declared);
    }
    // Asked for one language and then another, it speaks the later, however the loads end.
    await Promise.all([h.updater.speak({ declared: 'de', browser: [], words: 'slow.json' }), h.updater.speak({ declared: 'fr', browser: [], words: '' })]);
    assert.equal(h.view.words.lang, 'fr');
  });
});

describe('the interface test', () => {
  test('the pause search: carried, found, gave up, cancelled, and a pattern the core could not make', async () => {
    const rows = [
      { name: 'carries', offer: true, loops: [loop('carries', 0)], status: say.loopVerdict(loop('carries', 0), 0, limits), pause: '0' },
      { name: 'found', offer: true, loops: [loop('run', 5), loop('found', 5)], status: say.loopVerdict(loop('found', 5), 5, limits), pause: '5', stored: '5' },
      { name: 'gave up', offer: true, loops: [loop('gave_up', 1000)], status: say.loopVerdict(loop('gave_up', 1000), 0, limits), pause: '0', code: 'port' },
      { name: 'cancelled', offer: true, loops: [], cancel: true, status: say.testCancelled(0, plan, 1), pause: '0' },
      { name: 'no pattern', offer: false, pattern: { failure: 'crash', detail: 'boom' }, loops: [], status: say.FAILURES.crash('boom'), pause: '0', code: 'core' },
    ];
    for (const row of rows) {
      const h = harness({ stored: { [PAUSE_KEY]: '0' } });
      if (row.offer) await readyToSend(h);
      else { await h.start(); await h.updater.findPorts(); }
      const testing = h.updater.test();
      if (row.pattern) await h.core.answer('testPattern', null, row.pattern);
      for (const judged of row.loops) {
        await h.core.answer('plan', plan);
        await h.clock.advance(500);
        await h.core.answer('loop', judged);
      }
      if (row.cancel) {
        await h.core.answer('plan', plan);
        await h.clock.advance(60);
        h.updater.cancel();
        await h.clock.advance(500);
      }
      await testing;
      assert.equal(h.shown('testStatus').text, row.status, row.name);
      assert.equal(h.shown('pause').value, row.pause, row.name);
      assert.equal(h.store.get(PAUSE_KEY), row.stored ?? '0', row.name);
      assert.deepEqual(h.failures(), row.code ? [`${row.code}: ${row.status}`] : [], row.name);
      assert.equal(h.shown('testButton').disabled, false, `${row.name}: the test is offered again`);
      assert.equal(h.shown('copyReport').hidden, false, row.name);
    }
  });
});
