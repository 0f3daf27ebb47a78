// node_programs: runs a program of the WebAssembly build in this Node process,
// as the page's worker runs it (web/worker.js: Module.stdinBytes, writeBytes,
// traceBatch, the compiled module handed over), for the judge's module under
// Node (judge.test.mjs). The script is run as a function whose parameters
// stand for a worker's globals, so that the runtime takes the worker's path and
// each run starts afresh. No time limit: the programs run here are the
// collection's and the tests' own, which end.
'use strict';

const fs = require('node:fs');
const vm = require('node:vm');

const scripts = new Map();

function load(script) {
  if (!scripts.has(script)) {
    const run = vm.runInThisContext(
      `(function (Module, importScripts, self, process, require) {${fs.readFileSync(script, 'utf8')}\n})`,
      { filename: script });
    const module = new WebAssembly.Module(fs.readFileSync(script.replace(/\.js$/, '.wasm')));
    scripts.set(script, { run, module });
  }
  return scripts.get(script);
}

// The answer the judge's runner takes: { status, stdout, stderr, trace, outputCut, wallMs }.
function runProgram(script, input, { traced = false, outputCap = 0 } = {}) {
  const { run, module } = load(script);
  const out = [], batches = [];
  let written = 0, status = null, cut = false, err = '';
  const begun = performance.now();
  const Module = {
    stdinBytes: new Uint8Array(input),
    writeBytes(fd, bytes) {
      if (status !== null) return 0;
      if (fd === 2) { err += Buffer.from(bytes).toString('utf8'); return 0; }
      if (outputCap && written + bytes.length > outputCap) { cut = true; return 29; }
      written += bytes.length;
      out.push(Buffer.from(bytes));
      return 0;
    },
    printErr(text) { if (status === null) err += `${text}\n`; },
    instantiateWasm(imports, receive) {
      receive(new WebAssembly.Instance(module, imports));
      return {};
    },
    quit(code, thrown) {
      if (status !== null) return;
      status = thrown && thrown.name === 'ExitStatus' ? code : 134;
      throw thrown;
    },
  };
  if (traced) Module.traceBatch = (text) => { batches.push(String(text)); };
  try {
    run(Module, () => {}, { location: { href: `file://${script}` } }, undefined, undefined);
  } catch {
    // An ExitStatus on its way out, or a crash (status stays null).
  }
  return {
    status: status === null ? 134 : status,
    stdout: new Uint8Array(Buffer.concat(out)),
    stderr: err,
    trace: traced ? batches.join('') : null,
    outputCut: cut,
    wallMs: performance.now() - begun,
  };
}

module.exports = { runProgram };
