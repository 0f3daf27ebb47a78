// runner: a learner's own solution, in Python or C++, run in the page with
// nothing installed, for the judge that holds it against the collection's
// program. Each language runs in module workers of its own, so this works
// from the page's main thread and from inside another worker alike.
//
//   const runner = await createLearnerRunner('python' | 'cpp', { siteRoot });
//   await runner.prepare(source, deliverable)  → { ok: true } | { ok: false, message }
//   await runner.run(inputBytes, { timeLimitMs, outputCap, traced })
//     → { status, stdout, stderr, timedOut, outputCut, memoryExceeded,
//         runtimeError, trace, cpuMs, wallMs, stopped }
//   await runner.warm()  → { ok: true } | { ok: false, message }
//   runner.stop(); runner.close();
//
// warm() loads the language's runtime ahead of a first prepare (the page
// calls it at idle, so that a learner's first check does not wait for it);
// a prepare that comes meanwhile shares the same load.
//
// prepare() loads the language's runtime the first time (Pyodide, or the
// compiler) and checks the program: for Python its syntax, a syntax error
// being one line naming its line; for C++ a compile with -std=c++17 -O2, the
// message being the compiler's errors with their lines. A C++ compile starts
// from a precompiled header of the file's leading standard includes where
// there is one (precompiled.js: the site's own of <iostream>); where none has
// them all, a second compiler's worker precompiles them after the compile, not
// waited for, for the next (`precompiled` holds the headers the last compile
// started from, or null). prepare(source, deliverable, { precompiled: false })
// compiles without one; createLearnerRunner('cpp', { siteRoot, precompileAhead:
// false }) precompiles nothing after a compile (for timing compiles alone).
//
// run() runs the prepared program once on the bytes of its standard input:
//   status          the exit status (its low byte, as natively); -1 when it
//                   did not end by itself (time limit, output cap, Stop); for
//                   C++ 134, as a native abort, when it trapped or threw;
//   stdout          what it wrote to standard output, at most outputCap bytes;
//   stderr          the first 16 KiB of standard error, as text (a Python
//                   traceback ends there as python3 prints it);
//   timedOut        ended at timeLimitMs (wall time from the start of the run,
//                   not counting the runtime's own loading);
//   outputCut       it wrote more than outputCap bytes, which ends the run (a
//                   program that does not end then is ended with its worker);
//   memoryExceeded  Python: a MemoryError; C++: std::bad_alloc, an allocation
//                   beyond the module's 1 GiB;
//   runtimeError    how it crashed, in a few words, or null: an uncaught Python
//                   exception as "ZeroDivisionError, line 7" (the last line of
//                   the program's own code it went through); for C++ "an
//                   exception was thrown: std::out_of_range: …" (every throw
//                   ends the run: a catch never runs), "aborted", "stack
//                   overflow", or the engine's word for a trap ("memory access
//                   out of bounds", "divide by zero");
//   trace           given `traced`, what the program wrote to the file named by
//                   EXERCISE_TRACE_FILE (at most 16 MiB and one byte), else null;
//   cpuMs           the run's time as the worker measured it, from the start of
//                   the program to its end (a browser tells no processor time);
//   wallMs          from the request to the answer, as the caller waited;
//   stopped         ended by stop().
// A run that times out or is stopped ends its worker at once (what it wrote is
// lost: stdout is empty then); the next run starts a new one, which for Python
// costs a load of the interpreter (1 to 2.5 s), for C++ about 50 ms. After a
// prepare, `loadMs` holds the runtime's load time, and for C++ `compileMs` the
// last compile's.
//
// The runtimes are the site's own files under <siteRoot>vendor/ (web/site_libraries.cmake);
// a site built without one makes createLearnerRunner reject, naming what is
// missing and how to get it.
import { startWorker, exists } from './host.js';

const DEFAULT_OUTPUT_CAP = 16 << 20;
const CUT_GRACE_MS = 250;  // how long a program past the output cap may take to end
const COMPILE_LIMIT_MS = 60000;  // a compile that takes longer is ended
// What the compiler's warm-up compiles: the headers and the kind of code of a
// learner's solution.
const WARM_SOURCE = `#include <algorithm>
#include <iostream>
#include <string>
#include <vector>
int main() {
    std::string a, b;
    std::cin >> a >> b;
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    std::cout << t[a.size()][b.size()] << std::endl;
}
`;

const RUNTIMES = {
  python: {
    probes: ['vendor/pyodide/pyodide.mjs'],
    missing: 'Checking Python in the page needs Pyodide, which this site was built without (-DSITE_PYTHON=OFF, ' +
      'or -DSITE_LIBRARIES=OFF): configure with -DSITE_PYTHON=ON after `npm ci` in web/, then build the site ' +
      'again; or check natively: exercise_check <program> -- python3 <your file>.',
    create: (root) => new PythonRunner(root),
  },
  cpp: {
    probes: ['vendor/clang/bundle.js', 'vendor/browser_wasi_shim/index.js'],
    missing: 'Checking C++ in the page needs the compiler (clang built for WebAssembly) and the WASI shim, which ' +
      'this site was built without (-DSITE_COMPILER=OFF, or -DSITE_LIBRARIES=OFF): configure with ' +
      '-DSITE_COMPILER=ON after `npm ci` in web/, then build the site again; or check natively: ' +
      'exercise_check <program> -- <your executable>.',
    create: (root, options) => new CppRunner(root, options),
  },
};

export async function createLearnerRunner(language, { siteRoot, ...options } = {}) {
  const runtime = RUNTIMES[language];
  if (!runtime) throw new Error(`createLearnerRunner: no runtime for ${JSON.stringify(language)} (python or cpp)`);
  const root = siteFolder(siteRoot);
  const missing = await missingRuntime(language, { siteRoot: root.href });
  if (missing) throw new Error(missing);
  return runtime.create(root, options);
}

// What the site lacks to run `language`, and how to get it, in the words
// createLearnerRunner rejects with; null when the runtime's files are there.
// (A few HEAD requests: the panel asks when a language is chosen.)
export async function missingRuntime(language, { siteRoot } = {}) {
  const runtime = RUNTIMES[language];
  if (!runtime) return `no runtime for ${JSON.stringify(language)} (python or cpp)`;
  const root = siteFolder(siteRoot);
  for (const probe of runtime.probes) if (!(await exists(new URL(probe, root)))) return runtime.missing;
  return null;
}

function siteFolder(siteRoot) {
  const root = new URL(siteRoot ?? '.', globalThis.location?.href);
  if (!root.href.endsWith('/')) root.href += '/';
  return root;
}

// One worker and its requests, answered one at a time in order. end() stops
// the worker at once; a request still open is answered { ended: reason }.
class Session {
  static async start(url) {
    const session = new Session();
    session.channel = await startWorker(url);
    const ready = session.#next();
    session.channel.onMessage((message) => session.#answer(message));
    session.channel.onError((reason) => session.#fail(reason));
    await ready;
    return session;
  }

  constructor() {
    this.waiting = [];
    this.ended = null;
  }

  #next() {
    return new Promise((resolve) => this.waiting.push(resolve));
  }

  #answer(message) {
    if (message.kind === 'note') this.onNote?.(message);
    else this.waiting.shift()?.(message);
  }

  #fail(reason) {
    if (this.ended) return;
    this.end(`failed: ${reason}`);
  }

  request(message, transfer) {
    if (this.ended) return Promise.resolve({ ended: this.ended });
    const answer = this.#next();
    this.channel.post(message, transfer);
    return answer;
  }

  end(reason) {
    if (this.ended) return;
    this.ended = reason;
    this.channel?.terminate();
    for (const resolve of this.waiting.splice(0)) resolve({ ended: reason });
  }
}

function endedResult(reason, wallMs) {
  return {
    status: -1, stdout: new Uint8Array(0), stderr: '', timedOut: reason === 'timeout', outputCut: false,
    memoryExceeded: false,
    runtimeError: reason.startsWith('failed') ? `the runtime ${reason}` : null,
    trace: null, cpuMs: wallMs, wallMs, stopped: reason === 'stopped',
  };
}

// What both languages share: a run worker started when needed and ended by a
// time-out or Stop, one run at a time.
class Runner {
  constructor(root) {
    this.root = root;
    this.session = null;
    this.starting = null;
    this.busy = false;
    this.closed = false;
    this.program = null;  // what prepare() last accepted, which a new run worker is given
  }

  readyToRun() {
    return this.program !== null;
  }

  runMessage(input, outputCap, traced) {
    return { kind: 'run', input: input.buffer, outputCap, traced: Boolean(traced) };
  }

  // The run worker, started (and brought to the prepared program) if there is none.
  async worker() {
    if (this.closed) throw new Error('the runner is closed');
    if (this.starting) return this.starting;
    if (this.session && !this.session.ended) return this.session;
    this.starting = this.startWorker().finally(() => { this.starting = null; });
    return this.starting;
  }

  async run(input, { timeLimitMs = 10000, outputCap = DEFAULT_OUTPUT_CAP, traced = false } = {}) {
    if (this.busy) throw new Error('a run is already going on');
    if (!this.readyToRun()) throw new Error('run() needs a program that prepare() accepted');
    this.busy = true;
    try {
      let session;
      try {
        session = await this.worker();
      } catch (error) {
        if (error.message === 'stopped') return endedResult('stopped', 0);  // Stop while a new worker loaded
        throw error;
      }
      const bytes = new Uint8Array(input ?? []).slice();
      const started = performance.now();
      const timer = setTimeout(() => session.end('timeout'), Math.max(0, timeLimitMs));
      // Past the output cap the program is told to end; one that does not
      // (it caught what told it) is ended with its worker a little later.
      let cut = null, grace = null;
      session.onNote = (note) => {
        if (!note.cut || cut) return;
        cut = note.stdout;
        grace = setTimeout(() => session.end('cut'), CUT_GRACE_MS);
      };
      const answer = await session.request(this.runMessage(bytes, outputCap, traced), [bytes.buffer]);
      clearTimeout(timer);
      clearTimeout(grace);
      session.onNote = null;
      const wallMs = performance.now() - started;
      if (answer.ended) {
        const ended = endedResult(answer.ended, wallMs);
        return cut ? { ...ended, outputCut: true, stdout: new Uint8Array(cut) } : ended;
      }
      if (!answer.ok) throw new Error(answer.message);
      if (answer.fatal) session.end('retired');
      return { ...answer.result, stdout: new Uint8Array(answer.result.stdout), wallMs, stopped: false };
    } finally {
      this.busy = false;
    }
  }

  stop() {
    this.session?.end('stopped');
  }

  close() {
    this.closed = true;
    this.session?.end('stopped');
  }
}

class PythonRunner extends Runner {
  constructor(root) {
    super(root);  // this.program: { source, deliverable } as accepted, sent again to a new worker
  }

  async startWorker() {
    const session = await Session.start(new URL('./python_worker.js', import.meta.url));
    this.session = session;
    const loaded = await session.request({ kind: 'load', siteRoot: this.root.href });
    if (loaded.ended) throw new Error(loaded.ended === 'stopped' ? 'stopped' : `Python ${loaded.ended}`);
    if (!loaded.ok) throw new Error(`Pyodide did not load: ${loaded.message}`);
    this.loadMs = loaded.ms;
    if (this.program) {
      const again = await session.request({ kind: 'prepare', ...this.program });
      if (!again.ok) throw new Error(again.message ?? again.ended);
    }
    return session;
  }

  async prepare(source, deliverable) {
    this.program = null;
    let session;
    try {
      session = await this.worker();
    } catch (error) {
      return { ok: false, message: error.message };
    }
    const answer = await session.request({ kind: 'prepare', source: String(source), deliverable });
    if (answer.ended) return { ok: false, message: answer.ended };
    if (answer.ok) this.program = { source: String(source), deliverable };
    return answer.ok ? { ok: true } : { ok: false, message: answer.message };
  }

  // The interpreter loaded in the run worker; a later prepare finds it there.
  async warm() {
    try {
      await this.worker();
      return { ok: true };
    } catch (error) {
      return { ok: false, message: error.message };
    }
  }
}

class CppRunner extends Runner {
  constructor(root, { precompileAhead = true } = {}) {
    super(root);
    this.aheadWanted = precompileAhead;  // false: no header is precompiled after a compile
    this.compiler = null;  // the compiler's session, kept across compiles
    this.compilerStarting = null;
    this.compiling = 0;    // compiles asked and not answered yet
    this.asked = false;    // a prepare came: the warm-up compiles nothing more
    this.warmed = false;
    this.helper = null;    // the warm-up's throwaway compiler, while it compiles
    this.builder = null;   // the compiler's worker that precompiles headers, while it does
    this.ahead = null;     // that precompile's promise
    this.precompiling = new Set();  // header sets asked to be precompiled, by precompileAhead's key
    // this.program: { wasm, deliverable } as last compiled
  }

  async compilerSession() {
    if (this.closed) throw new Error('the runner is closed');
    if (this.compilerStarting) return this.compilerStarting;
    if (this.compiler && !this.compiler.ended) return this.compiler;
    this.compilerStarting = (async () => {
      const session = await Session.start(new URL('./cpp_worker.js', import.meta.url));
      this.compiler = session;
      const loaded = await session.request({ kind: 'load', siteRoot: this.root.href });
      if (loaded.ended) throw new Error(loaded.ended === 'stopped' ? 'stopped' : `the compiler ${loaded.ended}`);
      if (!loaded.ok) throw new Error(`the compiler did not load: ${loaded.message}`);
      this.loadMs = loaded.ms;
      return session;
    })().finally(() => { this.compilerStarting = null; });
    return this.compilerStarting;
  }

  async prepare(source, deliverable, { precompiled = true } = {}) {
    this.asked = true;
    this.program = null;
    this.session?.end('stopped');  // the run worker holds the module of the program before
    let compiler;
    try {
      compiler = await this.compilerSession();
    } catch (error) {
      return { ok: false, message: error.message };
    }
    // A compile that runs away (a template without end) is ended with its worker.
    const timer = setTimeout(() => compiler.end('timeout'), COMPILE_LIMIT_MS);
    this.compiling++;
    const answer = await compiler.request({ kind: 'compile', source: String(source), deliverable, precompiled });
    this.compiling--;
    clearTimeout(timer);
    if (answer.ended) {
      return { ok: false, message: answer.ended === 'timeout'
        ? `the compile did not end within ${COMPILE_LIMIT_MS / 1000} s` : answer.ended };
    }
    this.compileMs = answer.ms;
    this.precompiled = answer.header ?? null;
    if (answer.wanted && precompiled && this.aheadWanted) this.precompileAhead(answer.wanted);
    if (!answer.ok) return { ok: false, message: answer.message };
    this.program = { wasm: new Uint8Array(answer.wasm), deliverable };
    return { ok: true };
  }

  async startWorker() {
    const session = await Session.start(new URL('./wasi_worker.js', import.meta.url));
    this.session = session;
    const { wasm, deliverable } = this.program;
    const loaded = await session.request({ kind: 'load', siteRoot: this.root.href, wasm: wasm.slice(), deliverable });
    if (loaded.ended) throw new Error(loaded.ended === 'stopped' ? 'stopped' : `the program's worker ${loaded.ended}`);
    if (!loaded.ok) throw new Error(`the program did not load: ${loaded.message}`);
    return session;
  }

  // The compiler loaded (fetched, its modules compiled) in its worker, then
  // one throwaway compile of a small program in a second compiler's worker,
  // ended after it. The engine runs a first compile mostly before its
  // optimising tier catches up (about 5 s against 3 s for the next), and the
  // optimised code is shared by the workers of the page that compiled the same
  // module: the learner's first compile finds it. Being in a worker of its own,
  // the throwaway compile never holds up a prepare that comes meanwhile.
  async warm() {
    try {
      await this.compilerSession();
    } catch (error) {
      return { ok: false, message: error.message };
    }
    if (!this.asked && !this.warmed) {
      this.warmed = true;
      this.throwawayCompile().catch(() => {});  // not waited for: it only makes the next compile faster
    }
    return { ok: true };
  }

  async throwawayCompile() {
    const helper = await Session.start(new URL('./cpp_worker.js', import.meta.url));
    this.helper = helper;
    if (this.closed) helper.end('stopped');
    const loaded = await helper.request({ kind: 'load', siteRoot: this.root.href });
    if (loaded.ok) await helper.request({ kind: 'compile', source: WARM_SOURCE, deliverable: 'warm_up' });
    helper.end('done');
    this.helper = null;
  }

  // The standard headers `headers` precompiled in a compiler's worker of its
  // own, ended after it, and handed to the compiler's worker for the next
  // compiles; each set once (one that fails is not tried again), one at a
  // time. Not waited for: it only makes the next compile faster. `ahead` is
  // the promise of the one going on, or null.
  precompileAhead(headers) {
    const key = [...headers].sort().join(' ');
    if (this.precompiling.has(key) || this.ahead || this.closed) return;
    this.precompiling.add(key);
    this.ahead = this.precompile(headers).catch(() => {}).finally(() => { this.ahead = null; });
  }

  async precompile(headers) {
    const builder = await Session.start(new URL('./cpp_worker.js', import.meta.url));
    this.builder = builder;
    try {
      if (this.closed) return;
      const loaded = await builder.request({ kind: 'load', siteRoot: this.root.href });
      if (!loaded.ok) return;
      const built = await builder.request({ kind: 'precompile', headers });
      if (!built.ok || !this.compiler || this.compiler.ended) return;
      await this.compiler.request({ kind: 'adopt', headers, pch: built.pch }, [built.pch.buffer]);
    } finally {
      builder.end('done');
      this.builder = null;
    }
  }

  // Stop ends a run, and a compile still going on (or the compiler's load):
  // an idle compiler is kept for the next prepare.
  stop() {
    super.stop();
    if (this.compiling || this.compilerStarting) this.compiler?.end('stopped');
  }

  close() {
    super.close();
    this.compiler?.end('stopped');
    this.helper?.end('stopped');
    this.builder?.end('stopped');
  }
}
