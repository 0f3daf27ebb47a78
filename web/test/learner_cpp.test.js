// A learner's C++ compiled and run in the page's own runtime (web/learner/
// runner.js, with the site's bundled clang for WebAssembly and WASI shim), here
// under Node through worker_threads: a right solution's dialogue on bytes above
// 0x7F, a compile error shown with its line, a throw ending the run as a
// runtime error (a catch never runs), the output cap, trace points written to
// the file that comes back, and an endless loop ended by its time limit or by
// Stop. The
// compiler loads once; each compile costs a few seconds of processor time, so
// the cases share programs.
//
//   node --test web/test/learner_cpp.test.js   (after the wasm build; SITE_DIR=<site>)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const missing = fs.existsSync(path.join(SITE, 'vendor', 'clang', 'bundle.js')) ? false
  : `no compiler in ${SITE}/vendor: build the wasm preset's site with -DSITE_COMPILER=ON`;
if (missing && process.env.CI === 'true') throw new Error(missing);

const bytes = (text) => new TextEncoder().encode(text);
const latin1 = (array) => Buffer.from(array).toString('latin1');
const LIMITS = { timeLimitMs: 20000, outputCap: 1 << 20 };
const MENU = 'Input first string\nInput second string\nEnter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n';

// A right subsequence_menu with the collection's trace points, and a few
// other ways to end, chosen by the first word.
const LCS = String.raw`#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "exercise/trace.h"

int main() {
    std::string first, second;
    std::cout << "Input first string\n";
    std::cin >> first;
    std::cout << "Input second string\n";
    std::cin >> second;
    if (first == "throw") {
        try {
            throw std::out_of_range("no such cell");
        } catch (const std::exception&) {
            std::cout << "caught\n";
        }
    }
    if (first == "flood")
        for (;;) std::cout << "0123456789";
    if (first == "spin")
        for (volatile int k = 0;; ++k) {}
    if (first == "exit") return std::stoi(second);
    if (first == "hoard") {
        std::vector<std::vector<char>> hoard;
        for (;;) hoard.emplace_back(std::size_t{1} << 26);
    }
    const int n = static_cast<int>(first.size()), m = static_cast<int>(second.size());
    if (first == second) {
        std::cout << "The strings are same so length of longest subsequence string is: " << n << std::endl;
        return 0;
    }
    std::cout << "Enter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n";
    int choice = 0;
    std::cin >> choice;
    std::vector<std::vector<int>> T(n + 1, std::vector<int>(m + 1, 0));
    TRACE(table("T", n + 1, m + 1));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            if (first[i - 1] == second[j - 1]) {
                T[i][j] = T[i - 1][j - 1] + 1;
                TRACE(cell("T", i, j, T[i][j], "match", {i - 1, j - 1}));
            } else {
                T[i][j] = std::max(T[i - 1][j], T[i][j - 1]);
                TRACE(cell("T", i, j, T[i][j], "max", {i - 1, j}, {i, j - 1}));
            }
        }
    const char* name = choice == 1 ? "memoization" : choice == 2 ? "tabulation" : "recursion";
    std::cout << "The length of longest subsequence string using " << name << " is: " << T[n][m] << "\n";
}
`;

test('a learner\'s C++ in the page\'s runtime', { skip: missing }, async (t) => {
  const { createLearnerRunner } = await import(pathToFileURL(path.join(SITE, 'learner', 'runner.js')).href);
  const runner = await createLearnerRunner('cpp', { siteRoot: pathToFileURL(SITE + '/').href, precompileAhead: false });
  t.after(() => runner.close());

  await t.test('a compile error is shown with its line, and nothing runs', async () => {
    const answer = await runner.prepare('#include <iostream>\nint main() {\n    int x = ;\n    std::cout << y;\n}\n',
      'subsequence_menu');
    assert.equal(answer.ok, false);
    assert.match(answer.message, /^subsequence_menu\.cpp:3:13: error: expected expression$/m);
    assert.match(answer.message, /^subsequence_menu\.cpp:4:18: error: use of undeclared identifier 'y'$/m);
    await assert.rejects(runner.run(bytes(''), LIMITS), /prepare/);
  });

  await t.test('a right solution answers as the collection does, on words with bytes above 0x7F', async () => {
    assert.deepEqual(await runner.prepare(LCS, 'subsequence_menu'), { ok: true });
    for (const [input, expected] of [
      [bytes('abcde\nace\n2\n'), `${MENU}The length of longest subsequence string using tabulation is: 3\n`],
      [Buffer.from('h\xe9l\xfflo w\xff\xe9l\xff 1', 'latin1'),
        `${MENU}The length of longest subsequence string using memoization is: 3\n`],
      [bytes('hello hello 1'), 'Input first string\nInput second string\n' +
        'The strings are same so length of longest subsequence string is: 5\n'],
    ]) {
      const run = await runner.run(input, LIMITS);
      assert.equal(latin1(run.stdout), expected);
      assert.deepEqual([run.status, run.runtimeError, run.timedOut, run.outputCut, run.trace], [0, null, false, false, null]);
    }
  });

  await t.test('a throw ends the run as a runtime error naming what was thrown (its catch never runs); exit statuses; memory', async () => {
    const thrown = await runner.run(bytes('throw x'), LIMITS);
    assert.equal(thrown.memoryExceeded, false);
    assert.equal(thrown.runtimeError, 'an exception was thrown: std::out_of_range: no such cell');
    assert.notEqual(thrown.status, 0);
    assert.doesNotMatch(latin1(thrown.stdout), /caught/);
    assert.match(thrown.stderr, /an exception was thrown: std::out_of_range: no such cell\n$/);
    // One thrown from inside the compiler's own library reads the same.
    const library = await runner.run(bytes('exit x'), LIMITS);
    assert.equal(library.runtimeError, 'an exception was thrown: std::invalid_argument: stoi: no conversion');
    for (const [code, status] of [['7', 7], ['263', 7]]) {
      const exited = await runner.run(bytes(`exit ${code}`), LIMITS);
      assert.deepEqual([exited.status, exited.runtimeError, exited.memoryExceeded], [status, null, false]);
    }
    // Memory runs out at the module's 1 GiB: the allocation's bad_alloc is memory exceeded.
    const hoard = await runner.run(bytes('hoard x'), LIMITS);
    assert.deepEqual([hoard.memoryExceeded, hoard.runtimeError], [true, null]);
  });

  await t.test('output past the cap ends the run', async () => {
    const flood = await runner.run(bytes('flood x'), { ...LIMITS, outputCap: 1000 });
    assert.deepEqual([flood.outputCut, flood.status, flood.stdout.length], [true, -1, 1000]);
    assert.equal(latin1(flood.stdout), `Input first string\nInput second string\n${'0123456789'.repeat(100)}`.slice(0, 1000));
  });

  await t.test('trace points write the file named by EXERCISE_TRACE_FILE, which comes back, and only when traced', async () => {
    const traced = await runner.run(bytes('ab ca 2'), { ...LIMITS, traced: true });
    assert.equal(latin1(traced.stdout), `${MENU}The length of longest subsequence string using tabulation is: 1\n`);
    const lines = traced.trace.split('\n');
    assert.match(lines[0], /^trace trace\.cpp:\d+ subsequence_menu 1$/);
    assert.deepEqual(lines.slice(1, -2).map((line) => line.replace(/ subsequence_menu\.cpp:\d+ /, ' ')), [
      'table T 3 3', 'cell T 1 1 0 max 0 1 1 0', 'cell T 1 2 1 match 0 1',
      'cell T 2 1 0 max 1 1 2 0', 'cell T 2 2 1 max 1 2 2 1']);
    assert.match(lines.at(-2), /^end trace\.cpp:\d+ 5 5$/);
    assert.equal((await runner.run(bytes('ab ca 2'), LIMITS)).trace, null);
  });

  await t.test('an endless loop ends at its time limit, or at once by stop(), and the next run works', async () => {
    const hung = await runner.run(bytes('spin x'), { ...LIMITS, timeLimitMs: 300 });
    assert.deepEqual([hung.timedOut, hung.status, hung.stopped], [true, -1, false]);
    assert.match(latin1((await runner.run(bytes('hello hello'), LIMITS)).stdout), /is: 5\n$/);
    const stopping = runner.run(bytes('spin x'), LIMITS);
    setTimeout(() => runner.stop(), 200);
    const stopped = await stopping;
    assert.deepEqual([stopped.stopped, stopped.timedOut, stopped.status], [true, false, -1]);
    assert.ok(stopped.wallMs < LIMITS.timeLimitMs / 2, `stopped after ${stopped.wallMs} ms`);
    assert.match(latin1((await runner.run(bytes('hello hello'), LIMITS)).stdout), /is: 5\n$/);
  });
});

// Which headers a compile may start from precompiled: the standard ones the
// file includes before anything else it says.
test('the leading standard includes of a file, which a precompiled header may stand for', async () => {
  const { leadingHeaders, chooseHeader } = await import(pathToFileURL(path.join(ROOT, 'web', 'learner', 'precompiled.js')).href);
  for (const [source, headers] of [
    ['#include <iostream>\n#include <vector>\n\nint main() {}\n', ['iostream', 'vector']],
    ['\uFEFF// LCS\r\n/* by\r\n   me */ # include<string> // words\r\n#include <iostream>\r\n#include <string>\r\nusing namespace std;\r\n#include <map>\r\n',
      ['string', 'iostream']],
    ['#define int long long\n#include <iostream>\n', []],
    ['#include "exercise/trace.h"\n#include <iostream>\n#include "other.h"\n#include <vector>\n', ['iostream']],
    ['#include <bits/stdc++.h>\n#include <iostream>\n', []],
    ['#include <vector>\n#include <cassert>\n#include <iostream>\n', ['vector']],
    ['#include <stdio.h>\n#include <iostream>\n#include <assert.h>\n#include <vector>\n', ['stdio.h', 'iostream']],
    ['#include <cstdio>\n#include <sys/types.h>\n#include <iostream>\n', ['cstdio']],
    ['#include <iostream> \\\n\n#include <vector>\n', []],
    ['#if 1\n#include <iostream>\n#endif\n', []],
    ['int main() { return 0; } /*\n#include <iostream>\n*/\n', []],
  ]) assert.deepEqual(leadingHeaders(source), headers, JSON.stringify(source));
  const entries = [{ headers: ['iostream'] }, { headers: ['iostream', 'string', 'vector'] }, { headers: ['map'] }];
  assert.deepEqual(chooseHeader(entries, ['vector', 'string', 'iostream', 'map']).headers, ['iostream', 'string', 'vector']);
  assert.deepEqual(chooseHeader(entries, ['vector', 'iostream']).headers, ['iostream']);
  assert.equal(chooseHeader(entries, ['vector', 'string']), null);
});

// A compile from a precompiled header is the compile without one: the same
// module byte for byte, the same messages, and where it cannot serve (too
// many of the library's files open at once after one, or a message that
// would name it) the compile without it is the answer.
test('a C++ compile starts from a precompiled header and gives the same program', { skip: missing }, async (t) => {
  const { createLearnerRunner } = await import(pathToFileURL(path.join(SITE, 'learner', 'runner.js')).href);
  const runner = await createLearnerRunner('cpp', { siteRoot: pathToFileURL(SITE + '/').href });
  t.after(() => runner.close());
  const compiled = async (source, options) => {
    assert.deepEqual(await runner.prepare(source, 'subsequence_menu', options), { ok: true });
    return { wasm: runner.program.wasm, from: runner.precompiled };
  };

  // The site's <iostream>, then the file's own four, precompiled meanwhile.
  const site = await compiled(LCS);
  assert.deepEqual(site.from, ['iostream']);
  // An error inside the library's templates reads as without a precompiled header
  // (while the second worker precompiles, which takes no other set meanwhile).
  const misuse = '#include <iostream>\n#include <algorithm>\n#include <list>\n' +
    'int main() { std::list<int> l{3, 1}; std::sort(l.begin(), l.end()); }\n';
  const answer = await runner.prepare(misuse, 'subsequence_menu');
  assert.equal(answer.ok, false);
  assert.match(answer.message, /^In file included from subsequence_menu\.cpp:1:\nIn file included from \/usr\/include\/c\+\+\/v1\/iostream:/);
  assert.match(answer.message, /invalid operands to binary expression/);
  assert.doesNotMatch(answer.message, /leading_includes/);
  await runner.ahead;
  const own = await compiled(LCS);
  assert.deepEqual(own.from, ['iostream', 'stdexcept', 'string', 'vector']);
  const none = await compiled(LCS, { precompiled: false });
  assert.equal(none.from, null);
  assert.ok(Buffer.from(site.wasm).equals(Buffer.from(none.wasm)), 'from <iostream> the same module');
  assert.ok(Buffer.from(own.wasm).equals(Buffer.from(none.wasm)), 'from its own headers the same module');
  // With the trace header included first, the standard headers after it still count.
  const traceFirst = LCS.replace('#include "exercise/trace.h"\n', '').replace(/^/, '#include "exercise/trace.h"\n');
  const [first, firstNone] = [await compiled(traceFirst), await compiled(traceFirst, { precompiled: false })];
  assert.deepEqual(first.from, own.from);
  assert.ok(Buffer.from(first.wasm).equals(Buffer.from(firstNone.wasm)), 'the trace header first: the same module');

  // Many of the library's headers after <iostream> precompiled: compiled without it
  // (last: the file's own headers it has the second worker precompile are not waited for).
  const many = `#include <iostream>\n${['algorithm', 'chrono', 'cstdint', 'cstdlib', 'fstream', 'string', 'thread', 'vector']
    .map((name) => `#include <${name}>\n`).join('')}int main() { std::cout << "ok" << std::endl; }\n`;
  await compiled(many);
  assert.equal(runner.precompiled, null);
  assert.equal(latin1((await runner.run(bytes(''), LIMITS)).stdout), 'ok\n');
});
