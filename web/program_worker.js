// program_worker: run after run of the collection's programs in one worker,
// for the judge (judge_worker.js), which runs them hundreds of times in a
// check: a worker of its own for each run (worker.js) costs more than the run.
// Each run loads the program's runtime script afresh (importScripts) with a
// Module of its own, its compiled module handed over, and runs main to its
// end; a run past its time limit is ended by ending this worker (run.js,
// programRunner), and the next run starts a new one.
//
// The caller posts { id, script, module, input, trace, outputCap }; the
// worker answers { id, status, stdout, stderr, trace, ms, crash, outputCut }:
// output past `outputCap` bytes (0: none) is dropped, and the program's later
// writes fail, as a full pipe's would.
'use strict';

const concat = (chunks) => {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) { all.set(chunk, at); at += chunk.length; }
  return all;
};

self.onmessage = ({ data }) => {
  const { id, script, module, input, trace, outputCap } = data;
  const out = [], err = [], batches = [];
  let written = 0, cut = false, status = null, crash = null, started = performance.now();
  self.Module = {
    stdinBytes: new Uint8Array(input),
    writeBytes(fd, bytes) {
      if (status !== null) return 0;
      if (fd === 2) { err.push(bytes); return 0; }
      if (cut) return 29;  // EIO
      if (outputCap && written + bytes.length > outputCap) {
        out.push(bytes.subarray(0, outputCap - written));
        written = outputCap;
        cut = true;
        return 29;
      }
      written += bytes.length;
      out.push(bytes);
      return 0;
    },
    printErr(text) { if (status === null) err.push(new TextEncoder().encode(`${text}\n`)); },
    instantiateWasm(imports, receive) {
      receive(new WebAssembly.Instance(module, imports));
      return {};
    },
    preRun: [() => { started = performance.now(); }],
    // exit() and the return from main arrive with an ExitStatus; anything else is a crash.
    quit(code, thrown) {
      if (status === null) {
        if (thrown && thrown.name === 'ExitStatus') {
          status = code;
        } else {
          status = 134;
          crash = String((thrown && thrown.message) || thrown);
        }
      }
      throw thrown;
    },
  };
  if (trace) self.Module.traceBatch = (text) => { batches.push(String(text)); };
  // The runtime's globals declared without a value keep the last run's: the
  // one that says main has run must be cleared, or main would not run again.
  self.calledRun = undefined;
  self.EXITSTATUS = undefined;
  try {
    importScripts(script);
  } catch (error) {
    if (status === null) {
      status = 134;
      crash = String((error && error.message) || error);
    }
  }
  if (status === null) {
    status = 134;
    crash = 'the program did not run to its end';
  }
  const stdout = concat(out);
  postMessage({ id, status, stdout, stderr: new TextDecoder().decode(concat(err)), trace: trace ? batches.join('') : null,
                ms: performance.now() - started, crash, outputCut: cut }, [stdout.buffer]);
};
