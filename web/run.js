// run: one run of a program in a worker of its own (worker.js), so that the
// page never waits on it and a stop ends it at once. The program is the
// collection's C++ compiled to WebAssembly: bin/<deliverable>.js and .wasm,
// or the traced build bin/trace/<deliverable>.js and .wasm that also reports
// its steps.

// Compiled modules and examples, fetched once each.
const modules = new Map();
const examples = new Map();

// The compiled module of `path` ("bin/<deliverable>" or "bin/trace/<deliverable>").
// Rejects with an error whose `missing` is true when the site has no such file.
export function loadModule(path) {
  if (!modules.has(path)) {
    const compiled = fetch(`${path}.wasm`).then((response) => {
      if (!response.ok) {
        const error = new Error(`${path}.wasm: ${response.status}`);
        error.missing = response.status === 404;
        throw error;
      }
      // Compiling while the bytes arrive needs the server to say application/wasm;
      // a server that does not still gets the bytes compiled once they are all in.
      const wasmType = (response.headers.get('Content-Type') || '').startsWith('application/wasm');
      return wasmType && WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                                      : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
    compiled.catch(() => modules.delete(path));
    modules.set(path, compiled);
  }
  return modules.get(path);
}

export function loadExample(name) {
  if (!examples.has(name)) {
    const text = fetch(`examples/${name}.txt`).then((response) => (response.ok ? response.text() : ''));
    examples.set(name, text);
  }
  return examples.get(name);
}

// Starts one run of the module at `path` on the bytes `input`, ended after
// `limitMs`. Handlers, all optional:
//   onWrite(fd, bytes)            what the program wrote to fd 1 or 2, in
//                                 order, as the worker posts it (successive
//                                 writes joined, every 16 ms or 64 KiB);
//   onRead(from, length, written) every read of standard input (given `lines`:
//                                 the program is then handed at most one line
//                                 per read, as a terminal does): the bytes
//                                 input[from, from + length) it got, and how
//                                 many bytes it had written before;
//   onTrace(text)                 the traced build's reports (given `trace`).
// Returns { done, stop }: `done` resolves to { status, ms, crash } when the
// program ends, or to { stopped: 'limit' | 'stop', ms } when the limit or
// stop() ended it first; stop() ends the worker at once.
export function startRun(path, input, limitMs, { onWrite, onRead, onTrace, lines = false, trace = false } = {}) {
  let worker = null, timer = 0, settle = null;
  const begun = performance.now();
  const finish = (result) => {
    if (!settle) return;
    clearTimeout(timer);
    if (worker) worker.terminate();
    const done = settle;
    settle = null;
    done(result);
  };
  const done = new Promise((resolve) => { settle = resolve; });
  loadModule(path).then((module) => {
    if (!settle) return;
    worker = new Worker('worker.js');
    worker.onmessage = ({ data }) => {
      if (data.kind === 'output') {
        for (const [fd, what] of data.items) {
          if (fd !== 0) { if (onWrite) onWrite(fd, what); }
          else if (onRead) for (const [from, length, written] of what) onRead(from, length, written);
        }
      }
      else if (data.kind === 'trace') { if (onTrace) onTrace(data.text); }
      else if (data.kind === 'end') finish({ status: data.status, ms: data.ms, crash: data.crash });
    };
    worker.onerror = (event) => finish({ status: 134, ms: performance.now() - begun, crash: event.message });
    const bytes = input.slice().buffer;
    worker.postMessage({ script: new URL(`${path}.js`, location.href).href, module, input: bytes, lines, trace },
                       [bytes]);
  }, (error) => finish({ status: 134, ms: 0, crash: `the program could not be loaded: ${error.message}`,
                         missing: Boolean(error.missing) }));
  timer = setTimeout(() => finish({ stopped: 'limit', ms: performance.now() - begun }), limitMs);
  return { done, stop: () => finish({ stopped: 'stop', ms: performance.now() - begun }) };
}

export function concat(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

// One run to its end, as the judge's runner takes it (judge.js): { status,
// stdout, stderr, trace, timedOut, outputCut, wallMs, startError }. Output
// past `outputCap` bytes (0: none) ends the run; `trace` asks for the traced
// build's reports.
export async function runToEnd(path, input, limitMs, { outputCap = 0, trace = false } = {}) {
  const out = [], err = [], batches = [];
  let written = 0, cut = false, run = null;
  run = startRun(path, input, limitMs, {
    trace,
    onTrace: (text) => batches.push(text),
    onWrite: (fd, bytes) => {
      if (fd === 2) { err.push(bytes); return; }
      if (cut) return;
      if (outputCap && written + bytes.length > outputCap) {
        out.push(bytes.subarray(0, outputCap - written));
        written = outputCap;
        cut = true;
        run.stop();
        return;
      }
      written += bytes.length;
      out.push(bytes);
    },
  });
  const result = await run.done;
  if (result.missing) return { startError: `${path}.wasm is not part of this site` };
  return {
    status: result.stopped ? 137 : result.status,
    stdout: concat(out),
    stderr: new TextDecoder().decode(concat(err)),
    trace: trace ? batches.join('') : null,
    timedOut: result.stopped === 'limit',
    outputCut: cut,
    runtimeError: result.crash && !result.stopped ? `the program crashed: ${result.crash}` : null,
    wallMs: result.ms,
  };
}

// Runs of programs one after another in one worker (program_worker.js), for
// the judge: run(path, input, limitMs, { outputCap, trace }) answers as
// runToEnd does; a run past its limit ends the worker, and the next run
// starts a new one. close() ends it.
export function programRunner() {
  let worker = null, next = 0;
  const end = () => {
    if (worker) worker.terminate();
    worker = null;
  };
  return {
    async run(path, input, limitMs, { outputCap = 0, trace = false } = {}) {
      let module;
      try {
        module = await loadModule(path);
      } catch (error) {
        return error.missing ? { startError: `${path}.wasm is not part of this site` }
                             : { startError: `${path}: ${error.message}` };
      }
      if (!worker) worker = new Worker(new URL('program_worker.js', import.meta.url));
      const mine = worker, id = ++next;
      const begun = performance.now();
      const bytes = input.slice().buffer;
      const answer = await new Promise((resolve) => {
        const timer = setTimeout(() => { end(); resolve({ stopped: true }); }, limitMs);
        mine.onmessage = ({ data }) => {
          if (data.id !== id) return;
          clearTimeout(timer);
          resolve(data);
        };
        mine.onerror = (event) => {
          event.preventDefault();
          clearTimeout(timer);
          end();
          resolve({ status: 134, stdout: new Uint8Array(0), stderr: '', crash: event.message || 'the worker failed' });
        };
        mine.postMessage({ id, script: new URL(`${path}.js`, location.href).href, module, input: bytes, trace, outputCap }, [bytes]);
      });
      if (answer.stopped)
        return { status: 137, stdout: new Uint8Array(0), stderr: '', trace: null, timedOut: true, wallMs: performance.now() - begun };
      return {
        status: answer.status, stdout: answer.stdout, stderr: answer.stderr, trace: answer.trace,
        timedOut: false, outputCut: Boolean(answer.outputCut),
        runtimeError: answer.crash ? `the program crashed: ${answer.crash}` : null, wallMs: answer.ms,
      };
    },
    close: end,
  };
}
