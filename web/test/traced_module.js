// node traced_module.js <module.js> <trace file> < input
//
// Runs a traced module under Node as `node <module.js>` would (web/glue/pre.js
// reads standard input and writes the output), with Module.traceBatch set, and
// writes the text of all its batches to the trace file as the process ends.
// The module's script declares `var Module`, which a global would not reach;
// it is therefore run as a function whose parameter Module holds the object.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const script = path.resolve(process.argv[2]);
const batches = [];
process.on('exit', () => fs.writeFileSync(process.argv[3], batches.join('')));
const run = vm.runInThisContext(
  `(function (Module, require, __filename, __dirname) {${fs.readFileSync(script, 'utf8')}\n})`,
  { filename: script });
run({ traceBatch: (text) => { batches.push(text); } }, require, script, path.dirname(script));
