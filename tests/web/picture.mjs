// Takes the README's pictures of what an owner sees: the real element on a page with a firmware
// list, in Debian's Chromium, with a stand-in Web MIDI that has one interface, after Find MIDI
// ports. Writes docs/owner-view.png (a desktop's width) and docs/owner-view-360.png (a phone's).
// Usage: node picture.mjs PAGE_DIR OUT_DIR
import { join } from 'node:path';
import { launchBrowser, servePage } from './serve.mjs';

const [dir, out] = process.argv.slice(2);
// Web MIDI as the standard has it, with one output and one input, both connected.
function standIn() {
  const port = (id, type) => ({ id, name: 'USB MIDI Interface', type, state: 'connected', connection: 'closed',
    open: async () => {}, send: () => {}, clear: () => {}, addEventListener: () => {} });
  const access = { outputs: new Map([['o', port('o', 'output')]]), inputs: new Map([['i', port('i', 'input')]]),
    sysexEnabled: true, addEventListener: () => {} };
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', { configurable: true, value: async () => access });
}

const { server, url } = await servePage({ dir });
const browser = await launchBrowser('chrome');
try {
  for (const [width, name] of [[900, 'owner-view.png'], [360, 'owner-view-360.png']]) {
    const page = await (await browser.createBrowserContext()).newPage();
    await page.setViewport({ width, height: 800 });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await page.evaluateOnNewDocument(`(${standIn})()`);
    await page.goto(url);
    await page.evaluate(() => document.querySelector('ferrolet-updater').ready);
    await page.click('ferrolet-updater >>> #find-ports');
    await page.waitForFunction(() => !document.querySelector('ferrolet-updater').shadowRoot.getElementById('send-button').disabled);
    const element = await page.$('ferrolet-updater');
    await element.screenshot({ path: join(out, name) });
    console.log(`wrote ${join(out, name)}`);
  }
} finally {
  await browser.close();
  server.close();
}
