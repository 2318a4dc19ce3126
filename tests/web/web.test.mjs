// The web page in Debian's Chromium and Firefox ESR, served from 127.0.0.1. The oracle is the
// command itself: the page must show what ferrolet and ferrolet-check print and download what
// ferrolet writes. The page's own sentences are web/words.js's, over what the core answers. Needs build/web
// (scripts/web.sh --build-only) and build/release (the native build).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after, before, describe, test as nodeTest } from 'node:test';
import { en as say, wordsIn } from '../../web/words.js';
import { BROWSERS, launchBrowser, root, servePage } from './serve.mjs';

// Each test fails after four minutes rather than hanging; the file as a whole may take longer
// (package.json gives it a quarter of an hour). With FERROLET_BAIL set (the mutation pass), the
// tests after a failing one are skipped: one failure is its verdict.
const bail = { wanted: Boolean(process.env.FERROLET_BAIL), failed: false };
const test = (name, fn) => nodeTest(name, { timeout: 240000 }, async (t) => {
  if (bail.wanted && bail.failed) return t.skip('a test before failed');
  try {
    return await fn(t);
  } catch (error) {
    bail.failed = true;
    throw error;
  }
});

const pageDir = join(root, 'build/web');
// FERROLET_ORACLE names another build of the programs (the mutation pass keeps them unchanged).
const oracle = process.env.FERROLET_ORACLE || join(root, 'build/release');
const ferrolet = join(oracle, 'ferrolet');
const ferroletCheck = join(oracle, 'ferrolet-check');
const shots = join(root, 'build/web-screenshots');
const BANNER = 'ferrolet Version 1.00\nHex-File to Sys-Ex Converter for ATMega168 on Tarvenbox\n';
const US_PER_BYTE = 320; // a DIN MIDI line: 3,125 bytes a second
const decode = (bytes) => new TextDecoder().decode(bytes);
// The page's own sentences are web/words.js's, over what the core answers.
const limits = { version: '1.00', memory_kb: 16, din_bytes_per_second: 3125, pause_max_ms: 1000 };
const converted = (blocks, bytes) => ({ outcome: 'converted', blocks, upload: { length: bytes } });
const BLINK_CONVERTED = say.convertVerdict(converted(3, 555), limits);
const FULL_CONVERTED = say.convertVerdict(converted(128, 20180), limits);
const refused = (outcome) => say.convertVerdict({ outcome }, limits);
const checkedAs = (outcome, withFirmware) => say.checkVerdict({ outcome, with_firmware: withFirmware });
const NOTES_12 = 'Blinks twice as fast.';
const offered = (name, bytes, how) => say.offer({ name, bytes: { length: bytes }, how });
// The opening of a run's report in the interface test, up to its timing.
const opening = (r) => say.loopReport({ frames: 5, lost: 0, changed: 0, first_change: 'none', took_ms: 0, line_ms: 0, clock: 0,
  sensing: 0, sysex: 0, other: 0, ...r }, 0).split(/(?=It took)/)[0];
const files = mkdtempSync(join(tmpdir(), 'ferrolet-web-files-'));
const axeSource = readFileSync(join(root, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');

// A HEX record with its checksum, written here from the record format.
function record(address, type, data) {
  const bytes = [data.length, (address >> 8) & 0xff, address & 0xff, type, ...data];
  const sum = bytes.reduce((a, b) => a + b, 0);
  const hex = (b) => b.toString(16).toUpperCase().padStart(2, '0');
  return ':' + bytes.map(hex).join('') + hex((0x100 - (sum & 0xff)) & 0xff) + '\r\n';
}
const upTo = (highest) => {
  let text = '';
  for (let a = 0; a <= highest; a += 16) {
    const data = [];
    for (let i = a; i <= Math.min(highest, a + 15); i++) data.push(i & 0xff);
    text += record(a, 0, data);
  }
  return text + ':00000001FF\r\n';
};

// The command run on `given` files in a fresh folder: its stdout, status and the files it wrote.
function command(program, args, given) {
  const dir = mkdtempSync(join(tmpdir(), 'ferrolet-web-'));
  for (const [name, bytes] of Object.entries(given)) writeFileSync(join(dir, name), bytes);
  const run = spawnSync(program, args, { cwd: dir, maxBuffer: 1 << 28 });
  return { out: run.stdout, status: run.status, file: (name) => readFileSync(join(dir, name)) };
}
// A line of the command's output as the page shows it: an unexpected byte that is no printable
// ASCII shown by its value.
function readable(line) {
  const m = /^(.*Line \d+ unexpected character \()(.)(\)\n)$/s.exec(line.toString('latin1'));
  if (!m || (m[2].charCodeAt(0) >= 0x20 && m[2].charCodeAt(0) <= 0x7e)) return line;
  return Buffer.from(`${m[1]}byte 0x${m[2].charCodeAt(0).toString(16).toUpperCase().padStart(2, '0')}${m[3]}`, 'latin1');
}
const readableReport = (out) => decode(Buffer.concat(out.toString('latin1').split(/(?<=\n)/).map((l) => readable(Buffer.from(l, 'latin1')))));
// What the page shows of the command's output: everything after the banner and the empty line
// that follows it, each unexpected byte that is no printable ASCII shown by its value, and beyond
// 1,000 faults how many more there are.
function asThePageShows(out) {
  const after = out.subarray(BANNER.length);
  const bytes = after[0] === 0x0a ? after.subarray(1) : after;
  const lines = [];
  let start = 0;
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] !== 0x0a) continue;
    lines.push(readable(Buffer.from(bytes.subarray(start, i + 1))));
    start = i + 1;
  }
  const faults = lines.filter((l) => l.toString('latin1').startsWith('Line ')).length;
  const shown = faults > 1000 ? [...lines.slice(0, 1000), Buffer.from(`... and ${faults - 1000} more\n`), ...lines.slice(faults)] : lines;
  return decode(Buffer.concat(shown));
}
const example = readFileSync(join(root, 'examples/blink.hex'));
const blinkUpload = command(ferrolet, ['blink.hex'], { 'blink.hex': example }).file('blink.syx');

// Runs in the page before its own script: records downloads and when the send result changes,
// and stands in for Web MIDI as `mode` says: 'fake' (a recording output port that, as the
// standard requires, refuses anything but whole valid MIDI messages) or 'refused'.
function pageSetup(mode) {
  // The updater's elements, in its shadow root (in the page itself where the element never ran).
  const root = () => document['querySelector']('ferrolet-updater')?.shadowRoot ?? document;
  window.$ = (selector) => root().querySelector(selector);
  window.$active = () => (root().activeElement ?? document.activeElement)?.id;
  window.downloads = [];
  const blobs = new Map();
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = createObjectURL.call(URL, blob);
    blobs.set(url, blob);
    return url;
  };
  HTMLAnchorElement.prototype.click = function click() {
    if (this.download) window.downloads.push({ name: this.download, blob: blobs.get(this.href) });
  };
  window.cspViolations = [];
  // What the page's own files do; the tests' own scripts (axe-core's style, say) are not the page's.
  document.addEventListener('securitypolicyviolation', (e) => {
    if (/^(https?|file):/.test(e.sourceFile || location.href)) window.cspViolations.push(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}`);
  });
  // Runs `start` once the updater's markup is in place (the element builds it after the host's
  // first paint; the page without the element has it from the start).
  const whenBuilt = (start) => document.addEventListener('DOMContentLoaded', () => {
    const shadow = document['querySelector']('ferrolet-updater')?.shadowRoot;
    if (!shadow || $('#send-result')) return start();
    const built = new MutationObserver(() => {
      if (!$('#send-result')) return;
      built.disconnect();
      start();
    });
    built.observe(shadow, { childList: true });
  });
  whenBuilt(() => {
    window.styledWhenBuilt = document.querySelector('ferrolet-updater').shadowRoot.adoptedStyleSheets.length > 0;
  });
  whenBuilt(() => {
    new MutationObserver(() => { window.resultAt = performance.now(); })
      .observe($('#send-result'), { childList: true, characterData: true, subtree: true });
  });
  // The workers the page starts and ends.
  window.workers = { started: 0, ended: 0 };
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) { super(...args); window.workers.started++; }
    terminate() { window.workers.ended++; super.terminate(); }
  };
  // Errors no script of the page caught.
  window.errors = [];
  addEventListener('error', (e) => window.errors.push(e.message));
  // What the updater tells its host page.
  window.events = [];
  for (const type of ['ferrolet-ready', 'ferrolet-sent', 'ferrolet-failed']) {
    document.addEventListener(type, (e) => window.events.push({ type, from: e.target.id, ...e.detail }));
  }
  window.progress = [];
  document.addEventListener('ferrolet-progress', (e) => window.progress.push(e.detail));
  window.midiRequests = 0;
  const valid = (d) => {
    if (d.length === 0 || d[0] < 0x80) return false;
    if (d[0] === 0xf0) return d[d.length - 1] === 0xf7 && d.slice(1, -1).every((b) => b < 0x80);
    return d.slice(1).every((b) => b < 0x80) && d.length <= 3;
  };
  window.sent = [];
  window.sentElsewhere = [];
  // The input, for the interface test: with `loop` set, the output feeds it each message once the
  // message's DIN wire time has passed: 'clean', 'drop' (a message that starts less than 12 ms
  // after the previous one ended is lost), 'change' (the first data block comes back with one byte
  // changed, the first time only) or 'clock' (MIDI clock every 10 ms besides).
  const input = { id: 'fake-in', name: 'Test input', type: 'input', state: 'connected', connection: 'open',
    onmidimessage: null };
  const arrive = (bytes) => input.onmidimessage?.({ data: new Uint8Array(bytes), timeStamp: performance.now() });
  let previousEnd = -Infinity;
  let changed = false;
  function echo(bytes, timestamp) {
    const start = Math.max(timestamp ?? 0, performance.now());
    const end = start + bytes.length * 0.32;
    const dropped = window.loop === 'drop' && start < previousEnd + 12;
    previousEnd = end;
    if (window.loop === 'change' && !changed && bytes[0] === 0xf0 && bytes.length === 157) {
      changed = true;
      bytes = [...bytes];
      bytes[50] ^= 0x01;
    }
    if (!dropped) setTimeout(() => arrive(bytes), end - performance.now());
  }
  setInterval(() => { if (window.loop === 'clock' && input.onmidimessage) arrive([0xf8]); }, 10);
  const output = {
    id: 'fake-out', name: 'Test port', type: 'output', state: 'connected', connection: 'open',
    send(data, timestamp) {
      if (output.state !== 'connected') throw new DOMException('Port is disconnected.', 'InvalidStateError');
      const bytes = Array.from(data);
      if (!valid(bytes)) throw new TypeError('not a whole valid MIDI message');
      window.sent.push({ bytes, at: timestamp });
      if (window.loop) echo(bytes, timestamp);
    },
    clear() { window.cleared = true; },
    async open() { return output; },
  };
  const other = { id: 'other-out', name: 'Other port', type: 'output', state: 'connected', connection: 'open',
    send(data) { window.sentElsewhere.push(Array.from(data)); }, clear() {}, async open() { return other; } };
  const access = {
    outputs: new Map([[output.id, output], [other.id, other]]), inputs: new Map([[input.id, input]]), sysexEnabled: true,
    addEventListener() {},
  };
  window.copied = [];
  if (mode === 'none') return void delete Navigator.prototype.requestMIDIAccess;
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText: async (t) => { window.copied.push(t); } } });
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: async (options) => {
      window.midiRequests += 1;
      if (mode === 'refused' || !options?.sysex) throw new DOMException('denied', 'SecurityError');
      return access;
    },
  });
}

const clear = (page, selector) =>
  page.evaluate((s) => { $(s).files = new DataTransfer().files; }, selector);
// Writes `content` as the file `name` and chooses it in the picker `selector`.
async function choose(page, selector, name, content) {
  // A picker is there to choose in once the element has built its markup. (Polled on a timer: a
  // wait on the document's mutations never sees what changes inside a shadow root.)
  await until(page, (s) => Boolean($(s)), selector);
  await clear(page, selector);
  const dir = mkdtempSync(join(files, 'f-'));
  writeFileSync(join(dir, name), content);
  const input = await page.$(deep(selector));
  await input.uploadFile(join(dir, name));
}
// The updater's elements are in its shadow root: selectors reach into it.
const deep = (selector) => (selector.startsWith('#') ? `ferrolet-updater >>> ${selector}` : selector);
const text = (page, selector) => page.$eval(deep(selector), (e) => e.textContent);
const isDisabled = (page, selector) => page.$eval(deep(selector), (e) => e.disabled);
// Every updater of the page is built and its core answers.
const isReady = (page) => page.evaluate(() => customElements.whenDefined('ferrolet-updater')
  .then(() => Promise.all([...document.querySelectorAll('ferrolet-updater')].map((e) => e.ready))));
const until = (page, fn, ...args) => page.waitForFunction(fn, { polling: 20, timeout: 30000 }, ...args);
const downloaded = (page) =>
  page.evaluate(async () => {
    const last = window.downloads.at(-1);
    return last && { name: last.name, bytes: [...new Uint8Array(await last.blob.arrayBuffer())] };
  });

// Pages that scripts/web.sh builds from another folder, once for both browsers: the example's
// page again (relative paths), one with another firmware, and one with a firmware it refuses.
const built = {};
before(() => {
  execFileSync('bash', [join(root, 'scripts/web.sh'), '--build-only', '--firmware', relative(files, join(root, 'examples/blink.hex')),
    '--into', 'again'], { cwd: files, stdio: 'ignore' });
  writeFileSync(join(files, 'full.hex'), upTo(16383));
  execFileSync('bash', [join(root, 'scripts/web.sh'), '--build-only', '--firmware', 'full.hex', '--into', 'republished'],
    { cwd: files, stdio: 'ignore' });
  writeFileSync(join(files, 'bad.hex'), ':0100000041BF\r\n');
  built.refused = spawnSync('bash', [join(root, 'scripts/web.sh'), '--build-only', '--firmware', join(files, 'bad.hex')],
    { encoding: 'utf8', cwd: root });
});

// A maker's site, made of the bundle's files alone (no build): the updater copied into updater/,
// firmwares and manifests of its own in fw/, and pages that hold the element.
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
const site = join(files, 'site');
const siteFirmwares = { 'tarvenbox-1.2.hex': example, 'tarvenbox-1.1.hex': upTo(16383), 'blink.syx': blinkUpload };
const SITE_CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";
before(() => {
  cpSync(pageDir, join(site, 'updater'), { recursive: true });
  mkdirSync(join(site, 'fw'));
  for (const [name, bytes] of Object.entries(siteFirmwares)) writeFileSync(join(site, 'fw', name), bytes);
  const broken = Buffer.from(blinkUpload);
  broken[300] ^= 1;
  writeFileSync(join(site, 'fw', 'broken.syx'), broken);
  const manifests = {
    'manifest.json': { name: 'Tarvenbox', firmwares: [
      { version: '1.2', file: 'tarvenbox-1.2.hex', sha256: sha(example), notes: NOTES_12 },
      { version: '1.1', file: 'tarvenbox-1.1.hex', sha256: sha(siteFirmwares['tarvenbox-1.1.hex']), notes: 'Fills the memory.' }] },
    'wrong-sha.json': { name: 'Tarvenbox', firmwares: [{ version: '1.2', file: 'tarvenbox-1.2.hex', sha256: sha(blinkUpload) }] },
    'uploads.json': { name: 'Tarvenbox', firmwares: [{ version: 'good', file: 'blink.syx', sha256: sha(blinkUpload) }, { version: 'broken', file: 'broken.syx' }] },
  };
  for (const [name, json] of Object.entries(manifests)) writeFileSync(join(site, 'fw', name), JSON.stringify(json));
  const pageOf = (body, head = '') => '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Tarvenbox support</title>' +
    `<script type="module" src="updater/ferrolet-updater.js"></script>${head}</head><body><main><h1>Tarvenbox</h1>${body}</main></body></html>`;
  for (const name of Object.keys(manifests)) {
    writeFileSync(join(site, name.replace('.json', '.html')), pageOf(`<ferrolet-updater manifest="fw/${name}"></ferrolet-updater>`));
  }
  // Pages in other languages: the page's, the element's own, none (the browser's), one not offered.
  const element = '<ferrolet-updater manifest="fw/manifest.json"></ferrolet-updater>';
  writeFileSync(join(site, 'lang-de.html'), pageOf(element).replace('<html lang="en">', '<html lang="de">'));
  writeFileSync(join(site, 'lang-fr.html'), pageOf(element.replace('<ferrolet-updater ', '<ferrolet-updater lang="fr" ')));
  writeFileSync(join(site, 'lang-none.html'), pageOf(element).replace('<html lang="en">', '<html>'));
  writeFileSync(join(site, 'lang-pt.html'), pageOf(element).replace('<html lang="en">', '<html lang="pt-BR">'));
  // A host stylesheet that would hide every control it reaches, and themes the element.
  writeFileSync(join(site, 'hostile.css'), 'button, input, select { display: none !important; }\n' +
    'ferrolet-updater { --ferrolet-accent: rgb(1, 2, 3); --ferrolet-on-accent: rgb(4, 5, 6); } ferrolet-updater::part(title) { letter-spacing: 3px; }\n');
  writeFileSync(join(site, 'two.html'), pageOf('<section id="host-section"><ferrolet-updater id="a" manifest="fw/manifest.json">' +
    '</ferrolet-updater></section><ferrolet-updater id="b"></ferrolet-updater>', '<link rel="stylesheet" href="hostile.css">'));
});

test('a page with a firmware inside is the same files from any folder, and a firmware the converter refuses is never put in one', () => {
  const first = join(root, 'build/web-firmware');
  const again = join(files, 'again');
  const listed = (dir) => readdirSync(dir, { recursive: true }).sort();
  assert.deepEqual(listed(again), listed(first));
  for (const name of listed(first).filter((n) => statSync(join(first, n)).isFile())) {
    assert.ok(readFileSync(join(again, name)).equals(readFileSync(join(first, name))), name);
  }
  const cacheOf = (dir) => readFileSync(join(dir, 'sw.js'), 'utf8').match(/const CACHE = '([^']+)'/)[1];
  assert.equal(cacheOf(again), cacheOf(first));
  assert.notEqual(cacheOf(join(files, 'republished')), cacheOf(first));
  assert.notEqual(built.refused.status, 0);
  assert.match(built.refused.stdout, /Line 1 Checksum error \(sum=1\)\n\nread 15 charactes, from adress 0 to 0 with 1 errors\n/);
});

for (const browserName of BROWSERS) {
  describe(browserName, () => {
    let server;
    let browser;
    let base;

    before(async () => {
      mkdirSync(shots, { recursive: true });
      ({ server, url: base } = await servePage());
      browser = await launchBrowser(browserName);
    });

    after(async () => {
      await browser?.close();
      server?.close();
    });

    // A fresh page in a context of its own (nothing remembered from another test).
    async function open(midi, { url = base, ready = true } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(`(${pageSetup})(${JSON.stringify(midi)})`);
      await page.goto(url);
      if (ready) await isReady(page);
      return page;
    }
    // No page state breaks an accessibility rule, and the page's own policy is never violated.
    async function accessible(page, state) {
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ['violations'] })).violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`));
      assert.deepEqual(violations, [], state);
      assert.deepEqual(await page.evaluate(() => window.cspViolations), [], state);
    }
    const shot = (page, name) => page.screenshot({ path: join(shots, `${browserName}-${name}.png`), fullPage: true });

    const convertCases = [
      { name: 'blink.hex', hex: example, verdict: BLINK_CONVERTED,
        map: 'block map (# data, . all 0x00, + data then filler):\n##+\n', shot: 'converted' },
      { name: 'full.hex', hex: upTo(16383), verdict: FULL_CONVERTED,
        map: `block map (# data, . all 0x00, + data then filler):\n${'#'.repeat(64)}\n${'#'.repeat(64)}\n` },
      { name: 'bad_checksum.hex', hex: ':0100000041BF\r\n:01000100 02FC\r\n:01000200\x0941BD\xE9\r\n:00000001FF\r\n',
        verdict: refused('read_errors'), shot: 'refused' },
      { name: 'starts_at_0100.hex', hex: record(0x100, 0, [1, 2]) + ':00000001FF\r\n',
        verdict: refused('lowest_not_zero') },
      // Longer than one chunk of the read, its last chunk all line ends: what the file looks like
      // is told by its first bytes.
      { name: 'starts_at_0100_long.hex', hex: record(0x100, 0, [1, 2]) + '\r\n'.repeat(3 << 19),
        verdict: refused('lowest_not_zero') },
      { name: 'beyond_memory.hex', hex: record(0, 0, [1]) + record(16376, 0, new Array(16).fill(0x5a)),
        verdict: refused('beyond_memory') },
      { name: 'cut_short.hex', hex: upTo(40) + ':0100', verdict: refused('read_errors') },
      { name: 'fw.hexx', hex: upTo(40), verdict: refused('bad_name') },
      { name: 'blink.hex', hex: example, verdict: BLINK_CONVERTED,
        map: 'block map (# data, . all 0x00, + data then filler):\n##+\n' },
    ];

    const verdictOf = async (page, box) => {
      await until(page, (b) => $(`#${b}-verdict`).textContent !== '', box);
      return text(page, `#${box}-verdict`);
    };

    test("convert shows the command's messages and downloads its upload, one file after another", async () => {
      const page = await open('fake');
      await accessible(page, 'a new page');
      assert.equal(await page.$eval('ferrolet-updater >>> #hex-file', (e) => e.accept), '.hex,.ihx,.eep');
      assert.equal(await page.$eval('ferrolet-updater >>> #syx-file', (e) => e.accept), '.syx');
      for (const c of convertCases) {
        const expected = command(ferrolet, [c.name], { [c.name]: c.hex });
        await choose(page, '#hex-file', c.name, c.hex);
        assert.equal(await verdictOf(page, 'convert'), c.verdict, c.name);
        assert.equal(await text(page, '#convert-messages'), asThePageShows(expected.out), c.name);
        assert.equal(await text(page, '#convert-hint'), c.hint ?? '', c.name);
        assert.equal(await page.$eval('ferrolet-updater >>> #convert-verdict', (e) => e.className), `verdict ${expected.status === 0 ? 'good' : 'bad'}`);
        assert.equal(await text(page, '#convert-map'), c.map ?? '', c.name);
        assert.equal(await isDisabled(page, '#download'), expected.status !== 0, c.name);
        assert.equal(await text(page, '#download'), expected.status === 0 ? say.downloadLabel(`${c.name.slice(0, -3)}syx`) : say.DOWNLOAD_NOTHING);
        assert.equal(await page.evaluate(() => $active()), expected.status === 0 ? 'download' : 'hex-file');
        if (expected.status === 0) {
          await page.click('ferrolet-updater >>> #download');
          const wanted = c.name.slice(0, -3) + 'syx';
          const got = await downloaded(page);
          assert.equal(got.name, wanted);
          assert.deepEqual(Buffer.from(got.bytes), expected.file(wanted), c.name);
        }
        if (c.shot) {
          await accessible(page, c.name);
          await shot(page, `convert-${c.shot}`);
        }
      }
      await page.setViewport({ width: 360, height: 800 });
      await choose(page, '#hex-file', 'full.hex', upTo(16383));
      await verdictOf(page, 'convert');
      // At 360 px the map keeps its 64-mark lines and scrolls sideways in a focusable region.
      assert.ok(await page.$eval('ferrolet-updater >>> #convert-map', (e) => e.scrollWidth > e.clientWidth && e.tabIndex === 0));
      await accessible(page, 'full image at 360 px');
      await shot(page, 'convert-360px');
      await page.browserContext().close();
    });

    test("check gives ferrolet-check's report and verdict, and offers only a valid upload", async () => {
      const corrupted = Buffer.from(blinkUpload);
      corrupted[300] ^= 0x01;
      const cases = [
        { name: 'corrupted upload', files: { 'broken.syx': corrupted }, verdict: checkedAs('invalid', false) },
        { name: 'good upload', files: { 'blink.syx': blinkUpload }, verdict: checkedAs('valid', false) },
        { name: 'good upload with its firmware', files: { 'blink.syx': blinkUpload, 'blink.hex': example },
          verdict: checkedAs('valid', true) },
        { name: 'differing firmware', files: { 'blink.syx': blinkUpload, 'other.hex': upTo(273) },
          verdict: checkedAs('invalid', true) },
        { name: 'a HEX file in the place of the upload', files: { 'blink.hex': example }, verdict: say.checkVerdict({ outcome: 'invalid', with_firmware: false, kind: 'hex_text' }),
          hint: say.checkHint({ outcome: 'invalid', kind: 'hex_text' }, 'blink.hex') },
        // Shown as the Convert box shows them, and counted in full beyond the page's cap.
        { name: 'a firmware with 1,500 faults', files: { 'blink.syx': blinkUpload, 'bad.hex': 'Z'.repeat(1500) },
          verdict: checkedAs('invalid', true) },
        { name: 'a file longer than any upload', files: { 'long.syx': Buffer.concat([blinkUpload, Buffer.alloc(33000)]) },
          verdict: checkedAs('invalid', false) },
      ];
      const page = await open('fake');
      await page.click('ferrolet-updater >>> #find-ports');
      for (const c of cases) {
        const names = Object.keys(c.files);
        const expected = command(ferroletCheck, names, c.files);
        await clear(page, '#check-hex-file');
        if (names[1]) await choose(page, '#check-hex-file', names[1], c.files[names[1]]);
        await choose(page, '#syx-file', names[0], c.files[names[0]]);
        assert.equal(await verdictOf(page, 'check'), c.verdict, c.name);
        assert.equal(await text(page, '#check-report'), readableReport(expected.out), c.name);
        assert.equal(await text(page, '#check-hint'), c.hint ?? '', c.name);
        assert.equal(await page.$eval('ferrolet-updater >>> #check-verdict', (e) => e.className), `verdict ${expected.status === 0 ? 'good' : 'bad'}`);
        // Only an upload checked valid is offered; a broken one withdraws what was on offer.
        assert.equal(await isDisabled(page, '#send-button'), expected.status !== 0, c.name);
        assert.equal(await text(page, '#send-source'),
          expected.status === 0 ? offered(names[0], c.files[names[0]].length, 'checked') : say.NOTHING_TO_SEND);
        if (c.name.startsWith('a ')) await accessible(page, c.name);
      }
      await page.setViewport({ width: 360, height: 800 });
      // At 360 px the report is whole, down to its verdict, and scrolls sideways.
      assert.ok(await page.$eval('ferrolet-updater >>> #check-report', (e) => e.scrollHeight <= e.clientHeight + 1));
      await accessible(page, 'report at 360 px');
      await shot(page, 'check-360px');
      // Dropped together on the Check box: the upload is checked against the firmware.
      await page.evaluate((u, h) => {
        const list = new DataTransfer();
        list.items.add(new File([new Uint8Array(h)], 'blink.hex'));
        list.items.add(new File([new Uint8Array(u)], 'blink.syx'));
        $('#check-verdict').textContent = '';
        // Firefox leaves the data out of a drop event made by a script; the page reads only this.
        const drop = new Event('drop', { bubbles: true, cancelable: true });
        Object.defineProperty(drop, 'dataTransfer', { value: list });
        $('#check').dispatchEvent(drop);
      }, [...blinkUpload], [...example]);
      assert.equal(await verdictOf(page, 'check'), checkedAs('valid', true));
      await page.browserContext().close();
    });

    // Starts sending the converted example with `pauseMs` between frames; resolves once `count`
    // messages have gone out.
    async function startSending(page, pauseMs, count) {
      await page.$eval('ferrolet-updater >>> #pause', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, String(pauseMs));
      await page.evaluate(() => { window.sent = []; });
      await page.click('ferrolet-updater >>> #send-button');
      await until(page, (n) => window.sent.length >= n, count);
    }

    test('send paces whole MIDI messages at DIN speed, shows progress and can be cancelled', async () => {
      const page = await open('fake');
      assert.equal(await page.evaluate(() => window.midiRequests), 0, 'no MIDI permission asked for on load');
      await choose(page, '#hex-file', 'blink.hex', example);
      await page.click('ferrolet-updater >>> #find-ports');
      await until(page, () => !$('#send-button').disabled);
      assert.equal(await page.evaluate(() => window.midiRequests), 1);
      assert.equal(await page.evaluate(() => $active()), 'port');
      const blocks = (blinkUpload.length - 84) / 157;
      for (const pauseMs of [0, 30]) {
        await page.$eval('ferrolet-updater >>> #pause', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, String(pauseMs));
        await page.evaluate(() => { window.sent = []; });
        await page.click('ferrolet-updater >>> #send-button');
        assert.ok(await isDisabled(page, '#send-button'), 'Send is not offered twice at once');
        await until(page, () => $active() === 'cancel-button');
        await until(page, () => $('#send-result').textContent.startsWith('Sent'));
        assert.equal(await page.evaluate(() => $active()), 'send-button');
        assert.ok(await isDisabled(page, '#cancel-button'), 'nothing to cancel once sent');
        const sent = await page.evaluate(() => window.sent);
        const joined = [...sent[0].bytes, ...new Array(62).fill(0), ...sent.slice(1).flatMap((m) => m.bytes)];
        assert.deepEqual(Buffer.from(joined), blinkUpload, 'the messages with the gap put back are the upload');
        assert.equal(sent.length, blocks + 2);
        // Each message is due exactly when the line is free again: no sooner, and no later.
        const eps = 0.01;
        const gap = sent[1].at - (sent[0].at + (8 * US_PER_BYTE) / 1000);
        assert.ok(Math.abs(gap - 19.84) < eps, `pause after the preamble ${gap}`);
        for (let i = 2; i < sent.length; i++) {
          const end = sent[i - 1].at + (sent[i - 1].bytes.length * US_PER_BYTE) / 1000;
          assert.ok(Math.abs(sent[i].at - end - pauseMs) < eps, `message ${i}: ${sent[i].at - end} ms after the line is free`);
        }
        // Firefox rounds its clock to the millisecond.
        const last = sent.at(-1);
        const resultAt = await page.evaluate(() => window.resultAt);
        assert.ok(resultAt >= last.at + (last.bytes.length * US_PER_BYTE) / 1000 - 2, `sent before the last frame is through: ${resultAt} ${last.at}`);
        assert.equal(await text(page, '#progress-text'), `block ${blocks} of ${blocks}`);
        assert.deepEqual(await page.$eval('ferrolet-updater >>> #progress', (e) => [e.value, e.max]), [blocks, blocks]);
        const plan = { steps: 1, end_us: [555 * US_PER_BYTE + 3 * pauseMs * 1000], blocks: 3, pause_ms: pauseMs };
        assert.equal(await text(page, '#send-result'), say.sendDone('blink.syx', 555, 'Test port', plan, limits));
      }
      await accessible(page, 'sent');
      await shot(page, 'send');
      // With a long pause between frames, Cancel stops what is not handed over yet and clears
      // what the port already holds; while it runs, the upload being sent stays what it was.
      await choose(page, '#hex-file', 'blink.hex', example);
      await page.click('ferrolet-updater >>> #find-ports');
      await until(page, () => !$('#send-button').disabled);
      await startSending(page, 1000, 3);
      assert.equal(await text(page, '#send-source'), offered('blink.syx', 555, 'being sent'));
      await choose(page, '#hex-file', 'full.hex', upTo(16383));
      await verdictOf(page, 'convert');
      assert.equal(await text(page, '#send-source'), offered('blink.syx', 555, 'being sent'));
      assert.ok(await page.evaluate(() => !window.dispatchEvent(new Event('beforeunload', { cancelable: true }))),
        'leaving the page mid-send asks first');
      const atCancel = await page.evaluate(() => {
        $('#cancel-button').click();
        return window.sent.length;
      });
      await until(page, () => $('#send-result').textContent.startsWith('Cancelled'));
      assert.equal(await page.evaluate(() => $active()), 'send-button');
      await new Promise((resolve) => setTimeout(resolve, 1200));
      assert.equal(await page.evaluate(() => window.sent.length), atCancel);
      assert.ok(await page.evaluate(() => window.cleared === true), 'what the port holds is cleared');
      assert.equal(await text(page, '#send-result'), say.sendCancelled({ block: [-1, 0, 1, 2, 3], blocks: 3 }, atCancel - 1));
      assert.equal(await text(page, '#send-source'), offered('full.syx', 20180, 'converted'));
      assert.ok(await page.evaluate(() => window.dispatchEvent(new Event('beforeunload', { cancelable: true }))));
      await shot(page, 'send-cancelled');

      await page.browserContext().close();
    });

    test('the interface test sends through a loop, finds a pause that works and reports it', async () => {
      let page = await open('fake');
      await choose(page, '#hex-file', 'blink.hex', example);
      await page.click('ferrolet-updater >>> #find-ports');
      await until(page, () => !$('#test-button').disabled);
      const time = /^It took \d+\.\d\d s; a DIN MIDI line needs (0\.18|0\.\d\d|\d+\.\d\d) s for these frames\.$/;
      const carries = say.loopVerdict({ step: 'carries' }, 0, limits);
      const byte = blinkUpload[84 + 50];
      const rows = [
        { loop: 'clean', first: opening({ intact: 5 }), verdict: carries, after: '0' },
        { loop: 'drop', first: opening({ intact: 2, lost: 3 }), verdict: say.loopVerdict({ step: 'found' }, 20, limits), after: '20', runs: 5 },
        { loop: 'change', first: opening({ intact: 4, changed: 1, first_change: 'byte', changed_block: 1, changed_at: 50, sent_byte: byte,
          got_byte: byte ^ 1 }), verdict: say.loopVerdict({ step: 'found' }, 5, limits), after: '5', runs: 3 },
        { loop: 'clock', first: opening({ intact: 5 }), strays: /^Ignored (\d+) messages that were not sent: \1 MIDI clock, 0 active sensing, 0 SysEx of another program, 0 other\./m,
          verdict: carries, after: '0' },
      ];
      for (const row of rows) {
        await page.evaluate((l) => { window.loop = l; window.sent = []; }, row.loop);
        await page.$eval('ferrolet-updater >>> #pause', (e) => { e.value = '0'; e.dispatchEvent(new Event('change')); });
        await page.evaluate(() => { $('#test-status').textContent = ''; });
        await page.click('ferrolet-updater >>> #test-button');
        await until(page, () => /^(The interface|This interface)/.test($('#test-status').textContent));
        assert.equal(await text(page, '#test-status'), row.verdict, row.loop);
        const report = await text(page, '#test-report');
        assert.ok(report.startsWith(row.first), `${row.loop}: ${report}`);
        assert.match(report.split('\n')[row.first.split('\n').length - 1], time, row.loop);
        assert.equal(report.match(/^At /gm).length, row.runs ?? 1, row.loop);
        if (row.strays) assert.match(report, row.strays);
        else assert.doesNotMatch(report, /Ignored/, row.loop);
        assert.equal(await page.$eval('ferrolet-updater >>> #pause', (e) => e.value), row.after, row.loop);
        assert.equal(await page.evaluate(() => localStorage.getItem('ferrolet.extraPauseMs')), row.after, 'remembered');
        assert.deepEqual(await page.evaluate(() => window.sentElsewhere), [], 'nothing goes to a port that was not chosen');
      }
      await accessible(page, 'after an interface test');
      await shot(page, 'interface-test');
      // The report of the last test, copied and shown.
      await page.click('ferrolet-updater >>> #copy-report');
      await until(page, () => window.copied.length > 0);
      const copied = await page.evaluate(() => window.copied[0]);
      assert.equal(await text(page, '#page-report'), copied);
      const run = { output: 'Test port', input: 'Test input', name: 'blink.syx', bytes: 555, blocks: 3, sha256: sha(blinkUpload), pause: 0,
        outcome: carries, test: await text(page, '#test-report') };
      assert.equal(copied, say.pageReport(run, await page.evaluate(() => navigator.userAgent), limits));
      // After a send, its outcome.
      await page.evaluate(() => { window.loop = null; window.copied = []; });
      await page.click('ferrolet-updater >>> #send-button');
      await until(page, () => $('#send-result').textContent.startsWith('Sent'));
      await page.click('ferrolet-updater >>> #copy-report');
      await until(page, () => window.copied.length > 0);
      assert.match(await page.evaluate(() => window.copied[0]), /\nMIDI input: none\n[^]*\nOutcome: Sent blink\.syx: 3 data blocks, 555 bytes, to Test port in 0\.\d\d s, /);
      await page.browserContext().close();
    });

    test('a large file is read without holding up the page, its faults counted, and can be stopped', async () => {
      const page = await open('fake');
      const random = Buffer.alloc(3 * 1024 * 1024);
      let state = 12345;
      for (let i = 0; i < random.length; i++) {
        state = (state * 1103515245 + 12345) >>> 0;
        random[i] = state >>> 24;
      }
      const expected = command(ferrolet, ['random.hex'], { 'random.hex': random });
      await choose(page, '#hex-file', 'random.hex', random);
      assert.equal(await verdictOf(page, 'convert'), refused('lowest_not_zero'));
      const shown = await text(page, '#convert-messages');
      assert.equal(shown, asThePageShows(expected.out));
      assert.match(shown, /\n\.\.\. and \d+ more\n\nread 3145728 charactes/);
      // A file far larger than any firmware: progress while it is read, then Stop.
      const big = join(mkdtempSync(join(files, 'big-')), 'big.hex');
      writeFileSync(big, Buffer.alloc(200 * 1024 * 1024, 0x20));
      await (await page.$('ferrolet-updater >>> #hex-file')).uploadFile(big);
      await until(page, () => /^Reading big\.hex: [\d,]+ of 209,715,200 bytes$/.test($('#convert-reading').textContent));
      assert.equal(await page.evaluate(() => { const t0 = performance.now(); while (performance.now() - t0 < 5); return 'responsive'; }), 'responsive');
      await page.click('ferrolet-updater >>> #convert-stop');
      assert.equal(await verdictOf(page, 'convert'), say.readingStopped('big.hex'));
      assert.equal(await text(page, '#convert-reading'), '');
      // The same file as the firmware to check an upload against, stopped in the Check box.
      await (await page.$('ferrolet-updater >>> #check-hex-file')).uploadFile(big);
      await choose(page, '#syx-file', 'blink.syx', blinkUpload);
      await until(page, () => /^Reading big\.hex: /.test($('#check-reading').textContent));
      await page.click('ferrolet-updater >>> #check-stop');
      assert.equal(await verdictOf(page, 'check'), say.readingStopped('big.hex'));
      // The core goes on working afterwards.
      await choose(page, '#hex-file', 'blink.hex', example);
      assert.equal(await verdictOf(page, 'convert'), BLINK_CONVERTED);
      // Every read ends, however many came before it.
      for (let i = 0; i < 60; i++) {
        await page.evaluate(() => { $('#convert-verdict').textContent = ''; });
        await choose(page, '#hex-file', 'b.hex', ':00000001FF\r\n');
        assert.equal(await verdictOf(page, 'convert'), refused('lowest_not_zero'), `file ${i + 1}`);
      }
      await page.browserContext().close();
    });

    test('the page says what to do when it cannot start, and loses no file chosen while it starts', async () => {
      const { server: slow, url: slowUrl } = await servePage({ delay: (path) => (path === '/ferrolet.wasm' ? 3000 : 0) });
      const early = await open('fake', { url: slowUrl, ready: false });
      await choose(early, '#hex-file', 'blink.hex', example);
      await choose(early, '#syx-file', 'blink.syx', blinkUpload);
      assert.equal(await verdictOf(early, 'convert'), BLINK_CONVERTED);
      assert.equal(await verdictOf(early, 'check'), checkedAs('valid', false));
      await early.browserContext().close();
      slow.close();
      // Opened from disk.
      const fromDisk = await open('fake', { url: `file://${pageDir}/index.html`, ready: false });
      await until(fromDisk, () => /bash scripts\/web\.sh/.test($('#status').textContent));
      assert.ok(await fromDisk.evaluate(() => !$('#status').hidden && $('#status').offsetHeight > 0));
      // Chromium runs no module script from a file, so only the page's own line can speak there.
      const fromDiskSaid = await fromDisk.evaluate(() => $('#status').textContent.trim());
      if (browserName === 'chrome') assert.match(fromDiskSaid, /^Loading… If this line stays/);
      else assert.equal(fromDiskSaid, say.FAILURES.file);
      await fromDisk.browserContext().close();
      // Its core, or the rest of its code, cannot be loaded.
      for (const [missing, broken] of [['/ferrolet.wasm', null], ['/ferrolet.wasm', Buffer.from('not WebAssembly')], ['/app.js', null]]) {
        const { server: other, url } = await servePage({ answer: (path) => (path === missing ? broken : undefined) });
        const page = await open('fake', { url, ready: false });
        // The element's promise and event tell the host why, with the code of a core that cannot load.
        const why = await page.evaluate(() => document.querySelector('ferrolet-updater').ready.then(() => 'ready', (e) => e));
        assert.deepEqual(why, { code: 'core', message: say.FAILURES.load });
        assert.deepEqual(await page.evaluate(() => window.events), [{ type: 'ferrolet-failed', from: '', ...why }]);
        await page.browserContext().close();
        other.close();
      }
    });

    test("a maker's site: the element and a manifest, served with the site's CSP, offers exactly what the manifest names", async () => {
      const asked = [];
      const { server, url } = await servePage({ dir: site, headers: { 'content-security-policy': SITE_CSP },
        answer: (path) => void asked.push(path) });
      const events = (page) => page.evaluate(() => window.events.splice(0));
      // The first firmware converts by itself; the other is offered on choice. The page asks the
      // host for nothing it does not have (no service worker of its own on a maker's site).
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const failed = [];
      // (The browser's own request for a favicon is the maker's page's business.)
      page.on('response', (r) => r.status() >= 400 && !r.url().endsWith('/favicon.ico') && failed.push(`${r.status()} ${r.url()}`));
      await page.evaluateOnNewDocument(`(${pageSetup})("fake")`);
      await page.goto(`${url}manifest.html`);
      await isReady(page);
      // The updater is never shown without its styles, and until it is built an element shows what
      // the host put inside it. (That it builds after the host's first paint is an order in time:
      // bench/web-host.mjs measures it.)
      assert.deepEqual(await page.evaluate(() => {
        const fresh = document.createElement('ferrolet-updater');
        fresh.innerHTML = '<p>Loading…</p>';
        document.body.append(fresh);
        const shown = fresh.shadowRoot?.querySelector('slot')?.assignedNodes().map((n) => n.textContent);
        const held = [...(fresh.shadowRoot?.children ?? [])].map((e) => e.localName);
        fresh.remove();
        return { styled: window.styledWhenBuilt, shown, held };
      }), { styled: true, shown: ['Loading…'], held: ['slot'] });
      assert.equal(await verdictOf(page, 'convert'), BLINK_CONVERTED);
      // The owner's view: the product, its version and notes; no file picker and none of the
      // command's lines until Details is opened.
      assert.equal(await text(page, '#held'), say.held({ name: 'tarvenbox-1.2.hex', published: true, kept: false }));
      assert.equal(await text(page, '#product-name'), 'Tarvenbox');
      assert.equal(await text(page, '#notes'), NOTES_12);
      assert.deepEqual(await page.$$eval('ferrolet-updater >>> #version option', (o) => o.map((e) => e.textContent)), ['1.2', '1.1']);
      const shown = (p) => p.evaluate(() => ['#hex-file', '#syx-file', '#convert-messages', '#convert-map', '#check-report', '#download',
        '#held-sha'].filter((s) => $(s).checkVisibility()));
      assert.deepEqual(await shown(page), []);
      await accessible(page, "an owner's view");
      await page.click('ferrolet-updater >>> #details > summary');
      assert.deepEqual(await shown(page), ['#convert-messages', '#convert-map', '#download', '#held-sha']);
      assert.equal(await text(page, '#held-sha'), say.heldSha('tarvenbox-1.2.hex', sha(example)));
      await accessible(page, "an owner's view with its details");
      await page.setViewport({ width: 360, height: 800 });
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360), 'nothing runs out sideways at 360 px');
      await shot(page, 'owner-details-360px');
      await page.setViewport({ width: 800, height: 600 });
      await page.click('ferrolet-updater >>> #download');
      const wanted = command(ferrolet, ['tarvenbox-1.2.hex'], { 'tarvenbox-1.2.hex': example }).file('tarvenbox-1.2.syx');
      assert.deepEqual(Buffer.from((await downloaded(page)).bytes), wanted);
      assert.deepEqual(await events(page), [{ type: 'ferrolet-ready', from: '', name: 'tarvenbox-1.2.syx', bytes: 555 }]);
      await page.$eval('ferrolet-updater >>> #version', (e) => { e.value = '1'; e.dispatchEvent(new Event('change')); });
      await until(page, () => $('#convert-verdict').textContent.startsWith('Converted: 128'));
      assert.equal(await text(page, '#notes'), 'Fills the memory.');
      assert.deepEqual(await events(page), [{ type: 'ferrolet-ready', from: '', name: 'tarvenbox-1.1.syx', bytes: 20180 }]);
      await page.click('ferrolet-updater >>> #download');
      assert.deepEqual(Buffer.from((await downloaded(page)).bytes),
        command(ferrolet, ['tarvenbox-1.1.hex'], siteFirmwares).file('tarvenbox-1.1.syx'));
      // By keyboard, in the order it is done: connect, output, Update. The send shows the time
      // left, tells the host how far it has come and that it is done; its frames are the upload.
      await page.focus('ferrolet-updater >>> #version');
      const path = [];
      for (const key of ['Tab', 'Enter', 'Tab']) {
        await page.keyboard.press(key);
        path.push(await page.evaluate(() => $active()));
      }
      // (Found, the ports take the focus: the output is chosen next.)
      assert.deepEqual(path, ['find-ports', 'port', 'send-button']);
      assert.equal(await text(page, '#send-button'), say.updateLabel('Tarvenbox', '1.1'));
      await page.evaluate(() => { window.sent = []; });
      await page.keyboard.press('Enter');
      await until(page, () => / about \d+ s left$/.test($('#progress-text').textContent));
      await until(page, () => window.events.some((e) => e.type === 'ferrolet-sent'));
      assert.deepEqual((await events(page)).filter((e) => e.type === 'ferrolet-sent'), [{ type: 'ferrolet-sent', from: '', name: 'tarvenbox-1.1.syx', bytes: 20180 }]);
      assert.equal(await text(page, '#send-result'), say.updated('Tarvenbox', '1.1', 'tarvenbox-1.1.syx', { steps: 1, end_us: [20180 * US_PER_BYTE] }));
      const frames = await page.evaluate(() => window.sent.map((m) => m.bytes));
      assert.deepEqual(Buffer.from([...frames[0], ...new Array(62).fill(0), ...frames.slice(1).flat()]),
        command(ferrolet, ['tarvenbox-1.1.hex'], siteFirmwares).file('tarvenbox-1.1.syx'), 'the frames with the gap put back');
      const progress = await page.evaluate(() => window.progress);
      assert.ok(progress.length >= 3 && progress.every((p, i) => p.blocks === 128 && (i === 0 || p.block > progress[i - 1].block || i === progress.length - 1)));
      assert.deepEqual(progress.at(-1), { block: 128, blocks: 128, secondsLeft: 0 });
      // A send cut off is not told as sent.
      await startSending(page, 1000, 3);
      await page.click('ferrolet-updater >>> #cancel-button');
      await until(page, () => $('#send-result').textContent.startsWith('Cancelled'));
      assert.deepEqual((await events(page)).filter((e) => e.type === 'ferrolet-sent'), []);
      // With the tools, the pickers and the Check box are there too.
      await page.evaluate(() => { document.querySelector('ferrolet-updater').tools = true; });
      await until(page, () => $('#hex-file').checkVisibility() && $('#check').checkVisibility());
      await accessible(page, "an owner's view with the tools");
      assert.deepEqual(failed, []);
      assert.ok(!asked.includes('/sw.js'), 'a service worker asked for on a maker\'s site');
      await shot(page, 'maker-site');
      await page.browserContext().close();
      // A host that lets browsers keep the manifest for an hour: a firmware published since is
      // what the page offers all the same.
      let manifestOf = { name: 'Tarvenbox', firmwares: [{ version: '1.2', file: 'tarvenbox-1.2.hex' }] };
      const kept = await servePage({ dir: site, headers: { 'cache-control': 'max-age=3600' },
        answer: (path) => (path === '/fw/manifest.json' ? JSON.stringify(manifestOf) : undefined) });
      const returning = await open('fake', { url: `${kept.url}manifest.html` });
      assert.equal(await verdictOf(returning, 'convert'), BLINK_CONVERTED);
      manifestOf = { name: 'Tarvenbox', firmwares: [{ version: '1.1', file: 'tarvenbox-1.1.hex' }] };
      await returning.reload();
      await isReady(returning);
      assert.equal(await verdictOf(returning, 'convert'), FULL_CONVERTED);
      await returning.browserContext().close();
      kept.server.close();
      // A firmware whose bytes are not the manifest's is not offered, and the host is told why.
      const other = await open('fake', { url: `${url}wrong-sha.html` });
      const mismatch = say.heldMismatch('tarvenbox-1.2.hex', sha(blinkUpload), sha(example));
      await until(other, () => $('#held').textContent !== '');
      assert.equal(await text(other, '#held'), mismatch);
      assert.ok(await isDisabled(other, '#download'));
      assert.deepEqual(await events(other), [{ type: 'ferrolet-failed', from: '', code: 'integrity', message: mismatch }]);
      assert.deepEqual(await other.evaluate(() => window.cspViolations), []);
      await other.browserContext().close();
      // No Web MIDI: the upload on offer is a visible Download, a list's .syx exactly as published.
      const noMidi = await open('none', { url: `${url}manifest.html` });
      await until(noMidi, () => $('#send-instead').checkVisibility() && !$('#send-download').disabled);
      await noMidi.click('ferrolet-updater >>> #send-download');
      assert.deepEqual(Buffer.from((await downloaded(noMidi)).bytes), wanted);
      await noMidi.evaluate(() => { document.querySelector('ferrolet-updater').manifest = 'fw/uploads.json'; });
      await until(noMidi, () => document.querySelector('ferrolet-updater').offer?.name === 'blink.syx');
      await noMidi.click('ferrolet-updater >>> #send-download');
      assert.deepEqual((await downloaded(noMidi)).name, 'blink.syx');
      assert.deepEqual(Buffer.from((await downloaded(noMidi)).bytes), blinkUpload);
      await noMidi.browserContext().close();
      // Two elements on one page under a hostile stylesheet: each keeps its own state, its
      // controls stay visible, its styles stay inside, and the host themes it where it may.
      const two = await open('fake', { url: `${url}two.html` });
      assert.equal(await verdictOf(two, 'convert'), BLINK_CONVERTED);
      await (await two.$('#b >>> #hex-file')).uploadFile(join(site, 'fw', 'tarvenbox-1.1.hex'));
      await until(two, () => document.querySelector('#b').shadowRoot.querySelector('#convert-verdict').textContent !== '');
      assert.equal(await two.$eval('#b >>> #convert-verdict', (e) => e.textContent), FULL_CONVERTED);
      assert.equal(await text(two, '#convert-verdict'), BLINK_CONVERTED);
      assert.equal(await two.$eval('#b >>> #held', (e) => e.textContent), '');
      // Moved on its page, an element keeps what it shows, and its code runs once.
      await two.evaluate(() => document.querySelector('main').prepend(document.querySelector('#b')));
      assert.equal(await two.$eval('#b >>> #convert-verdict', (e) => e.textContent), FULL_CONVERTED);
      assert.deepEqual(await two.evaluate(() => window.errors), []);
      for (const id of ['#a', '#b']) assert.ok(await two.$eval(`${id} >>> #find-ports`, (e) => e.offsetHeight > 0), id);
      assert.equal(await two.$eval('#host-section', (e) => getComputedStyle(e).borderTopWidth), '0px');
      assert.deepEqual(await two.$eval('#a >>> #find-ports', (e) => [getComputedStyle(e).backgroundColor, getComputedStyle(e).color]),
        ['rgb(1, 2, 3)', 'rgb(4, 5, 6)']);
      assert.equal(await two.$eval('#a >>> #convert-title', (e) => getComputedStyle(e).letterSpacing), '3px');
      assert.deepEqual(await two.evaluate(() => window.cspViolations), []);
      await shot(two, 'maker-two-elements');
      // Taken off its page mid-send, an element ends the send as Cancel does, and its worker; put
      // back, it builds anew and offers its manifest's firmware again.
      await two.click('#a >>> #find-ports');
      await two.$eval('#a >>> #pause', (e) => { e.value = '1000'; e.dispatchEvent(new Event('change')); });
      await until(two, () => !document.querySelector('#a').shadowRoot.querySelector('#send-button').disabled);
      await two.evaluate(() => { window.sent = []; });
      await two.click('#a >>> #send-button');
      await until(two, () => window.sent.length >= 2);
      const removed = await two.evaluate(async () => {
        const a = document.querySelector('#a');
        const running = () => window.workers.started - window.workers.ended;
        const before = running();
        a.remove();
        const sent = window.sent.length;
        await new Promise((resolve) => setTimeout(resolve, 1500));
        const after = { running: before - running(), sent: window.sent.length - sent, cleared: window.cleared, offer: a.offer };
        document.querySelector('#host-section').append(a);
        await a.ready;
        return after;
      });
      assert.deepEqual(removed, { running: 1, sent: 0, cleared: true, offer: null });
      await until(two, () => document.querySelector('#a').offer?.name === 'tarvenbox-1.2.syx');
      // Its manifest attribute followed: another list offers its own firmware; none, nothing.
      await two.evaluate(() => { document.querySelector('#a').manifest = 'fw/uploads.json'; });
      await until(two, () => document.querySelector('#a').offer?.name === 'blink.syx');
      assert.equal(await two.$eval('#a >>> #convert-verdict', (e) => e.textContent), '');
      await two.evaluate(() => document.querySelector('#a').removeAttribute('manifest'));
      await until(two, () => document.querySelector('#a').offer === null);
      assert.equal(await two.$eval('#a >>> #held', (e) => e.textContent), '');
      assert.equal(await two.$eval('#b >>> #convert-verdict', (e) => e.textContent), say.convertVerdict(converted(128, 20180), limits));
      assert.deepEqual(await two.evaluate(() => [window.errors, Object.keys(window).filter((k) => k.startsWith('ferrolet'))]), [[], []]);
      // Inside a host's own shadow root, its events still reach the host page.
      assert.equal(await two.evaluate(() => new Promise((resolve) => {
        document.addEventListener('ferrolet-failed', (e) => resolve(e.detail.code), { once: true });
        setTimeout(() => resolve('not heard'), 10000);
        const wrap = document.body.appendChild(document.createElement('div'));
        wrap.attachShadow({ mode: 'open' }).innerHTML = '<ferrolet-updater manifest="fw/wrong-sha.json"></ferrolet-updater>';
      })), 'integrity');
      await two.browserContext().close();
      server.close();
    });

    test("the element speaks its own language, its page's or the browser's, and switches without a reload", async () => {
      const { server: served, url } = await servePage({ dir: site, headers: { 'content-security-policy': SITE_CSP } });
      const wordsOf = async (lang) => wordsIn(lang === 'en' ? {} : (await import(`../../web/words-${lang}.js`)).default, lang);
      const speaks = async (page, lang) => {
        const words = await wordsOf(lang);
        await until(page, (t) => $('#find-ports').textContent === t, words.t('findPorts'));
        assert.equal(await text(page, '#convert-verdict'), words.convertVerdict(converted(3, 555), limits), lang);
        assert.deepEqual(await page.$eval('ferrolet-updater >>> #convert-map', (e) => [e.getAttribute('aria-label'), e.closest('[lang]')?.lang]),
          [words.t('labelMap'), lang]);
      };
      const rows = [['lang-de.html', ['en-US'], 'de'], ['lang-fr.html', ['de-DE'], 'fr'], ['lang-none.html', ['ja-JP', 'ja'], 'ja'],
        ['lang-pt.html', ['pt-BR'], 'en']];
      for (const [name, languages, lang] of rows) {
        const page = await (await browser.createBrowserContext()).newPage();
        await page.evaluateOnNewDocument((l) => Object.defineProperty(Navigator.prototype, 'languages', { get: () => l }), languages);
        await page.evaluateOnNewDocument(`(${pageSetup})("fake")`);
        await page.goto(url + name);
        await isReady(page);
        await verdictOf(page, 'convert');
        await speaks(page, lang);
        if (lang === 'de' || lang === 'ja') {
          // Long words and wide glyphs stay inside the element at 360 px.
          await page.setViewport({ width: 360, height: 800 });
          await page.click('ferrolet-updater >>> #details > summary');
          await page.click('ferrolet-updater >>> #help > summary');
          assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360), `${lang} at 360 px`);
          // (The page without a lang of its own is the host's fault, not the element's.)
          if (lang === 'de') await accessible(page, `${lang} at 360 px`);
          await shot(page, `owner-${lang}-360px`);
        }
        if (lang === 'de') {
          // The page's language changed, then the element's own: it follows each without a reload.
          await page.evaluate(() => { document.documentElement.lang = 'it'; });
          await speaks(page, 'it');
          await page.evaluate(() => { document.querySelector('ferrolet-updater').lang = 'es'; });
          await speaks(page, 'es');
        }
        await page.browserContext().close();
      }
      served.close();
    });

    test('after one visit the page, with a firmware inside or without, works without the network', async () => {
      const heldDir = join(root, 'build/web-firmware');
      for (const dir of [pageDir, heldDir]) {
        const { server, url } = await servePage({ dir });
        // What an earlier version of the page left: a new one replaces it.
        const page = await open('fake', { url: `${url}icon.svg`, ready: false });
        await page.evaluate(() => caches.open('ferrolet-0.99-0123456789ab'));
        // The page asks for nothing that is not there, and logs no error (the icon's own page,
        // opened above, asks the browser's favicon.ico).
        const problems = [];
        const own = (where) => !where.endsWith('/favicon.ico');
        page.on('console', (m) => m.type() === 'error' && own(m.location().url || '') && problems.push(m.text()));
        page.on('response', (r) => r.status() >= 400 && own(r.url()) && problems.push(`${r.status()} ${r.url()}`));
        await page.goto(url);
        await isReady(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        await until(page, () => navigator.serviceWorker.controller !== null);
        assert.deepEqual(problems, []);
        const kept = await page.evaluate(() => caches.keys());
        assert.equal(kept.length, 1, kept.join(' '));
        assert.match(kept[0], /^ferrolet-1\.00-[0-9a-f]{12}$/);
        server.close();
        server.closeAllConnections();
        await page.reload();
        await isReady(page);
        if (dir === heldDir) {
          assert.equal(await verdictOf(page, 'convert'), BLINK_CONVERTED);
          assert.equal(await text(page, '#held'), say.held({ name: 'blink.hex', published: true, kept: true }));
          await page.click('ferrolet-updater >>> #details > summary');
          await page.click('ferrolet-updater >>> #download');
          assert.deepEqual(Buffer.from((await downloaded(page)).bytes), blinkUpload);
          await shot(page, 'held-kept-offline');
        } else {
          // The plain page holds no firmware and says nothing of one.
          assert.equal(await text(page, '#held'), '');
          await choose(page, '#hex-file', 'blink.hex', example);
          assert.equal(await verdictOf(page, 'convert'), BLINK_CONVERTED);
        }
        await page.browserContext().close();
      }
    });

    test('a firmware published anew at the same address is what a returning visitor gets; a page left open says it is out of date', async () => {
      const first = join(root, 'build/web-firmware');
      const republished = join(files, 'republished');
      // One address, its files from `published`; the new service worker's script is held back.
      let published = first;
      const { server, url } = await servePage({
        dir: first,
        answer: (path) => (published === first ? undefined : readFileSync(join(published, path))),
        delay: (path) => (path === '/sw.js' && published !== first ? 4000 : 0),
      });
      const page = await open('fake', { url });
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until(page, () => navigator.serviceWorker.controller !== null);
      const leftOpen = await page.browserContext().newPage();
      await leftOpen.evaluateOnNewDocument(`(${pageSetup})("fake")`);
      await leftOpen.goto(url);
      await isReady(leftOpen);
      assert.equal(await verdictOf(leftOpen, 'convert'), BLINK_CONVERTED);
      published = republished;
      await page.reload();
      await isReady(page);
      assert.equal(await verdictOf(page, 'convert'), FULL_CONVERTED);
      assert.equal(await text(page, '#held'), say.held({ name: 'full.hex', published: true, kept: false }));
      // Once the new version's service worker has taken over, the page left open offers nothing.
      await until(leftOpen, () => !$('#status').hidden);
      assert.equal(await text(leftOpen, '#status'), say.OUTDATED);
      assert.ok(await leftOpen.$eval('ferrolet-updater >>> #download', (e) => e.disabled));
      assert.equal(await text(leftOpen, '#convert-verdict') + await text(leftOpen, '#held'), '');
      await shot(leftOpen, 'outdated');
      assert.equal(await text(leftOpen, '#send-source'), say.NOTHING_TO_SEND);
      assert.ok(await page.$eval('ferrolet-updater >>> #status', (e) => e.hidden));
      await page.browserContext().close();
      server.close();
    });
  });
}

test('everything the page loads, in any of its languages, weighs at most 160 KB', () => {
  // A language's words load only when it is spoken: a visit loads the page and one of them.
  const sizes = readdirSync(pageDir).map((name) => [name, statSync(join(pageDir, name)).size]);
  const language = (name) => /^words-\w+\.js$/.test(name);
  const page = sizes.filter(([name]) => !language(name)).reduce((n, [, size]) => n + size, 0);
  const largest = Math.max(...sizes.filter(([name]) => language(name)).map(([, size]) => size));
  assert.ok(page + largest <= 160 * 1024, `${page} + ${largest} bytes`);
});
