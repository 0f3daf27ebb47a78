// Browser tests of "Check your solution" (#check-panel) with the learner's
// real runtimes (learner/runner.js: Pyodide for Python, clang in WebAssembly
// for C++), through the real page, against the native judge on the same seed.
//
//   node --test web/test/check_runtimes.test.js   (after the wasm and default builds)
//
// A Pyodide load and a C++ compile cost seconds of processor time each, so one
// page per language serves its tests, in order:
// - Python: a right subsequence_menu (tests/solutions/subsequence_menu.py)
//   accepted; the same with the tabulation's match taking T[i-1][j] + 1: the
//   verdict, shrink, first difference and first parting step of the native
//   `exercise_check --seed S` on the native build of the same fault (the
//   judge shrinks by the outputs, the same bytes for both; a native check of
//   the .py under python3 costs some 10 s of processor time in its runs, and
//   gives the same report), both runs drawn at T[2][1], the cell marked; a
//   ZeroDivisionError and a syntax error named with their lines; last, as its
//   time-outs each cost a reload of the interpreter, an endless loop is a time
//   limit exceeded, with the page's Run answering meanwhile, and Stop ends
//   such a check at once.
// - C++: with the panel open, choosing C++ loads the compiler ahead in the
//   judge's worker; a Check pressed before that and stopped ends that worker,
//   and the next is warmed again by itself; then tests/solutions/subsequence_menu.cpp right, and with MATCH_FROM_ABOVE
//   the native judge's report on the native build of the same fault, its
//   trace points drawn beside the collection's; a compile error with its line.
// - A site without Pyodide and the compiler (as -DSITE_PYTHON=OFF and
//   -DSITE_COMPILER=OFF build it: no vendor/pyodide, vendor/clang,
//   vendor/browser_wasi_shim), nor the editor's bundle: the panel names what
//   is missing and how to get it, in a plain text box; Run and Watch work.
// Throughout: no request leaves the origin, none carries the learner's code,
// no policy is violated (serve.js sends the page's policy as a header).
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { CHROMIUM, watchPage } = require('./browser.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const NATIVE_FROM_ABOVE = path.join(NATIVE, '..', 'tests', 'solutions', 'traced', 'lcs_match_from_above');
const PYTHON_LCS = fs.readFileSync(path.join(ROOT, 'tests', 'solutions', 'subsequence_menu.py'), 'utf8');
const CPP_LCS = fs.readFileSync(path.join(ROOT, 'tests', 'solutions', 'subsequence_menu.cpp'), 'utf8');

// The planted fault of the Python solution: the match from above, read and computed.
const RIGHT_MATCH = '                T[i][j] = T[i - 1][j - 1] + 1\n' +
  '                trace.cell("T", i, j, T[i][j], "match", (i - 1, j - 1))\n';
const PYTHON_FROM_ABOVE = PYTHON_LCS.replace(RIGHT_MATCH,
  '                T[i][j] = T[i - 1][j] + 1\n                trace.cell("T", i, j, T[i][j], "match", (i - 1, j))\n');
const CPP_FROM_ABOVE = `#define MATCH_FROM_ABOVE\n${CPP_LCS}`;

const has = (...files) => files.every((file) => fs.existsSync(path.join(SITE, 'vendor', file)));
const python = has('pyodide/pyodide.mjs') ? false : `no Pyodide in ${SITE}/vendor (-DSITE_PYTHON=ON)`;
const cpp = has('clang/bundle.js', 'browser_wasi_shim/index.js') ? false : `no compiler in ${SITE}/vendor (-DSITE_COMPILER=ON)`;
const native = fs.existsSync(path.join(NATIVE, 'exercise_check')) && fs.existsSync(NATIVE_FROM_ABOVE) ? false
  : `no native exercise_check and ${NATIVE_FROM_ABOVE}: build the default preset first`;
for (const reason of [python, cpp, native]) if (reason && process.env.CI === 'true') throw new Error(reason);

let server, browser, origin, folder;
const pageErrors = [], requests = [];

// The site as built, and beside it bare/: the same site without the learner's runtimes.
before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'check.js')), `no check.js in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'check-runtimes-'));
  const bare = path.join(folder, 'bare');
  fs.mkdirSync(path.join(bare, 'vendor'), { recursive: true });
  for (const entry of fs.readdirSync(SITE)) {
    fs.symlinkSync(path.join(SITE, entry), path.join(folder, entry));
    if (entry !== 'vendor') fs.symlinkSync(path.join(SITE, entry), path.join(bare, entry));
  }
  for (const entry of fs.readdirSync(path.join(SITE, 'vendor')))
    if (!['pyodide', 'clang', 'browser_wasi_shim', 'codemirror'].includes(entry))
      fs.symlinkSync(path.join(SITE, 'vendor', entry), path.join(bare, 'vendor', entry));
  server = await serve(folder, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// A page of its own, watched for errors, policy violations and requests.
async function newPage(t) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  // A loaded machine may take long to load a runtime: no wait here fails before the test's own bound.
  page.setDefaultTimeout(180000);
  await watchPage(page, origin, pageErrors, requests);
  t.after(async () => {
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    await page.close();
  });
  return page;
}

async function openPanel(page, query) {
  await page.goto(`${origin}/${query}&check=1`);
  await page.waitForSelector('#check-panel:not([hidden])');
  await page.waitForFunction(() => document.getElementById('check-command').textContent !== '');
}

// The learner's code into the panel's editor, as the learner's edit puts it there.
async function setCode(page, code) {
  await page.waitForSelector('#check-code[data-ready]');
  await page.evaluate((text) => document.getElementById('check-code').checkCode.set(text), code);
}

async function check(page, code, { language, limit = '10' } = {}) {
  if (language) await page.selectOption('#check-language', language);
  await setCode(page, code);
  await page.fill('#check-time-limit', limit);
  await page.dispatchEvent('#check-time-limit', 'change');
  await page.click('#check-run');
}

const finished = (page) => page.waitForFunction(() => !document.getElementById('check-verdict').hidden ||
  !document.getElementById('check-message').hidden, null, { timeout: 240000 });

const verdict = (page) => page.textContent('#check-verdict');

// The native judge's report on the same cases; its lines by how they start,
// its blocks between two lines.
function nativeCheck(seed, cases, command) {
  const run = spawnSync(path.join(NATIVE, 'exercise_check'),
    ['subsequence_menu', '--seed', String(seed), '--no-scale', '--cases', String(cases), '--', ...command],
    { encoding: 'utf8', timeout: 240000 });
  assert.equal(run.status, 1, run.stdout + run.stderr);
  const lines = run.stdout.split('\n');
  return {
    stdout: run.stdout,
    line: (start) => lines.find((l) => l.startsWith(start)),
    block: (from, to) => lines.slice(lines.indexOf(from) + 1, lines.indexOf(to)).join('\n'),
  };
}

// The page's report of a wrong answer is the native one, and both runs stand
// at the parting step with the cell marked on each side.
async function sameAsNative(page, report, code) {
  const { line, block } = report;
  assert.equal(await verdict(page), line('exercise_check: subsequence_menu: '));
  assert.match(await verdict(page), /: wrong answer: /);
  assert.equal(await page.textContent('#check-shrunk'), line('shrunk in '));
  assert.equal(await page.textContent('#check-input'), block('input:', 'the collection\'s output:'));
  assert.equal(await page.textContent('#check-first-difference'), line('first difference: '));
  const parting = line('first parting step: ');
  assert.match(parting, /^first parting step: T\[2\]\[1\]: yours 2, the collection's 1/);
  assert.equal(await page.textContent('#check-parting'), parting);
  await page.waitForSelector('[data-side="yours"] .step-count', { timeout: 60000 });
  // The words follow once the collection's side is drawn too.
  await page.waitForSelector('#your-comparison:not([hidden])', { timeout: 60000 });
  assert.equal(await page.textContent('#difference-text'), `First parting step: ${parting.slice('first parting step: '.length)}`);
  for (const side of ['yours', 'collection'])
    await page.waitForSelector(`[data-side="${side}"] [data-differs][data-row="2"][data-col="1"]`, { timeout: 30000 });
  await page.waitForFunction(() => ['yours', 'collection'].every((side) =>
    /^T\[2\]\[1\] = /.test(document.querySelector(`[data-side="${side}"] .step-text`).textContent)));
  // The learner's code beside their steps (the source pane folds C++ trace points away).
  await page.waitForSelector('[data-side="yours"] .watch-source pre');
  const shown = await page.$eval('[data-side="yours"] .watch-source pre', (pre) => pre.textContent);
  for (const line of [code.split('\n')[0], code.split('\n').find((l) => /tablcs\(/.test(l))])
    assert.ok(shown.includes(line), `the source pane shows ${line}`);
}

test('Python through the page: right, wrong, endless, crashing and not even read', { skip: python }, async (t) => {
  const page = await newPage(t);
  await openPanel(page, '?program=subsequence_menu&cases=100');

  await t.test('a right LCS is accepted', async () => {
    await check(page, PYTHON_LCS, { language: 'python' });
    await finished(page);
    assert.match(await verdict(page), /^exercise_check: subsequence_menu: accepted: 100 inputs, /);
    assert.equal(await page.isHidden('#check-details'), true);
  });

  await t.test('the match from above: the native judge\'s report, both runs drawn at T[2][1]', { skip: native }, async () => {
    assert.notEqual(PYTHON_FROM_ABOVE, PYTHON_LCS, 'the fault is planted');
    const seed = 1;
    const report = nativeCheck(seed, 100, [NATIVE_FROM_ABOVE]);
    await page.fill('#check-seed', String(seed));
    await page.dispatchEvent('#check-seed', 'change');
    await check(page, PYTHON_FROM_ABOVE);
    await finished(page);
    await sameAsNative(page, report, PYTHON_FROM_ABOVE);
    assert.equal(await page.textContent('#check-command'), `exercise_check subsequence_menu --seed ${seed} --no-scale --cases 100 -- python3 my.py`);
  });

  await t.test('a ZeroDivisionError is a runtime error naming it and its line', async () => {
    await check(page, 'import sys\n\nwords = sys.stdin.read().split()\n\n\ndef ratio(n):\n    return n // 0\n\n\nprint(ratio(len(words)))\n');
    await finished(page);
    assert.match(await verdict(page), /^exercise_check: subsequence_menu: runtime error \(ZeroDivisionError, line 7\)/);
    const errors = await page.textContent('#check-errors');
    assert.match(errors, /File "[^"]*", line 7, in ratio\\n/);
    assert.match(errors, /ZeroDivisionError: division by zero\\n$/);
  });

  await t.test('a syntax error is named by its line, and no case runs', async () => {
    await check(page, 'import sys\nfor word in sys.stdin.read().split()\n    print(word)\n');
    await finished(page);
    assert.match(await page.textContent('#check-message'), /^SyntaxError, line 2: expected ':'$/);
    assert.equal(await page.isHidden('#check-verdict'), true);
  });

  await t.test('an endless loop: time limit exceeded, the page answering meanwhile; Stop ends it at once', async () => {
    await check(page, 'import sys\nsys.stdin.read()\nwhile True:\n    pass\n', { limit: '1' });
    await page.waitForFunction(() => /Judging: /.test(document.getElementById('check-progress').textContent), null, { timeout: 60000 });
    // While the learner's run spins in its worker, the page's own Run works.
    await page.fill('#input', 'abcbdab\nbdcaba\n2\n');
    await page.click('#run');
    await page.waitForFunction(() => /^exit 0/.test(document.getElementById('status').textContent), null, { timeout: 60000 });
    await finished(page);
    assert.match(await verdict(page), /^exercise_check: subsequence_menu: time limit exceeded: it did not end within the time limit of 1 s/);

    await page.click('#check-run');
    await page.waitForFunction(() => /Judging: /.test(document.getElementById('check-progress').textContent), null, { timeout: 60000 });
    const took = await page.evaluate(() => new Promise((resolve) => {
      const begun = performance.now();
      document.getElementById('check-stop').click();
      const wait = () => (document.getElementById('check-stop').disabled ? resolve(performance.now() - begun) : setTimeout(wait, 1));
      wait();
    }));
    assert.ok(took < 1000, `Stop took ${took} ms`);
    t.diagnostic(`Stop during an endless loop: ${took.toFixed(1)} ms`);
    assert.equal(await page.textContent('#check-progress'), 'Stopped.');
    assert.equal(await page.isDisabled('#check-run'), false);
  });
});

test('C++ through the page: right, wrong with its trace points drawn, and not compiling', { skip: cpp }, async (t) => {
  const page = await newPage(t);
  await openPanel(page, '?program=subsequence_menu&cases=100&seed=1');

  await t.test('Stop while the compiler loads ahead ends it; the compiler is loaded ahead again', async () => {
    await check(page, CPP_LCS, { language: 'cpp' });
    await page.click('#check-stop');
    assert.equal(await page.textContent('#check-progress'), 'Stopped.');
    assert.equal(await page.getAttribute('#check-panel', 'data-warmed'), '');
    await page.waitForFunction(() => document.getElementById('check-panel').dataset.warmed === 'cpp', null, { timeout: 120000 });
  });

  await t.test('a right LCS is accepted', async () => {
    await check(page, CPP_LCS);
    await finished(page);
    assert.match(await verdict(page), /^exercise_check: subsequence_menu: accepted: 100 inputs, /);
  });

  await t.test('the match from above: the native judge\'s report, its trace points drawn beside the collection\'s',
    { skip: native }, async () => {
      const report = nativeCheck(1, 100, [NATIVE_FROM_ABOVE]);
      await check(page, CPP_FROM_ABOVE);
      await finished(page);
      await sameAsNative(page, report, CPP_FROM_ABOVE);
      assert.equal(await page.textContent('#check-command'), 'exercise_check subsequence_menu --seed 1 --no-scale --cases 100 -- ./my_solution');
    });

  await t.test('a compile error is shown with its line', async () => {
    await check(page, 'int main() {\n    int read = 0;\n    return read + missing;\n}\n');
    await finished(page);
    assert.match(await page.textContent('#check-message'), /subsequence_menu\.cpp:3:19: error: use of undeclared identifier 'missing'/);
    assert.equal(await page.isHidden('#check-verdict'), true);
  });
});

test('a site without the learner\'s runtimes: the panel says what is missing and how to get it; Run and Watch work', async (t) => {
  const page = await newPage(t);
  await openPanel(page, 'bare/?program=subsequence_menu');
  await page.waitForSelector('#check-code[data-ready] textarea');
  // Said as the language is chosen, and again when Check is pressed.
  await page.waitForFunction(() => /needs Pyodide/.test(document.getElementById('check-message').textContent));
  await page.selectOption('#check-language', 'cpp');
  await page.waitForFunction(() => /needs the compiler/.test(document.getElementById('check-message').textContent));
  await page.selectOption('#check-language', 'python');
  for (const [language, words] of [
    ['python', /needs Pyodide, which this site was built without \(-DSITE_PYTHON=OFF.*-DSITE_PYTHON=ON after `npm ci` in web\/.*exercise_check <program> -- python3/],
    ['cpp', /needs the compiler .* \(-DSITE_COMPILER=OFF.*-DSITE_COMPILER=ON after `npm ci` in web\/.*exercise_check <program> --/],
  ]) {
    await check(page, 'print(1)\n', { language });
    await finished(page);
    assert.match(await page.textContent('#check-message'), words, language);
    assert.equal(await page.isDisabled('#check-run'), false);
  }
  await page.fill('#input', 'abcbdab\nbdcaba\n2\n');
  await page.click('#run');
  await page.waitForFunction(() => /^exit 0/.test(document.getElementById('status').textContent), null, { timeout: 60000 });
  await page.click('#watch-button');
  await page.waitForSelector('#watch #step-count', { timeout: 60000 });
  await page.waitForFunction(() => Number(document.getElementById('step-count').textContent) > 0);
});

test('no error, no request beyond the origin, none with the learner\'s code, and no policy violated', () => {
  assert.ok(requests.length > 0);
  assert.deepEqual(requests.filter((r) => /while True|MATCH_FROM_ABOVE|tablcs|ratio\(|<< missing/.test(decodeURIComponent(r))), []);
  assert.deepEqual(pageErrors, []);
});
