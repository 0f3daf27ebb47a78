// Tests of the configure-time `npm ci` in web/ (web/npm_ci.cmake, which
// web/site_libraries.cmake calls while the wasm preset configures). The
// function runs here as a CMake script on a copy of web/'s package files, with
// a stand-in npm that records how it was called: configuring the whole tree
// again would cost a compiler check per run, and a real `npm ci` the network.
//
//   CMAKE_COMMAND=cmake node --test web/test/npm_ci.test.js
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const WEB = path.resolve(__dirname, '..');
const CMAKE = process.env.CMAKE_COMMAND || 'cmake';

// A stand-in npm: writes its arguments and folder to npm-called, installs
// (writes node_modules/.package-lock.json as npm does) and exits with $1 of
// its name's suffix: npm-ok succeeds, npm-fails fails.
function fakeNpm(dir, fails) {
  const file = path.join(dir, fails ? 'npm-fails' : 'npm-ok');
  fs.writeFileSync(file, `#!/bin/sh
echo "$PWD $*" > "${dir}/npm-called"
echo "npm's own output"
${fails ? 'echo "npm error network" >&2; exit 1' : 'mkdir -p node_modules && echo "{}" > node_modules/.package-lock.json'}
`, { mode: 0o755 });
  return file;
}

// web/'s package files in a fresh folder, node_modules as `state` says:
// 'missing', 'current' (installed after the lock was written) or 'stale'.
function webCopy(state) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'npm-ci-test-'));
  for (const file of ['package.json', 'package-lock.json']) fs.copyFileSync(path.join(WEB, file), path.join(dir, file));
  const lock = path.join(dir, 'package-lock.json');
  const installed = path.join(dir, 'node_modules', '.package-lock.json');
  if (state !== 'missing') {
    fs.mkdirSync(path.dirname(installed));
    fs.writeFileSync(installed, '{}');
    const [older, newer] = [new Date(Date.now() - 60000), new Date()];
    fs.utimesSync(lock, ...(state === 'current' ? [older, older] : [newer, newer]));
    fs.utimesSync(installed, ...(state === 'current' ? [newer, newer] : [older, older]));
  }
  return dir;
}

function configure(dir, npm) {
  const log = path.join(dir, 'npm-ci.log');
  const run = spawnSync(CMAKE, [`-DWEB_DIR=${dir}`, `-DNPM=${npm}`, `-DLOG=${log}`, '-P', path.join(WEB, 'npm_ci.cmake')],
                        { encoding: 'utf8' });
  const called = fs.existsSync(path.join(dir, 'npm-called')) ? fs.readFileSync(path.join(dir, 'npm-called'), 'utf8').trim() : null;
  return { status: run.status, out: run.stdout + run.stderr, called, log };
}

test('configuring runs npm ci in web/ when node_modules is missing or older than the lock, and not otherwise', () => {
  const cases = [
    ['missing', true, /web\/node_modules is missing: npm ci --no-audit --no-fund in /],
    ['stale', true, /web\/node_modules is older than package-lock.json: npm ci/],
    ['current', false, /^$/],
  ];
  for (const [state, runs, says] of cases) {
    const dir = webCopy(state);
    const result = configure(dir, fakeNpm(dir, false));
    assert.equal(result.status, 0, `${state}: ${result.out}`);
    assert.equal(result.called, runs ? `${dir} ci --no-audit --no-fund` : null, state);
    assert.match(result.out.trim(), says, state);
    if (runs) assert.match(fs.readFileSync(result.log, 'utf8'), /npm's own output/, `${state}: npm's output kept in the log`);
    fs.rmSync(dir, { recursive: true });
  }
});

test('a failed npm ci, or none on PATH, stops configuring with one line naming the command', () => {
  for (const [label, npm, says] of [
    ['npm fails', (dir) => fakeNpm(dir, true), /`npm ci --no-audit --no-fund` in \S+ failed \(its output: \S+npm-ci\.log\); run it there, or configure with -DSITE_LIBRARIES=OFF/],
    ['no npm', () => '', /npm is not on PATH: install Node's npm and run `npm ci --no-audit --no-fund` in \S+, or configure with -DSITE_LIBRARIES=OFF/],
  ]) {
    const dir = webCopy('missing');
    const result = configure(dir, npm(dir));
    assert.notEqual(result.status, 0, label);
    const lines = result.out.split('\n').filter((line) => /SITE_LIBRARIES/.test(line));
    assert.equal(lines.length, 1, `${label}: ${result.out}`);
    assert.match(lines[0], says, label);
    assert.doesNotMatch(result.out, /npm error network/, `${label}: npm's output stays in the log`);
    fs.rmSync(dir, { recursive: true });
  }
});
