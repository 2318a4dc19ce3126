// The <ferrolet-updater> element, for the type checker: its attributes as properties, what it
// tells its host page, and its place in the DOM's maps of elements and events.

/** Why the element failed or refused something: where it shows, its code says. */
export type FerroletFailureCode = 'manifest' | 'integrity' | 'refused' | 'unreadable' | 'midi' | 'port' | 'core';

/** An upload: its file name, as the ferrolet command would name it, and its length in bytes. */
export interface FerroletUpload {
  name: string;
  bytes: number;
}

/** Something refused or failed: its code, and the sentence the element shows. */
export interface FerroletFailure {
  code: FerroletFailureCode;
  message: string;
}

/** How far a send has come: blocks handed over, of how many, and whole seconds until the last is through. */
export interface FerroletProgress {
  block: number;
  blocks: number;
  secondsLeft: number;
}

export declare class FerroletUpdater extends HTMLElement {
  static readonly observedAttributes: string[];
  /** The firmware list's address (the `manifest` attribute); '' for the plain updater. */
  manifest: string;
  /** Whether the file pickers and the Check box show beside an owner's view (the `tools` attribute). */
  tools: boolean;
  /** The address of a maker's words file (the `words` attribute); '' for none. */
  words: string;
  /** Resolves once the element is built and its core answers; rejects with { code: 'core', message } where it cannot start. */
  readonly ready: Promise<void>;
  /** The upload on offer, as ferrolet-ready tells it, or null. */
  readonly offer: FerroletUpload | null;
}

declare global {
  interface HTMLElementTagNameMap {
    'ferrolet-updater': FerroletUpdater;
  }
  interface HTMLElementEventMap {
    'ferrolet-ready': CustomEvent<FerroletUpload>;
    'ferrolet-progress': CustomEvent<FerroletProgress>;
    'ferrolet-sent': CustomEvent<FerroletUpload>;
    'ferrolet-failed': CustomEvent<FerroletFailure>;
  }
}
