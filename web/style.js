// The updater's look, inside its shadow root, where a host page's styles do not reach. A host
// page themes it through the --ferrolet-* custom properties below, and its parts (box, title,
// button, input, select, verdict, status) through ::part().
// The styles are a module's text, adopted by each element's shadow root as a constructed sheet:
// no URL that a bundler could inline as a data: URL, which a strict style-src refuses, and no
// moment at which the markup is there without them.
export const css = `
:host {
  display: block;
  color-scheme: light dark;
  --bg: var(--ferrolet-background, #fdfdfb);
  --fg: var(--ferrolet-text, #1b1d1f);
  --muted: var(--ferrolet-muted, #5b6168);
  --box: var(--ferrolet-box, #f1f2ee);
  --line: var(--ferrolet-line, #c9ccc4);
  --accent: var(--ferrolet-accent, #1f5fbf);
  --on-accent: var(--ferrolet-on-accent, var(--bg));
  --good: var(--ferrolet-good, #17702f);
  --bad: var(--ferrolet-bad, #b3261e);
  background: var(--bg);
  color: var(--fg);
  font: var(--ferrolet-font, 16px/1.5 system-ui, sans-serif);
  text-align: start;
}
@media (prefers-color-scheme: dark) {
  :host {
    --bg: var(--ferrolet-background, #16181b);
    --fg: var(--ferrolet-text, #e8e9e6);
    --muted: var(--ferrolet-muted, #a4aab1);
    --box: var(--ferrolet-box, #22252a);
    --line: var(--ferrolet-line, #3b4048);
    --accent: var(--ferrolet-accent, #8ab4ff);
    --good: var(--ferrolet-good, #7ddc8f);
    --bad: var(--ferrolet-bad, #ff8a80);
  }
}
* { box-sizing: border-box; }
h2 { font-size: 1.2rem; margin-top: 0; }
h3 { font-size: 1.05rem; }
section {
  border: 1px solid var(--line);
  border-radius: 0.5rem;
  padding: 1rem;
  margin: 1rem 0;
}
section.dragging { border-style: dashed; border-color: var(--accent); }
label { display: block; margin: 0.6rem 0 0.2rem; color: var(--muted); }
input, select, button { font: inherit; max-width: 100%; }
button {
  margin: 0.6rem 0.4rem 0 0;
  padding: 0.4rem 0.9rem;
  border: 1px solid var(--accent);
  border-radius: 0.3rem;
  background: var(--accent);
  color: var(--on-accent);
  cursor: pointer;
}
button:disabled { opacity: 0.45; cursor: default; }
:focus-visible { outline: 3px solid var(--accent); outline-offset: 2px; }
pre {
  background: var(--box);
  padding: 0.6rem;
  border-radius: 0.3rem;
  overflow: auto;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
  max-height: 20rem;
  font-size: 0.85rem;
}
/* Sentences wrap between words, but a line of the block map has no space in it: it keeps its
   grid and scrolls sideways. The report is shown whole, down to its verdict. */
pre.map { overflow-wrap: normal; max-height: none; }
pre:empty, p:empty { display: none; }
/* A line that names a SHA-256 wraps inside its box, at 360 px too. */
.hint { color: var(--muted); overflow-wrap: anywhere; }
.reading { margin: 0.4rem 0; }
[hidden] { display: none !important; }
.verdict { font-weight: 600; }
.verdict.good { color: var(--good); }
.verdict.bad { color: var(--bad); }
progress { width: 100%; height: 1.2rem; margin-top: 0.8rem; }
#status {
  margin: 1rem 0;
  padding: 0.8rem 1rem;
  background: var(--box);
  border-left: 4px solid var(--bad);
}
/* An owner's view: the product and its version lead, the workings wait in a closed Details, and
   the interface test is a step of help. In the full updater the test is always open. */
#product h2 { font-size: 1.4rem; margin-bottom: 0.2rem; }
.version { margin: 0; font-weight: 600; }
details#details { border: 1px solid var(--line); border-radius: 0.5rem; padding: 0.6rem 1rem; margin: 1rem 0; }
summary { cursor: pointer; color: var(--accent); font-weight: 600; padding: 0.2rem 0; }
details#help { margin-top: 1rem; }
details.plain > summary { display: none; }
/* Said to screen readers, not shown: the progress a tenth at a time. */
.unseen {
  position: absolute;
  width: 1px;
  height: 1px;
  overflow: hidden;
  clip-path: inset(50%);
  white-space: nowrap;
}
`;
