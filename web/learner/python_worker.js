// python_worker: a learner's Python program, run by Pyodide in a worker of its
// own. One interpreter serves every run: each run gets a fresh __main__, fresh
// standard streams over its own input and output, a fresh exercise_trace and
// an empty list of exit functions, so that one run leaves nothing for the
// next that the program could see through those. A run that never ends cannot
// be interrupted from outside without shared memory, which the page does not
// have: the runner ends the whole worker then, and starts another.
//
// Requests (each answered by one message of the same kind, with `ok`):
//   { kind: 'load', siteRoot }          loads the interpreter from
//                                       <siteRoot>vendor/pyodide/ and the trace
//                                       module from <siteRoot>include/exercise/;
//   { kind: 'prepare', source, deliverable }  compiles the program: a syntax
//                                       error is one line naming its line;
//   { kind: 'run', input, outputCap, traced }  runs it on the bytes `input`
//                                       (an ArrayBuffer), answering with the
//                                       run's `result` (runner.js describes it)
//                                       and `fatal` when the interpreter cannot
//                                       serve another run.
import { workerPort, readBytes, localPath } from './host.js';

const ERROR_BYTES = 16 * 1024;   // standard error kept, as the native judge keeps it
const TRACE_BYTES = (16 << 20) + 1;  // the trace reader's bound and one byte more
const TRACE_FILE = '/tmp/exercise_trace/trace.txt';
const CUT_SIGNAL = 10;  // raised in the program from its write past the output cap

// The run's side, in Python: prepare() and run() are called from JavaScript.
const DRIVER = String.raw`
import atexit, builtins, io, os, signal, sys, traceback, types

class OutputCut(BaseException):
    """Raised in the program at its write past the output cap."""

_armed = False

def _on_cut(signum, frame):
    # Only while the program runs: the driver's own steps are never cut short.
    if _armed:
        raise OutputCut()

signal.signal(${CUT_SIGNAL}, _on_cut)
_code = None
_file = None
_recursion = sys.getrecursionlimit()
_environment = dict(os.environ)

def prepare(source, file):
    """Compiles the program; None, or the syntax error in one line."""
    global _code, _file
    _code = None
    try:
        _code = compile(source, file, "exec", dont_inherit=True)
    except SyntaxError as error:
        where = f", line {error.lineno}" if error.lineno else ""
        return f"{type(error).__name__}{where}: {error.msg}"
    except ValueError as error:
        return f"{type(error).__name__}: {error}"
    _file = file
    with open(file, "w", encoding="utf-8", errors="surrogateescape") as saved:
        saved.write(source)  # for the source lines of a traceback
    return None

def _streams():
    def reader(fd):
        return io.TextIOWrapper(io.BufferedReader(io.FileIO(fd, "rb", closefd=False)),
                                encoding="utf-8", errors="surrogateescape", newline="\n")
    def writer(fd, errors, line_buffering):
        return io.TextIOWrapper(io.BufferedWriter(io.FileIO(fd, "wb", closefd=False)),
                                encoding="utf-8", errors=errors, newline="\n", line_buffering=line_buffering)
    # As python3 sets them up on a pipe: UTF-8 text whose undecodable bytes
    # travel through unchanged, so that bytes in are bytes out.
    sys.stdin = reader(0)
    sys.stdout = writer(1, "surrogateescape", False)
    sys.stderr = writer(2, "backslashreplace", True)

_HIDDEN = ("js", "pyodide_js", "pyodide", "_pyodide")

def _hidden(name):
    return any(name == hidden or name.startswith(hidden + ".") for hidden in _HIDDEN)

class _NoHost:
    """While the program runs, the bridge to the worker's JavaScript is not
    importable: the program talks to its streams and files only."""
    def find_spec(self, name, path=None, target=None):
        if _hidden(name):
            raise ModuleNotFoundError(f"No module named {name!r}", name=name)
        return None

_no_host = _NoHost()

def _execute(namespace):
    global _armed
    bridge = {name: module for name, module in sys.modules.items() if _hidden(name)}
    for name in bridge:
        del sys.modules[name]
    sys.meta_path.insert(0, _no_host)
    _armed = True
    try:
        exec(_code, namespace)
    finally:
        _armed = False
        sys.meta_path.remove(_no_host)
        sys.modules.update(bridge)

def _line(error):
    """The line of the program's own code that the exception last went through."""
    line, tb = None, error.__traceback__
    while tb is not None:
        if tb.tb_frame.f_code.co_filename == _file:
            line = tb.tb_lineno
        tb = tb.tb_next
    return line

def _print_traceback(error):
    tb = error.__traceback__
    while tb is not None and tb.tb_frame.f_code.co_filename != _file:
        tb = tb.tb_next  # the driver's own frames are not the program's
    traceback.print_exception(type(error), error, tb)

def run(traced):
    """Runs the program once; (status, runtime error or None, memory exceeded)."""
    global _armed
    atexit._clear()
    sys.modules.pop("exercise_trace", None)
    main = types.ModuleType("__main__")
    main.__file__ = _file
    main.__builtins__ = builtins
    sys.modules["__main__"] = main
    sys.argv = [_file]
    sys.setrecursionlimit(_recursion)
    os.environ.clear()
    os.environ.update(_environment)
    if traced:
        os.environ["EXERCISE_TRACE_FILE"] = "${TRACE_FILE}"
    try:
        os.remove("${TRACE_FILE}")
    except OSError:
        pass
    _streams()
    status, error, memory = 0, None, False
    try:
        _execute(main.__dict__)
    except SystemExit as exit:
        code = exit.code
        if code is None:
            status = 0
        elif isinstance(code, int):
            status = code & 0xFF
        else:
            print(code, file=sys.stderr)
            status = 1
    except OutputCut:
        status = -1
    except MemoryError as exception:
        _armed = False
        status, memory = 1, True
        _print_traceback(exception)
    except BaseException as exception:
        _armed = False
        status = 1
        line = _line(exception)
        error = type(exception).__name__ + (f", line {line}" if line else "")
        _print_traceback(exception)
    _armed = False
    # As the interpreter ends: the exit functions (the trace's last line), then the streams.
    atexit._run_exitfuncs()
    for stream in (sys.stdout, sys.stderr):
        try:
            stream.flush()
        except Exception:
            pass
    return status, error, memory
`;

const port = await workerPort();
let pyodide = null;
let driver = null;

// The current run's standard streams and what they are bounded to.
const io = { input: new Uint8Array(0), at: 0, out: [], outBytes: 0, cap: 0, cut: false, err: [], errBytes: 0 };
const interrupt = new Int32Array(1);

function joined(chunks, total) {
  const bytes = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
  return bytes;
}

async function load(siteRoot) {
  const base = new URL('vendor/pyodide/', siteRoot);
  const { loadPyodide } = await import(new URL('pyodide.mjs', base).href);
  pyodide = await loadPyodide({ indexURL: await localPath(base), packages: [] });
  pyodide.setStdin({
    read(buffer) {
      const count = Math.min(buffer.length, io.input.length - io.at);
      buffer.set(io.input.subarray(io.at, io.at + count));
      io.at += count;
      return count;
    },
  });
  pyodide.setStdout({
    write(buffer) {
      const room = io.cap - io.outBytes;
      if (buffer.length <= room) {
        io.out.push(buffer.slice());
        io.outBytes += buffer.length;
      } else {
        if (room > 0) io.out.push(buffer.slice(0, room));
        io.outBytes = io.cap;
        if (!io.cut) {
          // A program that swallows the exception would write on: the runner
          // ends the worker unless the run's answer follows soon.
          io.cut = true;
          port.post({ kind: 'note', cut: true, stdout: joined(io.out, io.outBytes) });
        }
        if (interrupt[0] === 0) interrupt[0] = CUT_SIGNAL;
      }
      return buffer.length;
    },
  });
  pyodide.setStderr({
    write(buffer) {
      const room = ERROR_BYTES - io.errBytes;
      if (room > 0) {
        const kept = buffer.length <= room ? buffer.slice() : buffer.slice(0, room);
        io.err.push(kept);
        io.errBytes += kept.length;
      }
      return buffer.length;
    },
  });
  pyodide.setInterruptBuffer(interrupt);
  const traceModule = await readBytes(new URL('include/exercise/exercise_trace.py', siteRoot));
  pyodide.FS.mkdirTree('/lib/exercise');
  pyodide.FS.mkdirTree('/tmp/exercise_trace');
  if (traceModule) pyodide.FS.writeFile('/lib/exercise/exercise_trace.py', traceModule);
  pyodide.runPython("import sys; sys.path.append('/lib/exercise')");
  driver = pyodide.runPython(`${DRIVER}\nimport types as _t\n_t.SimpleNamespace(prepare=prepare, run=run)`);
  return traceModule ? {} : { warning: 'include/exercise/exercise_trace.py is missing from the site' };
}

function prepare(source, deliverable) {
  const name = /^[a-z][a-z0-9_]*$/.test(deliverable ?? '') ? deliverable : 'solution';
  const message = driver.prepare(source, `/home/pyodide/${name}.py`);
  return message === undefined || message === null ? { ok: true } : { ok: false, message };
}

function readTrace() {
  const FS = pyodide.FS;
  let bytes;
  try {
    bytes = FS.readFile(TRACE_FILE);
    FS.unlink(TRACE_FILE);
  } catch {
    return null;
  }
  return new TextDecoder().decode(bytes.length > TRACE_BYTES ? bytes.subarray(0, TRACE_BYTES) : bytes);
}

function run(input, outputCap, traced) {
  Object.assign(io, { input, at: 0, out: [], outBytes: 0, cap: outputCap, cut: false, err: [], errBytes: 0 });
  interrupt[0] = 0;
  const started = performance.now();
  let status = -1, runtimeError = null, memoryExceeded = false, fatal = false;
  try {
    const outcome = driver.run(traced);
    [status, runtimeError, memoryExceeded] = outcome.toJs();
    outcome.destroy();
  } catch (error) {
    // The interpreter itself stopped: os._exit(), or a failure beneath Python.
    fatal = true;
    if (error?.name === 'Exit' && typeof error.status === 'number') status = error.status & 0xFF;
    else runtimeError = `the interpreter stopped: ${String(error?.message ?? error).split('\n')[0]}`;
  }
  const cpuMs = performance.now() - started;
  interrupt[0] = 0;
  const stdout = joined(io.out, io.outBytes);
  const stderr = new TextDecoder().decode(joined(io.err, io.errBytes));
  const trace = traced && !fatal ? readTrace() : null;
  io.input = new Uint8Array(0);
  return {
    result: {
      status: io.cut ? -1 : status, stdout, stderr, timedOut: false, outputCut: io.cut, memoryExceeded,
      runtimeError: io.cut ? null : runtimeError ?? null, trace, cpuMs,
    },
    fatal,
  };
}

port.onMessage(async (message) => {
  try {
    if (message.kind === 'load') {
      const started = performance.now();
      const loaded = await load(message.siteRoot);
      port.post({ kind: 'load', ok: true, ms: performance.now() - started, ...loaded });
    } else if (message.kind === 'prepare') {
      port.post({ kind: 'prepare', ...prepare(message.source, message.deliverable) });
    } else if (message.kind === 'run') {
      const { result, fatal } = run(new Uint8Array(message.input), message.outputCap, message.traced);
      port.post({ kind: 'run', ok: true, result, fatal }, [result.stdout.buffer]);
    }
  } catch (error) {
    port.post({ kind: message.kind, ok: false, message: String(error?.message ?? error).split('\n')[0] });
  }
});
port.post({ kind: 'ready' });
