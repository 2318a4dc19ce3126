// <ferrolet-updater>: the updater as an element that any page can hold. Copy the page's files into
// a folder of a site (or import it from the package with a bundler), load this module, and put
// the element on a page; with a `manifest` attribute it offers the firmwares that manifest names.
// It finds the rest of its code and its core beside this module, wherever that is; its styles
// are in its code. Each element keeps its own
// state and its own core, in an open shadow root that the host page's styles do not reach; it
// follows its `manifest` attribute (an owner's view of the firmwares it names) and its `tools`
// attribute (the file pickers and the Check box beside that view), and ends all its work when it
// is taken off its page.
import { markup } from './markup.js';
import { css } from './style.js';
import { en } from './words.js';

// Runs `start` once the host page has painted what it has: the first frame after this one is
// past, so the updater's markup, styles and layout never hold the host's first paint, nor share
// a task with the host's own work at the end of parsing. A hidden page paints nothing and runs no
// frames, so there it starts at once; a page shown but given no frames (a window the browser takes
// for covered, say) starts after a second all the same, so that the updater is never left unbuilt.
/** @param {() => void} start */
const afterHostPaint = (start) => {
  let started = false;
  const once = () => {
    if (started) return;
    started = true;
    start();
  };
  if (document.visibilityState === 'hidden') return void setTimeout(once);
  requestAnimationFrame(() => setTimeout(once));
  setTimeout(once, 1000);
};

/** A promise with its settling functions; marked as handled, so that a host that never asks is not warned. */
function settled() {
  /** @type {{ resolve: (v?: unknown) => void, reject: (e: unknown) => void }} */
  const ways = { resolve: () => {}, reject: () => {} };
  const promise = new Promise((resolve, reject) => Object.assign(ways, { resolve, reject }));
  promise.catch(() => {});
  return { promise, ...ways };
}

export class FerroletUpdater extends HTMLElement {
  static observedAttributes = ['manifest', 'tools', 'lang', 'words'];

  /** @type {import('./updater.js').Updater | null} the mounted updater */
  #updater = null;
  // Counts the mounts, so that a build begun for an element taken off its page since is dropped.
  #mounts = 0;
  #ending = 0;
  #ready = settled();
  // Hears a lang changed anywhere on the page (the element's or one above it).
  /** @type {MutationObserver | null} */
  #languages = null;

  /** The address of the firmware list the element offers from ('' for none); reflects the attribute. */
  get manifest() {
    return this.getAttribute('manifest') ?? '';
  }

  set manifest(value) {
    if (value === null || value === undefined) this.removeAttribute('manifest');
    else this.setAttribute('manifest', String(value));
  }

  /** Resolves once the element is built and its core answers; rejects with { code, message } where it cannot start. */
  get ready() {
    return this.#ready.promise;
  }

  /** What the element offers to send, as ferrolet-ready tells it: null, or { name, bytes }. */
  get offer() {
    return this.#updater?.offer() ?? null;
  }

  connectedCallback() {
    // Taken off and put back within one task (a move): it keeps its state.
    if (this.#ending) {
      clearTimeout(this.#ending);
      this.#ending = 0;
      return;
    }
    const mount = ++this.#mounts;
    // Until the updater is built, the element shows what the host page put inside it.
    const root = this.shadowRoot ?? this.attachShadow({ mode: 'open' });
    root.innerHTML = '<slot></slot>';
    afterHostPaint(() => {
      if (mount === this.#mounts) this.#build(root, mount);
    });
  }

  disconnectedCallback() {
    this.#ending = setTimeout(() => {
      this.#ending = 0;
      this.#end();
    });
  }

  /** Whether the file pickers and the Check box show beside an owner's view; reflects the attribute. */
  get tools() {
    return this.hasAttribute('tools');
  }

  set tools(on) {
    this.toggleAttribute('tools', Boolean(on));
  }

  /** The address of a maker's words file ('' for none); reflects the attribute. */
  get words() {
    return this.getAttribute('words') ?? '';
  }

  set words(value) {
    if (value === null || value === undefined) this.removeAttribute('words');
    else this.setAttribute('words', String(value));
  }

  /** @param {string} name @param {string | null} old @param {string | null} value */
  attributeChangedCallback(name, old, value) {
    if (old === value) return;
    if (name === 'tools') this.#updater?.setTools(value !== null);
    else if (name === 'manifest') this.#updater?.setManifest(value ?? '');
    else this.#updater?.speak(this.#language());
  }

  // What the element's language is chosen from: its own lang or the nearest above it (across a
  // host's shadow roots), the browser's languages, and its words file.
  /** @returns {import('./updater.js').Language} */
  #language() {
    /** @type {Node | null} */
    let node = this;
    let declared = '';
    while (node && !declared) {
      if (node instanceof Element) declared = node.getAttribute('lang') ?? '';
      node = node.parentNode ?? (node instanceof ShadowRoot ? node.host : null);
    }
    return { declared, browser: navigator.languages ?? [navigator.language], words: this.words };
  }

  /** @param {ShadowRoot} root @param {number} mount */
  #build(root, mount) {
    // The rest of the updater and its core load while the markup goes in, styled at once.
    const app = import('./app.js');
    app.catch(() => {}); // told below, once there is a status line to tell it in
    // The modules app.js reaches through others, asked for at once rather than one level at a time.
    import('./updater.js').catch(() => {});
    import('./midi.js').catch(() => {});
    import('./record.js').catch(() => {});
    import('./view.js').catch(() => {});
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(css);
    root.adoptedStyleSheets = [sheet];
    root.innerHTML = markup();
    app.then(({ mountUpdater }) => {
      if (mount !== this.#mounts) return;
      const ready = this.#ready;
      this.#languages = new MutationObserver(() => this.#updater?.speak(this.#language()));
      this.#languages.observe(document.documentElement, { attributes: true, attributeFilter: ['lang'], subtree: true });
      this.#updater = mountUpdater(this, root, this.manifest, () => this.#language(), (ok) => {
        if (ok) ready.resolve();
        else ready.reject(this.#failure(root));
      });
    }, () => {
      if (mount === this.#mounts) this.#cannotLoad(root);
    });
  }

  /** What the status line says of why the element cannot work. @param {ShadowRoot} root */
  #failure(root) {
    return { code: 'core', message: root.getElementById('status')?.textContent ?? '' };
  }

  /** @param {ShadowRoot} root */
  #cannotLoad(root) {
    const status = /** @type {HTMLElement} */ (root.getElementById('status'));
    status.textContent = en.FAILURES.load;
    status.hidden = false;
    const failure = this.#failure(root);
    this.dispatchEvent(new CustomEvent('ferrolet-failed', { bubbles: true, composed: true, detail: failure }));
    this.#ready.reject(failure);
  }

  // Taken off its page: a send under way ends as Cancel ends it, the core's worker and every
  // listener go. Put back, it builds anew.
  #end() {
    this.#mounts++;
    this.#languages?.disconnect();
    this.#languages = null;
    this.#updater?.dispose();
    this.#updater = null;
    this.shadowRoot?.replaceChildren();
    if (this.shadowRoot) this.shadowRoot.adoptedStyleSheets = [];
    this.#ready = settled();
  }
}

if (!customElements.get('ferrolet-updater')) customElements.define('ferrolet-updater', FerroletUpdater);
