// The WebAssembly build's standard input and output under Node, against the
// native build: `node build-wasm/bin/<program>.js < input` must give the same
// bytes on both streams and the same exit status.
//
//   node --test web/test/node.test.js      (after the wasm and default builds)
//
// WASM_BIN_DIR (default build-wasm/bin) and NATIVE_BIN_DIR (default build/bin)
// name the two builds.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { CASES: DEEPEST, servedDepth } = require('./deepest_recursion.js');

const ROOT = path.resolve(__dirname, '..', '..');
const WASM = path.resolve(process.env.WASM_BIN_DIR || path.join(ROOT, 'build-wasm', 'bin'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));

// Runs both builds of `name`; `stdout` may name a file to write to instead of a pipe.
function both(name, input, stdout) {
  const options = (fd) => ({ input, timeout: 60000, stdio: ['pipe', fd === undefined ? 'pipe' : fd, 'pipe'] });
  const open = () => (stdout ? fs.openSync(stdout, 'w') : undefined);
  const native = spawnSync(path.join(NATIVE, name), [], options(open()));
  const wasm = spawnSync(process.execPath, [path.join(WASM, `${name}.js`)], options(open()));
  return { native, wasm };
}

function assertSame(name, input, stdout) {
  const { native, wasm } = both(name, input, stdout);
  assert.equal(native.error, undefined, `${name}: the native build ran`);
  assert.equal(wasm.status, native.status, `${name}: exit status`);
  assert.deepEqual(wasm.stderr, native.stderr, `${name}: standard error`);
  if (!stdout) assert.deepEqual(wasm.stdout, native.stdout, `${name}: standard output`);
  return wasm;
}

// The native build is the reference; without it (the default preset not built)
// these tests are skipped, except under CI.
const noNative = fs.existsSync(path.join(NATIVE, 'char_overlap')) ? false
  : `no native build in ${NATIVE}: build the default preset first`;
if (noNative && process.env.CI === 'true') throw new Error(noNative);

const everyHighByte = Buffer.from(Array.from({ length: 128 }, (_, k) => 128 + k));

test('standard input and output are the same bytes as the native build', { skip: noNative }, async (t) => {
  const cases = [
    ['every byte from 128 to 255 in both words', 'char_overlap',
     Buffer.concat([everyHighByte, Buffer.from(' '), everyHighByte.reverse(), Buffer.from('\n')])],
    ['bytes that are not UTF-8, a lone continuation byte and a cut sequence', 'char_overlap',
     Buffer.from([0x80, 0x80, 0xe2, 0x82, 0x20, 0x80, 0xe2, 0x0a])],
    ['an output that ends without a line end', 'min_coins', fs.readFileSync(path.join(ROOT, 'examples', 'min_coins.txt'))],
    ['the other output without a final line end', 'vote_tally', fs.readFileSync(path.join(ROOT, 'examples', 'vote_tally.txt'))],
    ['no input at all', 'hop_distance', Buffer.alloc(0)],
    ['input without a final line end, CR LF line ends', 'quirky_add', Buffer.from('56\r\n55')],
    ['a refusal from inside the computation, through exit()', 'job_deadlines',
     Buffer.from('1\n2\n1 2000000000\n2 2000000000\n')],
    ['a long output written in many flushes', 'hop_distance',
     Buffer.from(`3000 2999 ${Array.from({ length: 2999 }, (_, k) => `${k} ${k + 1}`).join(' ')} 0\n`)],
  ];
  for (const [label, name, input] of cases) await t.test(label, () => assertSame(name, input));
  const out = assertSame('min_coins', fs.readFileSync(path.join(ROOT, 'examples', 'min_coins.txt')));
  assert.ok(!out.stdout.toString().endsWith('\n'));
});

test('a failed write ends both builds alike', { skip: noNative || (!fs.existsSync('/dev/full') && 'no /dev/full') }, () => {
  assertSame('string_ops', Buffer.alloc(0), '/dev/full');
  assertSame('breadth_walk', fs.readFileSync(path.join(ROOT, 'examples', 'breadth_walk.txt')), '/dev/full');
});

test('the deepest recursion each budget serves runs under Node', async (t) => {
  for (const { program, strategy, over, served } of DEEPEST) {
    await t.test(`${program}: ${strategy}`, () => {
      const run = (input) => spawnSync(process.execPath, [path.join(WASM, `${program}.js`)], { input, timeout: 120000 });
      const refused = run(over);
      assert.equal(refused.status, 0);
      const depth = servedDepth(refused.stdout.toString());
      assert.ok(depth > 0, `a refusal naming the deepest input: ${refused.stdout.toString().slice(-200)}`);
      const deepest = run(served(depth));
      assert.equal(deepest.stderr.toString(), '');
      assert.equal(deepest.status, 0);
      assert.doesNotMatch(deepest.stdout.toString(), /Refused/);
      t.diagnostic(`${strategy}: ${depth}`);
    });
  }
});
