// judge: the judge's own code, exercise_check compiled to WebAssembly
// (bin/exercise_check.mjs and .wasm, check/web.cpp and check/system/
// process_web.cpp), as the page and the tests under Node use it. Two uses:
//
// - runCheck: one check of a learner's solution, main() with the command
//   line exercise_check takes. Every run the judge asks for comes to
//   runCommand here: the collection's program and its traced build are run by
//   `runProgram`, the learner's command by `learner` (web/learner/runner.js's
//   interface). The judge waits for each run asynchronously.
// - traceTools: the judge's reader of a trace file and its comparison of two,
//   for a learner's own trace (yours.js): the same line and words as the judge.
//
// In the judge's memory file system the judge stands at /exercise_check, the
// collection's program beside it at /<deliverable> and its traced build at
// /trace/<deliverable> (empty files: a run of one comes here); --trace-out
// writes to /traces.

import { prepareRounds } from './trace_events.js';

export const TRACE_OUT = '/traces';

// The bounds of a trace file the page reads (the judge's, check/trace/trace_read.h).
export const MOST_BYTES = 16 * 1024 * 1024;

// The command line of a check in the page: the small and edge cases only
// (the scale tier is native only), with the seed and the time limit given.
export function checkArguments({ deliverable, seed = 1, cases, timeLimit, command }) {
  const args = [deliverable, '--seed', String(seed), '--no-scale', '--trace-out', TRACE_OUT];
  if (cases) args.push('--cases', String(cases));
  if (timeLimit) args.push('--time-limit', String(timeLimit));
  return args.concat('--', ...command);
}

// The native command that replays a check of the page (its cases, not its runs).
export function nativeCommand({ deliverable, seed = 1, cases, timeLimit, command }) {
  const parts = ['exercise_check', deliverable, '--seed', String(seed), '--no-scale'];
  if (cases) parts.push('--cases', String(cases));
  if (timeLimit) parts.push('--time-limit', String(timeLimit));
  return parts.concat('--', ...command).join(' ');
}

const concatBytes = (a, b) => {
  const all = new Uint8Array(a.length + b.length);
  all.set(a, 0);
  all.set(b, a.length);
  return all;
};

// One check. `createJudge` is the module's default export; `options` may
// carry what the module needs to find its .wasm (wasmBinary, locateFile).
// onProgress({ cases, shrinking, tries }) hears of every run: the distinct
// inputs the collection's program ran on, and once the learner's output
// differed from the collection's or its run failed, the shrink's tries.
// Resolves to { status, stdout, stderr, traces: { yours, collection, input } |
// null, input: the bytes of the input reported | null }.
export async function runCheck(createJudge, { deliverable, args, runProgram, learner, onProgress, options = {} }) {
  const out = [], err = [];
  let shrinking = false, tries = 0, cases = 0, lastCollection = null;
  const progress = () => { if (onProgress) onProgress({ cases, shrinking, tries }); };
  const plain = `/${deliverable}`, traced = `/trace/${deliverable}`;

  async function runCommand(asked, input) {
    const limits = { timeLimitMs: asked.timeLimitMs, outputCap: asked.outputCap, traced: asked.traced };
    if (asked.argv[0] === plain || asked.argv[0] === traced) {
      const answer = await runProgram(asked.argv[0] === traced ? 'traced' : 'plain', input, limits);
      if (asked.argv[0] === plain) {
        lastCollection = answer.stdout;
        if (!shrinking) cases += 1;
        progress();
      }
      return answer;
    }
    const answer = await learner.run(input, limits);
    if (!asked.traced && lastCollection) {
      const failed = answer.timedOut || answer.outputCut || answer.memoryExceeded || answer.runtimeError ||
        answer.status !== 0 || !sameBytes(answer.stdout, lastCollection);
      if (shrinking) tries += 1;
      else if (failed) shrinking = true;
      progress();
    }
    return answer;
  }

  let exitCode = null;
  const module = await createJudge({
    ...options,
    noInitialRun: true,
    thisProgram: 'exercise_check',
    print: (line) => out.push(line),
    printErr: (line) => err.push(line),
    runCommand,
    onExit: (code) => { exitCode = code; },
    preRun: [(m) => {
      m.FS.mkdir('/trace');
      for (const path of ['/exercise_check', plain, traced]) {
        m.FS.writeFile(path, '');
        m.FS.chmod(path, 0o755);
      }
    }],
  });
  // main's value once it returns (the runtime keeps it from onExit after a
  // wait), or the status of an exit() on the way.
  const words = ['exercise_check', ...args].map((arg) => {
    const bytes = new TextEncoder().encode(arg);
    const p = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, p);
    module.HEAPU8[p + bytes.length] = 0;
    return p;
  });
  const argv = module._malloc(4 * (words.length + 1));
  words.forEach((p, k) => { module.HEAPU32[(argv >> 2) + k] = p; });
  module.HEAPU32[(argv >> 2) + words.length] = 0;
  let code;
  try {
    code = await module.ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true });
  } catch (error) {
    if (exitCode === null) throw error;
  }
  if (exitCode !== null) code = exitCode;
  try { module._fflush(0); } catch { /* the runtime has ended */ }
  let traces = null;
  try {
    // The runtime's umask() gives 0777, so the judge's chmod leaves its files without permissions.
    const read = (name) => {
      module.FS.chmod(`${TRACE_OUT}/${name}`, 0o644);
      return module.FS.readFile(`${TRACE_OUT}/${name}`, { encoding: 'utf8' });
    };
    traces = { yours: read('yours.trace'), collection: read('collection.trace'), input: read('input.txt') };
  } catch {
    traces = null;
  }
  // The input reported, as the judge wrote it for its replay line.
  let input = null;
  const saved = out.map((line) => /^input written to (\S+)$/.exec(line)).find(Boolean);
  if (saved) {
    try { input = module.FS.readFile(saved[1]); } catch { input = null; }
  }
  return { status: code, stdout: out.join('\n') + (out.length ? '\n' : ''), stderr: err.join('\n') + (err.length ? '\n' : ''), traces, input };
}

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let k = 0; k < a.length; k += 1) if (a[k] !== b[k]) return false;
  return true;
}

// The judge's reader and comparison of traces, on an instance kept for them.
export async function traceTools(createJudge, options = {}) {
  const module = await createJudge({ ...options, noInitialRun: true, print: () => {}, printErr: () => {} });
  const encoder = new TextEncoder();
  const bytesOf = (data) => (typeof data === 'string' ? latin1(data) : data);
  // Calls `f` with each byte array copied into the module's memory.
  function withBytes(list, f) {
    const pointers = list.map((bytes) => {
      const p = module._malloc(bytes.length + 1);
      module.HEAPU8.set(bytes, p);
      return p;
    });
    try {
      return JSON.parse(module.UTF8ToString(f(...pointers)));
    } finally {
      for (const p of pointers) module._free(p);
    }
  }
  return {
    // { ok: true, program, events: [{ name, file, line, at, fields }], total, sent } or { ok: false, error }.
    read(data) {
      const bytes = bytesOf(data);
      return withBytes([bytes], (p) => module._trace_read_json(p, bytes.length));
    },
    // { ok: true, notes, step, compared, collection, yours } or { ok: false, error }.
    compare(deliverable, collectionData, yourData) {
      const name = encoder.encode(deliverable), c = bytesOf(collectionData), y = bytesOf(yourData);
      return withBytes([concatBytes(name, new Uint8Array(1)), c, y],
        (n, pc, py) => module._trace_compare_json(n, pc, c.length, py, y.length));
    },
  };
}

// A string of one character per byte, as its bytes.
function latin1(text) {
  const bytes = new Uint8Array(text.length);
  for (let k = 0; k < text.length; k += 1) bytes[k] = text.charCodeAt(k) & 0xff;
  return bytes;
}

// ---- In the page: a learner's own trace (yours.js) ---------------------------

let pageTools = null;

// The judge's trace tools on the page's own copy of the module, loaded once.
export function judgeTools() {
  if (!pageTools) {
    pageTools = import('./bin/exercise_check.mjs').then((loaded) => traceTools(loaded.default));
    pageTools.catch(() => { pageTools = null; });
  }
  return pageTools;
}

// A trace read by the judge's reader: { program, events, total, sent, data },
// events as the views take them ({ name, file, line, at, fields }), `data`
// the bytes read, for the comparison. Throws an Error "line N: ..." for a bad one.
export function readTrace(tools, data) {
  const read = tools.read(data);
  if (!read.ok) throw new Error(read.error);
  return { program: read.program, events: read.events, total: read.total, sent: read.sent, data };
}

const esc = (value) => String(value).replace(/["\\]/g, '\\$&');

// A mark of the judge's (check/trace/trace_compare.h, Mark) as a selector of the views.
function selector(mark) {
  if (mark.cell) return `[data-table="${esc(mark.cell[0])}"][data-row="${mark.cell[1]}"][data-col="${mark.cell[2]}"]`;
  if (mark.call !== undefined) return `[data-index="${mark.call}"], [data-node="${mark.call}"]`;
  if (mark.row) return `.greedy-view[data-case="${mark.row[0]}"] tr[data-pos="${mark.row[1]}"]`;
  if (mark.vertex !== undefined) return `[data-vertex="${mark.vertex}"]`;
  if (mark.result !== undefined) return `.greedy-view[data-case="${mark.result}"] dd.result`;
  return `li[data-step="${mark.step}"]`;
}

// The judge's comparison of two traces read by readTrace, for the views:
// { notes, compared, parting }, parting null where the runs agree, else
// { words, collection: { round, event }, yours: { round, event }, differs:
// { collection, yours } }, the rounds those of the views (watch.js), differs a
// Map from such a round to the selectors of what differs there.
export function compareRuns(tools, program, collectionTrace, yourTrace) {
  const found = tools.compare(program, collectionTrace.data, yourTrace.data);
  if (!found.ok) throw new Error(found.error);
  if (!found.step) return { notes: found.notes, compared: found.compared, parting: null };
  const side = (trace, where) => {
    const line = where.line || where.last;
    const event = trace.events.find((e) => e.at === line) || null;
    const views = prepareRounds(trace.events).rounds;
    const view = event && views.find((r) => r.events.includes(event));
    const round = view ? view.index : views[views.length - 1].index;
    return { round, event, differs: new Map([[round, where.marks.map(selector)]]) };
  };
  const c = side(collectionTrace, found.collection), y = side(yourTrace, found.yours);
  return {
    notes: found.notes,
    compared: found.compared,
    parting: {
      words: found.step,
      collection: { round: c.round, event: c.event },
      yours: { round: y.round, event: y.event },
      differs: { collection: c.differs, yours: y.differs },
    },
  };
}
