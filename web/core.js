// The page's side of the core: the worker's actions (web/core-actions.js), called by name with
// their named arguments. Requests are handed to the worker one at a time, in the order they were
// made; each belongs to an owner (a box), and stopping an owner ends only its own requests: one
// under way ends the worker, which is started anew for the requests still waiting.

/** @typedef {import('./core-actions.js').Actions} Actions */
/** @typedef {{ failure: 'load' | 'crash' | 'stalled' | 'stopped', detail: string }} Failure */
/** @typedef {{ owner?: string, progress?: (read: number) => void }} Options */
/**
 * @typedef {{ [A in keyof Actions]: (args: Parameters<Actions[A]>[0], options?: Options) => Promise<Awaited<ReturnType<Actions[A]>>> }} Ask
 */
/**
 * @typedef {{ id: number, action: string, args: unknown, owner: string, progress: (read: number) => void,
 *   resolve: (result: any) => void, reject: (failure: Failure) => void }} Request
 */

/** @param {Request} request @param {Failure['failure']} failure @param {string} detail */
const fail = (request, failure, detail) => request.reject({ failure, detail });

/** A client with no worker yet. */
const newClient = () => ({
  /** @type {Worker | null} */
  worker: null,
  /** @type {Request[]} */
  queue: [],
  /** @type {Request | null} */
  running: null,
  next: 0,
  // Set once the worker could not even start (its script missing, say): every request fails so.
  broken: '',
  // Set once the worker is ended for good: every request fails as stopped.
  ended: false,
});
/** @typedef {ReturnType<typeof newClient>} Client */

/** Hands the worker the next request, if it has none under way. @param {Client} core */
function pump(core) {
  if (core.running || core.queue.length === 0 || !core.worker) return;
  const request = /** @type {Request} */ (core.queue.shift());
  core.running = request;
  core.worker.postMessage({ id: request.id, action: request.action, args: request.args });
}

/** @param {Client} core @param {MessageEvent} event */
function answered(core, { data }) {
  const request = core.running;
  if (!request || data.id !== request.id) return;
  if (data.progress !== undefined) return request.progress(data.progress);
  core.running = null;
  if (data.failure) fail(request, data.failure, data.detail);
  else request.resolve(data.result);
  pump(core);
}

/** @param {Client} core */
function start(core) {
  const worker = new Worker(new URL('./core-worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = (event) => answered(core, event);
  worker.onerror = (event) => {
    event.preventDefault();
    core.broken = event.message || 'the worker could not start';
    for (const request of [core.running, ...core.queue]) if (request) fail(request, 'load', core.broken);
    core.running = null;
    core.queue = [];
  };
  core.worker = worker;
}

/** @param {Client} core @param {string} action @param {unknown} args @param {Options} options */
const ask = (core, action, args, { owner = '', progress = () => {} } = {}) => new Promise((resolve, reject) => {
  const request = { id: core.next++, action, args, owner, progress, resolve, reject };
  if (core.ended) return fail(request, 'stopped', '');
  if (core.broken) return fail(request, 'load', core.broken);
  core.queue.push(request);
  pump(core);
});

/** Ends `owner`'s requests, waiting or under way; they fail as stopped. @param {Client} core @param {string} owner */
function stop(core, owner) {
  const mine = core.queue.filter((r) => r.owner === owner);
  core.queue = core.queue.filter((r) => r.owner !== owner);
  const running = core.running && core.running.owner === owner ? core.running : null;
  if (running) {
    core.worker?.terminate();
    core.running = null;
    start(core);
  }
  for (const request of running ? [...mine, running] : mine) fail(request, 'stopped', '');
  pump(core);
}

/** Ends the worker for good: every request, waiting or under way, fails as stopped, and later ones so too. @param {Client} core */
function end(core) {
  core.worker?.terminate();
  core.worker = null;
  core.ended = true;
  const ended = [core.running, ...core.queue];
  core.running = null;
  core.queue = [];
  for (const request of ended) if (request) fail(request, 'stopped', '');
}

/** A client of a new worker: its actions by name (ask), and stop and end. */
export function startCore() {
  const core = newClient();
  start(core);
  return {
    /** @type {Ask} each action of the worker, by its name */
    ask: /** @type {any} */ (new Proxy({}, {
      get: (_, action) => (/** @type {unknown} */ args, /** @type {Options | undefined} */ options) => ask(core, String(action), args, options),
    })),
    /** @param {string} owner */
    stop: (owner) => stop(core, owner),
    end: () => end(core),
  };
}
