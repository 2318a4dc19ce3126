// The updater's markup, put into each element's shadow root: its status line, the product that
// a firmware list offers, the three boxes, the details of the workings and the interface test.
// Its words are web/words.js's, by key: each element that shows one names it in data-w (its
// text) or data-w-label (its aria-label), so that the view can say them in another language. The
// parts a host page may style are named by `part`. An owner's view shows the product, Connect
// and Send, with the workings in a closed Details; the view (web/view.js) moves them there.
import { EN } from './words.js';

/** @param {keyof typeof EN} key @param {string} [tag] */
const w = (key, tag = 'span') => `<${tag} data-w="${key}">${EN[key]}</${tag}>`;
/** @param {keyof typeof EN} key */
const label = (key) => `data-w-label="${key}" aria-label="${EN[key]}"`;

/** The markup, in English until the view says it in the element's language. */
export const markup = () => `
<p id="status" part="status" role="alert" hidden></p>
<section id="product" part="box" aria-labelledby="product-name" hidden>
  <h2 id="product-name" part="title"></h2>
  <p id="product-version" class="version"></p>
  <div id="versions" hidden>
    <label for="version" data-w="labelVersion">${EN.labelVersion}</label>
    <select id="version" part="select"></select>
  </div>
  <p id="notes"></p>
  <p id="held" class="hint"></p>
</section>
<section id="convert" class="drop" part="box" aria-labelledby="convert-title">
  <h2 id="convert-title" part="title" data-w="titleConvert">${EN.titleConvert}</h2>
  <label for="hex-file" data-w="labelHexFile">${EN.labelHexFile}</label>
  <input type="file" id="hex-file" part="input">
  <p class="reading"><span id="convert-reading" role="status"></span>
    <button type="button" id="convert-stop" part="button" hidden data-w="stop">${EN.stop}</button></p>
  <p id="convert-verdict" class="verdict" part="verdict" role="status" aria-live="polite"></p>
  <p id="convert-hint" class="hint"></p>
  <div id="convert-workings">
    <p id="held-sha" class="hint"></p>
    <pre id="convert-messages" tabindex="0" ${label('labelMessages')}></pre>
    <pre id="convert-map" class="map" tabindex="0" ${label('labelMap')}></pre>
    <button type="button" id="download" part="button" disabled>${EN.downloadNothing}</button>
  </div>
</section>
<section id="check" class="drop" part="box" aria-labelledby="check-title">
  <h2 id="check-title" part="title" data-w="titleCheck">${EN.titleCheck}</h2>
  <label for="syx-file" data-w="labelSyxFile">${EN.labelSyxFile}</label>
  <input type="file" id="syx-file" part="input">
  <label for="check-hex-file" data-w="labelCheckHexFile">${EN.labelCheckHexFile}</label>
  <input type="file" id="check-hex-file" part="input">
  <p class="reading"><span id="check-reading" role="status"></span>
    <button type="button" id="check-stop" part="button" hidden data-w="stop">${EN.stop}</button></p>
  <p id="check-verdict" class="verdict" part="verdict" role="status" aria-live="polite"></p>
  <p id="check-hint" class="hint"></p>
  <div id="check-workings">
    <pre id="check-report" class="map" tabindex="0" ${label('labelReport')}></pre>
  </div>
</section>
<section id="send" part="box" aria-labelledby="send-title">
  <h2 id="send-title" part="title">${EN.titleSend}</h2>
  <p id="midi-status" role="status"></p>
  <div id="send-instead" hidden>
    <p id="send-instead-hint" data-w="sendWithTool">${EN.sendWithTool}</p>
    <button type="button" id="send-download" part="button">${EN.downloadNothing}</button>
  </div>
  <p id="send-source-line">${w('toSend')} <span id="send-source"></span></p>
  <div id="connect">
    <button type="button" id="find-ports" part="button" disabled data-w="findPorts">${EN.findPorts}</button>
    <label for="port" data-w="labelPort">${EN.labelPort}</label>
    <select id="port" part="select" disabled></select>
    <div id="pause-field">
      <label for="pause" id="pause-label"></label>
      <input type="number" id="pause" part="input" step="1" value="0">
    </div>
    <div class="buttons">
      <button type="button" id="send-button" part="button" disabled>${EN.send}</button>
      <button type="button" id="cancel-button" part="button" disabled data-w="cancel">${EN.cancel}</button>
    </div>
  </div>
  <progress id="progress" max="1" value="0" aria-labelledby="progress-text"></progress>
  <span id="progress-text"></span>
  <p id="progress-said" class="unseen" role="status" aria-live="polite"></p>
  <p id="send-result" role="status" aria-live="polite"></p>
  <p id="send-detail" class="hint"></p>
  <details id="help">
    <summary part="summary" data-w="titleHelp">${EN.titleHelp}</summary>
    <h3 data-w="titleTest">${EN.titleTest}</h3>
    <p data-w="testExplained">${EN.testExplained}</p>
    <label for="input-port" data-w="labelInputPort">${EN.labelInputPort}</label>
    <select id="input-port" part="select" disabled></select>
    <div class="buttons">
      <button type="button" id="test-button" part="button" disabled data-w="testInterface">${EN.testInterface}</button>
      <button type="button" id="copy-report" part="button" hidden data-w="copyReport">${EN.copyReport}</button>
    </div>
    <p id="test-status" role="status" aria-live="polite"></p>
    <pre id="test-report" class="map" tabindex="0" ${label('labelTestReport')}></pre>
    <pre id="page-report" class="map" tabindex="0" ${label('labelPageReport')}></pre>
  </details>
</section>
<details id="details" part="box" hidden>
  <summary part="summary" data-w="titleDetails">${EN.titleDetails}</summary>
</details>
`;
