// The judge's own module (bin/exercise_check.mjs, web/judge.js) under Node:
// - the shared trace tables of tests/traces: every trace of readers.tsv read
//   with the native reader's line and words, every row of parting.tsv
//   compared with the native judge's first parting step;
// - a check of a collection's program against itself is accepted, and the
//   module's exit status comes back;
// - each kind of answer of the learner's runtime (an exception, a time-out,
//   output past the cap, memory, an exit status, no start) gets its verdict;
// - the planted wrong LCS (solutions/lcs_match_from_above.js, built by this
//   preset) is shrunk to the input, in the tries and with the verdict line of
//   the native exercise_check on the same seed (NATIVE_BIN_DIR, the default
//   preset's build, with its own build of the same source).
//
//   node --test web/test/judge.test.mjs      (after the wasm and default builds)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(here, '..', '..');
const WASM = path.resolve(process.env.WASM_BIN_DIR || path.join(ROOT, 'build-wasm', 'bin'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const SOLUTIONS = path.resolve(process.env.SOLUTIONS_DIR || path.join(ROOT, 'build-wasm', 'solutions'));
const TABLES = path.resolve(process.env.TRACE_TABLES || path.join(ROOT, 'tests', 'traces'));

// The module's runtime takes Node's path, which in an ES module scope needs these two.
globalThis.require = require;
globalThis.__dirname = WASM;
const { default: createJudge } = await import(path.join(WASM, 'exercise_check.mjs'));
const { runCheck, checkArguments, traceTools } = await import(path.join(here, '..', 'judge.js'));
const { runProgram } = require('./node_programs.js');
const wasmBinary = fs.readFileSync(path.join(WASM, 'exercise_check.wasm'));
// Each instance of the module under Node listens for the process's uncaught exceptions.
process.setMaxListeners(0);

const rows = (file) => fs.readFileSync(file, 'latin1').split('\n').filter((row) => row && !row.startsWith('#')).map((row) => row.split('\t'));

test('the shared tables: the native reader\'s line and words, the native judge\'s first parting step', async (t) => {
  const tools = await traceTools(createJudge, { wasmBinary });
  await t.test('readers.tsv', () => {
    for (const [name, line, message] of rows(path.join(TABLES, 'readers.tsv'))) {
      const read = tools.read(new Uint8Array(fs.readFileSync(path.join(TABLES, 'readers', name))));
      if (line === 'ok') assert.equal(read.ok, true, `${name}: ${read.error}`);
      else assert.deepEqual(read, { ok: false, error: `line ${line}: ${message}` }, name);
    }
  });
  await t.test('parting.tsv', () => {
    const dir = path.join(TABLES, 'parting');
    for (const [name, program, , collectionFile, yourFile, words] of rows(path.join(TABLES, 'parting.tsv'))) {
      const found = tools.compare(program, fs.readFileSync(path.join(dir, collectionFile)), fs.readFileSync(path.join(dir, yourFile)));
      assert.equal(found.ok, true, `${name}: ${found.error}`);
      assert.equal(found.step, words || '', name);
    }
  });
  await t.test('a good trace read as the views take it', () => {
    const read = tools.read('trace trace.cpp:113 frog_hops 1\nresult hops.cpp:7 12\nend trace.cpp:123 4 1\n');
    assert.deepEqual(read, { ok: true, program: 'frog_hops', total: 4, sent: 1,
      events: [{ name: 'result', file: 'hops.cpp', line: 7, at: 2, fields: ['12'] }] });
  });
});

// A check run by the module, the collection's programs and the learner run in this process.
function check(deliverable, learnerScript, { seed = 1, cases } = {}) {
  const bin = (traced) => path.join(WASM, traced ? 'trace' : '', `${deliverable}.js`);
  let learnerRuns = 0;
  return runCheck(createJudge, {
    deliverable,
    args: checkArguments({ deliverable, seed, cases, command: ['./my_solution'] }),
    options: { wasmBinary },
    runProgram: async (kind, input, { outputCap }) => runProgram(bin(kind === 'traced'), input, { traced: kind === 'traced', outputCap }),
    learner: { run: async (input, { outputCap }) => { learnerRuns += 1; return runProgram(learnerScript, input, { outputCap }); } },
  }).then((result) => ({ ...result, learnerRuns }));
}

test('the collection\'s own program against itself is accepted, status 0', async () => {
  const result = await check('min_coins', path.join(WASM, 'min_coins.js'), { cases: 60 });
  assert.equal(result.status, 0, result.stdout + result.stderr);
  assert.match(result.stdout, /^exercise_check: min_coins: agrees on all \d+ distinct inputs of 60 cases \(seed 1; /m);
  assert.match(result.stdout, /^exercise_check: min_coins: accepted: \d+ inputs, at most [\d.]+ s wall and /m);
  assert.ok(result.learnerRuns > 40, `${result.learnerRuns} runs of the learner`);
});

// A report after its first line, which says how the runs were isolated.
const withoutIsolation = (report) => report.replace(/^(not )?isolated: .*\n/, '');

// How the runner maps each kind of answer of the learner's runtime onto the
// judge's verdicts: one fixed answer for every run of the learner.
test('each answer of the learner\'s runtime gets the judge\'s verdict', async () => {
  const bin = path.join(WASM, 'min_coins.js');
  const empty = new Uint8Array(0);
  const cases = [
    ['an uncaught exception', { status: 1, stdout: empty, runtimeError: 'ZeroDivisionError, line 7' }, 1,
      /^exercise_check: min_coins: runtime error \(ZeroDivisionError, line 7\): it was ended by ZeroDivisionError, line 7, on case 1 of 5, /],
    ['a time-out', { status: -1, stdout: empty, timedOut: true, cpuMs: 2000 }, 1,
      /^exercise_check: min_coins: time limit exceeded: it did not end within the time limit of 1 s \(this case's limit: 10 times the collection's 0\.\d+ s, at least 1 s; 2\.000 s wall; processor time is not measured here\), on case 1 /],
    ['output past the cap', { status: -1, stdout: empty, outputCut: true }, 1, /^exercise_check: min_coins: output limit exceeded: it wrote more than \d+ bytes/],
    ['memory', { status: 1, stdout: empty, memoryExceeded: true }, 1, /^exercise_check: min_coins: memory limit exceeded \(1024 MiB\): /],
    ['an exit status', { status: 3, stdout: empty }, 1, /^exercise_check: min_coins: runtime error \(exit status 3\): it ended with status 3 where the collection's ends with 0/],
    ['a runtime that cannot start it', { startError: 'the runtime is missing' }, 2, null],
  ];
  for (const [what, answer, status, verdict] of cases) {
    const result = await runCheck(createJudge, {
      deliverable: 'min_coins',
      args: checkArguments({ deliverable: 'min_coins', cases: 5, timeLimit: 2, command: ['python3', 'my.py'] }),
      options: { wasmBinary },
      runProgram: async (kind, input) => runProgram(bin, input),
      learner: { run: async () => ({ ...answer }) },
    });
    assert.equal(result.status, status, `${what}: ${result.stdout}${result.stderr}`);
    if (verdict) assert.match(withoutIsolation(result.stdout), verdict, what);
    else assert.equal(result.stderr, 'exercise_check: the runtime is missing\n', what);
  }
});

const noNative = fs.existsSync(path.join(NATIVE, 'exercise_check')) &&
  fs.existsSync(path.join(NATIVE, '..', 'tests', 'solutions', 'traced', 'lcs_match_from_above')) ? false
  : `no native exercise_check and planted LCS in ${NATIVE}/..: build the default preset first`;
if (noNative && process.env.CI === 'true') throw new Error(noNative);

// The report's lines that the two judges share: the verdict, the shrink, the
// input and both outputs, the first difference (not the times, the paths of
// temporary files, the learner's trace).
const shared = (report) => report.split('\n').filter((line) => !/^(isolated:|not isolated:|input written to|replay:|trace:|first parting step:|note:)/.test(line)).join('\n');

test('the wrong LCS shrinks to the native judge\'s input in the same tries, with its verdict line', { skip: noNative }, async () => {
  for (const seed of [1, 7]) {
    const page = await check('subsequence_menu', path.join(SOLUTIONS, 'lcs_match_from_above.js'), { seed, cases: 100 });
    const native = spawnSync(path.join(NATIVE, 'exercise_check'),
      ['subsequence_menu', '--seed', String(seed), '--no-scale', '--cases', '100', '--',
       path.join(NATIVE, '..', 'tests', 'solutions', 'traced', 'lcs_match_from_above')], { encoding: 'utf8', timeout: 120000 });
    assert.equal(native.status, 1, native.stdout + native.stderr);
    assert.equal(page.status, 1, page.stdout + page.stderr);
    assert.match(withoutIsolation(page.stdout), /^exercise_check: subsequence_menu: wrong answer: its output differs from the collection's/);
    assert.match(page.stdout, /^shrunk in \d+ tries from \d+ (tokens|characters)/m);
    assert.equal(shared(page.stdout), shared(native.stdout), `seed ${seed}`);
  }
});
