// The npm package as a maker's site takes it: what it holds, its types checked by tsc against a
// small consumer, and an app that Vite builds from it, served under the README's strict policy
// and run in Debian's Chromium. FERROLET_PACKAGE names the package (dist/ferrolet-updater-*.tgz).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { launchBrowser, root, servePage } from './serve.mjs';

const tgz = resolve(process.env.FERROLET_PACKAGE ?? '');
const here = new URL('.', import.meta.url).pathname;
const app = mkdtempSync(join(tmpdir(), 'ferrolet-maker-app-'));
const STRICT_CSP = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'";
const write = (name, text) => writeFileSync(join(app, name), text);
write('package.json', JSON.stringify({ name: 'maker-app', private: true, type: 'module' }));
execFileSync('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', tgz], { cwd: app });
const installed = join(app, 'node_modules/ferrolet-updater');

test('the package holds the element, its core, types and manifest, and nothing of the page around it', () => {
  const listed = execFileSync('tar', ['-tzf', tgz], { encoding: 'utf8' }).trim().split('\n').map((f) => f.replace(/^package\//, ''));
  for (const file of ['package.json', 'ferrolet-updater.js', 'style.js', 'core-worker.js', 'ferrolet.js', 'ferrolet.wasm',
    'ferrolet-updater.d.ts', 'custom-elements.json', 'LICENSE']) assert.ok(listed.includes(file), file);
  for (const file of ['index.html', 'page.css', 'sw.js', 'manifest.webmanifest', 'icon.svg']) assert.ok(!listed.includes(file), file);
  const meta = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  assert.match(meta.version, /^\d+\.\d+\.\d+$/);
  assert.deepEqual([meta.name, meta.type, meta.exports['.'].default, meta.types, meta.customElements],
    ['ferrolet-updater', 'module', './ferrolet-updater.js', './ferrolet-updater.d.ts', './custom-elements.json']);
  assert.ok(meta.sideEffects.includes('./ferrolet-updater.js'));
});

test("its types serve a maker's TypeScript", () => {
  write('consumer.ts', `import type { FerroletFailureCode, FerroletProgress, FerroletUpdater } from 'ferrolet-updater';
const element: FerroletUpdater | null = document.querySelector('ferrolet-updater');
const made: FerroletUpdater = document.createElement('ferrolet-updater');
made.manifest = 'fw/manifest.json';
made.tools = true;
made.addEventListener('ferrolet-progress', (e) => { const p: FerroletProgress = e.detail; console.log(p.block, p.blocks, p.secondsLeft); });
made.addEventListener('ferrolet-failed', (e) => { const code: FerroletFailureCode = e.detail.code; console.log(code, e.detail.message); });
made.addEventListener('ferrolet-sent', (e) => console.log(e.detail.name, e.detail.bytes));
void made.ready.then(() => console.log(element?.offer?.bytes));
// @ts-expect-error: what is on offer is the element's to say
made.offer = null;
// @ts-expect-error: a progress event has no message
made.addEventListener('ferrolet-progress', (e) => e.detail.message);
`);
  execFileSync(process.execPath, [join(here, 'node_modules/typescript/bin/tsc'), '--noEmit', '--strict', '--target', 'es2022',
    '--module', 'nodenext', '--moduleResolution', 'nodenext', '--lib', 'es2022,dom', 'consumer.ts'], { cwd: app, stdio: 'inherit' });
});

test("an app Vite builds from it works under the strict policy, styled, with no violation", async () => {
  write('index.html', '<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Update your Tarvenbox</title>' +
    '<script type="module" src="./main.js"></script></head><body><main><h1>Update your Tarvenbox</h1>' +
    '<ferrolet-updater manifest="fw/manifest.json"></ferrolet-updater></main></body></html>');
  write('main.js', "import 'ferrolet-updater';\n");
  mkdirSync(join(app, 'public/fw'), { recursive: true });
  cpSync(join(root, 'examples/blink.hex'), join(app, 'public/fw/blink.hex'));
  write('public/fw/manifest.json', JSON.stringify({ name: 'Tarvenbox', firmwares: [{ version: '1.2', file: 'blink.hex' }] }));
  execFileSync(process.execPath, [join(here, 'node_modules/vite/bin/vite.js'), 'build', '--logLevel', 'error'], { cwd: app, stdio: 'inherit' });
  const { server, url } = await servePage({ dir: join(app, 'dist'), headers: { 'content-security-policy': STRICT_CSP } });
  const browser = await launchBrowser('chrome');
  after(() => { server.close(); return browser.close(); });
  const page = await browser.newPage();
  const failed = [];
  page.on('response', (r) => r.status() >= 400 && !r.url().endsWith('/favicon.ico') && failed.push(`${r.status()} ${r.url()}`));
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.goto(url);
  const seen = await page.evaluate(async () => {
    const element = document.querySelector('ferrolet-updater');
    await element.ready;
    for (let i = 0; i < 200 && !element.offer; i++) await new Promise((r) => setTimeout(r, 50));
    // Unstyled, a custom element is inline, and its sections carry no border.
    const box = getComputedStyle(element.shadowRoot.getElementById('send'));
    return { offer: element.offer, styled: [getComputedStyle(element).display, box.borderTopStyle], violations: window.violations };
  });
  assert.deepEqual(seen.offer, { name: 'blink.syx', bytes: 555 });
  assert.deepEqual(seen.styled, ['block', 'solid'], 'the element is styled');
  assert.deepEqual(seen.violations, []);
  assert.deepEqual(failed, []);
});
