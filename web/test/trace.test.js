// The traced WebAssembly modules (site/bin/trace/, docs/trace.md) under Node:
// on every example the same standard output and status as the ordinary module
// (which node.test.js holds against the native build), and, handed to
// Module.traceBatch in batches, the same trace, byte for byte, as the native
// traced executable of the default preset writes to its file. Then the traced modules' own recursion budgets:
// the deepest input each serves runs on the engine's stack, trace and all.
//
//   node --test web/test/trace.test.js   (after the wasm and default builds)
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const { CASES: DEEPEST, servedDepth } = require('./deepest_recursion.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const TRACED = path.join(SITE, 'bin', 'trace');
const RUNNER = path.join(__dirname, 'traced_module.js');

// A traced module's run: its output, status and the text of every traceBatch call.
function runTraced(program, input) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'trace-')), 'trace.txt');
  const run = spawnSync(process.execPath, [RUNNER, path.join(TRACED, `${program}.js`), out],
                        { input, timeout: 120000 });
  const trace = fs.existsSync(out) ? fs.readFileSync(out, 'utf8') : '';
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return { ...run, trace };
}

// The ordinary module's run.
function runOrdinary(program, input) {
  return spawnSync(process.execPath, [path.join(SITE, 'bin', `${program}.js`)], { input, timeout: 120000 });
}

// The native traced executable's run and its trace file.
function runNative(program, input) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'trace-')), 'trace.txt');
  const env = { ...process.env, EXERCISE_TRACE_FILE: file };
  const run = spawnSync(path.join(NATIVE, 'trace', program), [], { input, env, timeout: 120000 });
  const trace = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
  return { ...run, trace };
}

const noNative = fs.existsSync(path.join(NATIVE, 'trace', 'char_overlap')) ? false
  : `no native traced build in ${NATIVE}/trace: build the default preset first`;
if (noNative && process.env.CI === 'true') throw new Error(noNative);

const examples = fs.readdirSync(path.join(ROOT, 'examples')).filter((f) => f.endsWith('.txt')).sort();

test('every traced module prints what the program prints and reports the native trace', { skip: noNative }, async (t) => {
  for (const file of examples) {
    const program = file.replace(/\.txt$/, '');
    await t.test(program, () => {
      const input = fs.readFileSync(path.join(ROOT, 'examples', file));
      const wasm = runTraced(program, input);
      const ordinary = runOrdinary(program, input);
      const native = runNative(program, input);
      assert.equal(wasm.status, ordinary.status);
      assert.deepEqual(wasm.stdout, ordinary.stdout);
      assert.equal(wasm.stderr.toString(), '');
      assert.match(wasm.trace, new RegExp(`^trace trace\\.cpp:\\d+ ${program} 1\\n`));
      assert.match(wasm.trace, /\nend trace\.cpp:\d+ \d+ \d+\n$/);
      assert.equal(wasm.trace, native.trace);
    });
  }
});

test('a traced run beyond the bound sends its first 100000 events and counts the rest', { skip: noNative }, () => {
  const wasm = runTraced('subsequence_menu', 'abcdefghij\nklmnopqrst\n3\n');
  const lines = wasm.trace.split('\n').filter((line) => line);
  assert.equal(lines.length, 100002);
  assert.match(lines.at(-1), /^end trace\.cpp:\d+ 739023 100000$/);
  assert.equal(wasm.trace, runNative('subsequence_menu', 'abcdefghij\nklmnopqrst\n3\n').trace);
});

test('the deepest recursion each traced budget serves runs under Node', async (t) => {
  for (const { program, strategy, over, served } of DEEPEST) {
    await t.test(`${program}: ${strategy}`, () => {
      const refused = runTraced(program, over);
      assert.equal(refused.status, 0);
      const depth = servedDepth(refused.stdout.toString());
      assert.ok(depth > 0, `a refusal naming the deepest input: ${refused.stdout.toString().slice(-200)}`);
      const deepest = runTraced(program, served(depth));
      assert.equal(deepest.stderr.toString(), '');
      assert.equal(deepest.status, 0);
      assert.doesNotMatch(deepest.stdout.toString(), /Refused/);
      assert.match(deepest.trace, /\nend trace\.cpp:\d+ \d+ \d+\n$/);
      t.diagnostic(`${strategy}: ${depth}`);
    });
  }
});
