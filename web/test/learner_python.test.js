// A learner's Python run in the page's own runtime (web/learner/runner.js, with
// the site's bundled Pyodide), here under Node through worker_threads: bytes in
// and bytes out as python3 gives them, a right solution's dialogue, a syntax
// error and an uncaught exception named by their lines, exit statuses, the
// output cap, trace points written to the file that comes back, and an endless
// loop ended by its time limit with the next run served by a new interpreter.
// One interpreter serves every test but the last (which costs a second load).
//
//   node --test web/test/learner_python.test.js   (after the wasm build; SITE_DIR=<site>)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const missing = fs.existsSync(path.join(SITE, 'vendor', 'pyodide', 'pyodide.mjs')) ? false
  : `no Pyodide in ${SITE}/vendor: build the wasm preset's site with -DSITE_PYTHON=ON`;
if (missing && process.env.CI === 'true') throw new Error(missing);

const bytes = (text) => new TextEncoder().encode(text);
const latin1 = (array) => Buffer.from(array).toString('latin1');
const LIMITS = { timeLimitMs: 20000, outputCap: 1 << 20 };

// A right subsequence_menu, as its reference in the learner's guide describes
// the dialogue; every strategy is the table here, traced as the collection's is.
const LCS = `import sys
import exercise_trace as trace

def words():
    return sys.stdin.buffer.read().split()

tokens = words()
first = tokens[0] if tokens else b""
second = tokens[1] if len(tokens) > 1 else b""
out = sys.stdout
out.write("Input first string\\nInput second string\\n")
if first == second:
    out.write(f"The strings are same so length of longest subsequence string is: {len(first)}\\n")
    sys.exit(0)
out.write("Enter your choice\\n1:Memoization\\n2:Tabulation\\notherwise Recursion\\n")
try:
    choice = int(tokens[2])
except (IndexError, ValueError):
    choice = 0
trace.program("subsequence_menu")
n, m = len(first), len(second)
T = [[0] * (m + 1) for _ in range(n + 1)]
trace.table("T", n + 1, m + 1)
for i in range(1, n + 1):
    for j in range(1, m + 1):
        if first[i - 1] == second[j - 1]:
            T[i][j] = T[i - 1][j - 1] + 1
            trace.cell("T", i, j, T[i][j], "match", (i - 1, j - 1))
        else:
            T[i][j] = max(T[i - 1][j], T[i][j - 1])
            trace.cell("T", i, j, T[i][j], "max", (i - 1, j), (i, j - 1))
name = {1: "memoization", 2: "tabulation"}.get(choice, "recursion")
out.write(f"The length of longest subsequence string using {name} is: {T[n][m]}\\n")
`;

const MENU = 'Input first string\nInput second string\nEnter your choice\n1:Memoization\n2:Tabulation\notherwise Recursion\n';

test('a site built without a runtime, or asked for another language, says what is missing', async () => {
  const { createLearnerRunner } = await import(pathToFileURL(path.join(ROOT, 'web', 'learner', 'runner.js')).href);
  const bare = pathToFileURL(fs.mkdtempSync(path.join(os.tmpdir(), 'bare-site-')) + '/').href;
  await assert.rejects(createLearnerRunner('python', { siteRoot: bare }),
    /needs Pyodide, which this site was built without \(-DSITE_PYTHON=OFF.*npm ci.*exercise_check/);
  await assert.rejects(createLearnerRunner('cpp', { siteRoot: bare }),
    /needs the compiler .*-DSITE_COMPILER=OFF.*exercise_check/);
  await assert.rejects(createLearnerRunner('java', { siteRoot: bare }), /no runtime for "java" \(python or cpp\)/);
});

test('a learner\'s Python in the page\'s runtime', { skip: missing }, async (t) => {
  const { createLearnerRunner } = await import(pathToFileURL(path.join(SITE, 'learner', 'runner.js')).href);
  const runner = await createLearnerRunner('python', { siteRoot: pathToFileURL(SITE + '/').href });
  t.after(() => runner.close());
  const prepared = async (source) => assert.deepEqual(await runner.prepare(source, 'subsequence_menu'), { ok: true });

  await t.test('a right solution answers as the collection does, on words with bytes above 0x7F', async () => {
    await prepared(LCS);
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

  await t.test('standard input and output carry bytes as python3 does, through every way of reading', async () => {
    await prepared(`import sys
line = input()
rest = sys.stdin.readline()
print(ascii(line), line)
sys.stdout.write(rest + sys.stdin.read())
`);
    const text = await runner.run(Buffer.from('\xe9t\xe9\r\n\xff\xfe!\nab\x80', 'latin1'), LIMITS);
    assert.equal(latin1(text.stdout), "'\\udce9t\\udce9\\r' \xe9t\xe9\r\n\xff\xfe!\nab\x80");
    await prepared('import sys\nsys.stdout.buffer.write(sys.stdin.buffer.read()[::-1])\n');
    const every = Uint8Array.from({ length: 256 }, (_, k) => k);
    const echoed = await runner.run(every, LIMITS);
    assert.deepEqual([...echoed.stdout], [...every].reverse());
    assert.equal(echoed.status, 0);
  });

  await t.test('a syntax error is one line naming its line, before any run', async () => {
    for (const [source, expected] of [
      ['x = 1\nif x == 1\n    print(x)\n', /^SyntaxError, line 2: expected ':'$/],
      ['def f():\nreturn 1\n', /^IndentationError, line 2: expected an indented block/],
      ['print("never ended)\n', /^SyntaxError, line 1: unterminated string literal/],
    ]) {
      const answer = await runner.prepare(source, 'subsequence_menu');
      assert.equal(answer.ok, false);
      assert.match(answer.message, expected);
      assert.doesNotMatch(answer.message, /\n/);
    }
    await assert.rejects(runner.run(bytes(''), LIMITS), /prepare/);
  });

  await t.test('an uncaught exception names itself and the line of the program it went through', async () => {
    await prepared('def ratio(a, b):\n    return a // b\n\nprint("before")\nn = int(input())\nprint(ratio(6, n))\n');
    const fails = await runner.run(bytes('0\n'), LIMITS);
    assert.equal(fails.runtimeError, 'ZeroDivisionError, line 2');
    assert.equal(fails.status, 1);
    assert.equal(latin1(fails.stdout), 'before\n');  // flushed as the interpreter ends
    assert.match(fails.stderr, /^Traceback \(most recent call last\):\n {2}File "[^"]*subsequence_menu\.py", line 6/);
    assert.match(fails.stderr, /\nZeroDivisionError: division by zero\n$/);
    assert.doesNotMatch(fails.stderr, /_pyodide|<exec>/);
    const fine = await runner.run(bytes('3\n'), LIMITS);  // the same program, a fresh namespace
    assert.deepEqual([latin1(fine.stdout), fine.status, fine.runtimeError, fine.stderr], ['before\n2\n', 0, null, '']);
  });

  await t.test('exit statuses, memory, the output cap and a fresh namespace each run', async () => {
    await prepared(`import sys
seen = globals().get("seen", 0)
print("seen", seen)
seen += 1
what = input()
if what == "exit": sys.exit(int(input()))
if what == "text": sys.exit("bye")
if what == "memory": hoard = [bytearray(1 << 28) for _ in range(64)]
if what == "flood":
    while True: print("x" * 99)
if what == "host": import js
`);
    const cases = [
      ['exit\n3\n', { status: 3, stdout: 'seen 0\n', stderr: '' }],
      ['exit\n256\n', { status: 0 }],
      ['text\n', { status: 1, stderr: 'bye\n' }],
      ['memory\n', { status: 1, memoryExceeded: true, runtimeError: null }],
      ['flood\n', { status: -1, outputCut: true, stdoutBytes: 1000 }],
      ['host\n', { status: 1, runtimeError: 'ModuleNotFoundError, line 11' }],
    ];
    for (const [input, expected] of cases) {
      const run = await runner.run(bytes(input), { ...LIMITS, outputCap: 1000 });
      const seen = { status: run.status, stdout: latin1(run.stdout), stderr: run.stderr.replace(/^Traceback[^]*\n(?=\S)/, ''),
        memoryExceeded: run.memoryExceeded, runtimeError: run.runtimeError, outputCut: run.outputCut, stdoutBytes: run.stdout.length };
      for (const [key, value] of Object.entries(expected)) assert.deepEqual(seen[key], value, `${input.trim()}: ${key}`);
      assert.match(latin1(run.stdout), /^seen 0\n/, `${input.trim()}: a fresh __main__`);
    }
  });

  await t.test('trace points write the trace file, which comes back, and only when traced', async () => {
    await prepared(LCS);
    const traced = await runner.run(bytes('ab ca 2'), { ...LIMITS, traced: true });
    assert.equal(latin1(traced.stdout), `${MENU}The length of longest subsequence string using tabulation is: 1\n`);
    const lines = traced.trace.split('\n');
    assert.equal(lines[0], 'trace trace.cpp:60 subsequence_menu 1');
    assert.deepEqual(lines.slice(1, -2).map((line) => line.replace(/ subsequence_menu\.py:\d+ /, ' ')), [
      'table T 3 3', 'cell T 1 1 0 max 0 1 1 0', 'cell T 1 2 1 match 0 1',
      'cell T 2 1 0 max 1 1 2 0', 'cell T 2 2 1 max 1 2 2 1']);
    assert.match(lines.at(-2), /^end trace\.cpp:\d+ 5 5$/);
    // The next traced run starts a new trace: a fresh module, a fresh file.
    const again = await runner.run(bytes('ab ca 2'), { ...LIMITS, traced: true });
    assert.equal(again.trace, traced.trace);
    const untraced = await runner.run(bytes('ab ca 2'), LIMITS);
    assert.equal(untraced.trace, null);
  });

  await t.test('an endless loop ends at its time limit, and the next run works; so does one that writes on past the cap', async () => {
    await prepared('print("started", flush=True)\nwhile True:\n    pass\n');
    const hung = await runner.run(bytes(''), { ...LIMITS, timeLimitMs: 300 });
    assert.deepEqual([hung.timedOut, hung.status, hung.stopped], [true, -1, false]);
    assert.ok(hung.wallMs >= 250 && hung.wallMs < 15000, `ended after ${hung.wallMs} ms`);
    await prepared('print(input()[::-1])\n');
    const next = await runner.run(bytes('olleh\n'), LIMITS);
    assert.deepEqual([latin1(next.stdout), next.status, next.timedOut], ['hello\n', 0, false]);
    // Told to end at the cap, it catches that and writes on: its worker is ended.
    await prepared('while True:\n    try:\n        print("y" * 99)\n    except BaseException:\n        pass\n');
    const flood = await runner.run(bytes(''), { ...LIMITS, outputCap: 1000 });
    assert.deepEqual([flood.outputCut, flood.timedOut, flood.status, flood.stdout.length], [true, false, -1, 1000]);
    assert.equal(latin1(flood.stdout), `${'y'.repeat(99)}\n`.repeat(11).slice(0, 1000));
  });
});
