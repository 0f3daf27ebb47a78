// console_run: runs one program of the WebAssembly build the way a terminal
// feeds it, and says where each typed line lands in its output.
//
//   node console_run.cjs <bin>/<deliverable>.js <input-file>
//
// Standard input is handed over one line per read, as a terminal in line mode
// does when the lines are typed one at a time, each when the program waits.
// Prints one JSON object on standard output: { output (latin1 text),
// reads: [[outputLength, inputOffset], ...], status }, one read per line
// taken, giving how much output had been written when it was taken.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { createRequire } = require('node:module');

const [script, inputFile] = process.argv.slice(2);
const input = new Uint8Array(fs.readFileSync(inputFile));
const written = [];
let outputLength = 0;
const reads = [];
let status = 0;

const Module = {
  // The glue's line mode hands one line per read, as a terminal does, and
  // reports each read: where a line (or the rest of one) was taken, and how
  // much output had been written by then.
  stdinBytes: input,
  stdinLines: true,
  onStdinRead(from, taken) {
    if (taken > 0 && (reads.length === 0 || reads[reads.length - 1][1] < from)) reads.push([outputLength, from]);
  },
  writeBytes(fd, bytes) {
    if (fd === 1) {
      written.push(Buffer.from(bytes));
      outputLength += bytes.length;
    }
    return 0;
  },
  wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
  printErr() {},
  quit(code) {
    status = code;
    process.exit(0);
  },
};

process.on('exit', () => {
  const output = Buffer.concat(written).toString('latin1');
  fs.writeSync(1, JSON.stringify({ output, reads, status }));
});

// The module's script declares `var Module` at its top: run as a script of
// this context (not as a CommonJS module) it finds the object above.
globalThis.Module = Module;
globalThis.require = createRequire(path.resolve(script));
globalThis.__filename = path.resolve(script);
globalThis.__dirname = path.dirname(path.resolve(script));
vm.runInThisContext(fs.readFileSync(script, 'utf8'), { filename: script });
