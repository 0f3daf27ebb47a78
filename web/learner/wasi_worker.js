// wasi_worker: runs a learner's compiled C++ program (a WASI module, from
// cpp_worker.js) through the site's bundled WASI shim, in a worker of its own.
// The module is compiled once; each run instantiates it afresh (new memory,
// new globals) on its own standard streams and its own /tmp, where the trace
// file is, and is timed from the start of the program to its end. A run that
// never ends is ended with the worker by the runner.
//
// Requests (each answered by one message of the same kind, with `ok`):
//   { kind: 'load', siteRoot, wasm }              the shim, and the module compiled
//   { kind: 'run', input, outputCap, traced }     → { result } (runner.js describes it)
import { workerPort } from './host.js';

const ERROR_BYTES = 16 * 1024;  // standard error kept, as the native judge keeps it
const FILE_BYTES = (16 << 20) + 1;  // a file of /tmp at most: the trace reader's bound and one byte
const TRACE_NAME = 'exercise_trace.txt';
const CRASH_STATUS = 134;  // a run that ended by a trap or a throw: as a native abort's status
const ERRNO_FBIG = 22;

const port = await workerPort();
let shim = null;
let module = null;
let deliverable = 'solution';

class Ended extends Error {}  // thrown out of the program by an import, to end the run there

async function load(siteRoot, wasm, name) {
  shim = await import(new URL('vendor/browser_wasi_shim/index.js', siteRoot).href);
  module = await WebAssembly.compile(wasm);
  deliverable = name || deliverable;
  // A file the program writes stays within FILE_BYTES, as a native run's file-size limit keeps it.
  const open = shim.OpenFile.prototype;
  const write = open.fd_write, pwrite = open.fd_pwrite, setSize = open.fd_filestat_set_size, allocate = open.fd_allocate;
  const fits = (end) => end <= BigInt(FILE_BYTES);
  open.fd_write = function (data) {
    return fits(this.file_pos + BigInt(data.byteLength)) ? write.call(this, data) : { ret: ERRNO_FBIG, nwritten: 0 };
  };
  open.fd_pwrite = function (data, offset) {
    return fits(offset + BigInt(data.byteLength)) ? pwrite.call(this, data, offset) : { ret: ERRNO_FBIG, nwritten: 0 };
  };
  open.fd_filestat_set_size = function (size) { return fits(size) ? setSize.call(this, size) : ERRNO_FBIG; };
  open.fd_allocate = function (offset, length) { return fits(offset + length) ? allocate.call(this, offset, length) : ERRNO_FBIG; };
}

// What ended a run that did not exit by itself, in a few words.
function crashWords(error, errorTail) {
  // The compiler's own library reports a throw from inside it, then aborts.
  const fromLibrary = /(\w+) was thrown in -fno-exceptions mode(?: with message "(.*)")?/.exec(errorTail);
  if (fromLibrary) {
    const [, type, what] = fromLibrary;
    if (type === 'bad_alloc') return { memoryExceeded: true, runtimeError: null };
    return { runtimeError: `an exception was thrown: std::${type}${what ? `: ${what}` : ''}` };
  }
  if (error instanceof RangeError && /call stack/i.test(error.message)) return { runtimeError: 'stack overflow' };
  if (error instanceof WebAssembly.RuntimeError) {
    if (/unreachable/.test(error.message)) return { runtimeError: 'aborted' };
    return { runtimeError: error.message };
  }
  return { runtimeError: String(error?.message ?? error) };
}

async function run(input, outputCap, traced) {
  const out = [], err = [];
  let outBytes = 0, errBytes = 0, cut = false, thrown = null, errorTail = '';
  const stdout = new shim.ConsoleStdout((bytes) => {
    const room = outputCap - outBytes;
    if (bytes.length > room) {
      if (room > 0) out.push(bytes.slice(0, room));
      outBytes = outputCap;
      cut = true;
      throw new Ended('output cap');
    }
    out.push(bytes.slice());
    outBytes += bytes.length;
  });
  const stderr = new shim.ConsoleStdout((bytes) => {
    const room = ERROR_BYTES - errBytes;
    if (room > 0) {
      const kept = bytes.slice(0, room);
      err.push(kept);
      errBytes += kept.length;
    }
    errorTail = (errorTail + new TextDecoder().decode(bytes.slice(-1024))).slice(-1024);
  });
  const tmp = new shim.PreopenDirectory('/tmp', new Map());
  const stdin = new shim.OpenFile(new shim.File(input, { readonly: true }));
  const environment = traced ? [`EXERCISE_TRACE_FILE=/tmp/${TRACE_NAME}`] : [];
  const wasi = new shim.WASI([deliverable], environment, [stdin, stdout, stderr, tmp], { debug: false });
  let instance;
  const imports = {
    wasi_snapshot_preview1: wasi.wasiImport,
    exercise: {
      thrown(at, length, outOfMemory) {
        const text = new TextDecoder().decode(new Uint8Array(instance.exports.memory.buffer, at, length));
        thrown = { text, outOfMemory: outOfMemory !== 0 };
        throw new Ended('thrown');
      },
    },
  };
  instance = await WebAssembly.instantiate(module, imports);
  let status = -1, runtimeError = null, memoryExceeded = false;
  const started = performance.now();
  try {
    status = wasi.start(instance) & 0xFF;  // as a native exit status keeps its low byte
  } catch (error) {
    if (cut) {
      status = -1;
    } else if (thrown) {
      status = CRASH_STATUS;
      if (thrown.outOfMemory) memoryExceeded = true;
      else runtimeError = `an exception was thrown: ${thrown.text}`;
    } else {
      status = CRASH_STATUS;
      ({ runtimeError = null, memoryExceeded = false } = crashWords(error, errorTail));
    }
  }
  const cpuMs = performance.now() - started;
  let trace = null;
  if (traced) {
    const file = tmp.dir.contents.get(TRACE_NAME);
    if (file instanceof shim.File) trace = new TextDecoder().decode(file.data.subarray(0, FILE_BYTES));
  }
  const joined = (chunks, total) => {
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
    return bytes;
  };
  return {
    status, stdout: joined(out, outBytes), stderr: new TextDecoder().decode(joined(err, errBytes)), timedOut: false,
    outputCut: cut, memoryExceeded, runtimeError, trace, cpuMs,
  };
}

port.onMessage(async (message) => {
  try {
    if (message.kind === 'load') {
      await load(message.siteRoot, message.wasm, message.deliverable);
      port.post({ kind: 'load', ok: true });
    } else if (message.kind === 'run') {
      const result = await run(new Uint8Array(message.input), message.outputCap, message.traced);
      port.post({ kind: 'run', ok: true, result, fatal: false }, [result.stdout.buffer]);
    }
  } catch (error) {
    port.post({ kind: message.kind, ok: false, message: String(error?.message ?? error).split('\n')[0] });
  }
});
port.post({ kind: 'ready' });
