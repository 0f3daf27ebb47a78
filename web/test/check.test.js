// Browser tests of "Check your solution" (#check-panel) through the real page,
// with the stand-in runtime (learner/stand_in.js, &learner=stand-in): the
// "solution" is a WebAssembly program of this build that plays the learner.
//
//   node --test web/test/check.test.js     (after the wasm and default builds)
//
// The site is served with its policy as a header (serve.js), from a folder
// that also holds this build's planted solutions as test/ (SOLUTIONS_DIR):
// - the collection's own min_coins against itself: accepted;
// - subsequence_menu whose tabulation adds 2 on a match, traced: the verdict
//   line, the shrink, the first difference and the first parting step of the
//   native exercise_check on the same seed (NATIVE_BIN_DIR's build of the same
//   fault), both runs drawn with the cell marked, "Use this input";
// - Stop ends a check at once and the page answers; a solution that cannot be
//   prepared is named (a site without the learner's runtimes:
//   check_runtimes.test.js);
// - the code is kept per program and language; nothing leaves the origin and
//   no policy is violated.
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
const SOLUTIONS = path.resolve(process.env.SOLUTIONS_DIR || path.join(ROOT, 'build-wasm', 'solutions'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const NATIVE_PLUS_TWO = path.join(NATIVE, '..', 'tests', 'planted_fault', 'subsequence_menu');

let server, browser, page, origin, folder;
const pageErrors = [], requests = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'check.js')), `no check.js in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  // The site as it is, and the planted solutions beside it.
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'check-site-'));
  for (const entry of fs.readdirSync(SITE)) fs.symlinkSync(path.join(SITE, entry), path.join(folder, entry));
  fs.symlinkSync(SOLUTIONS, path.join(folder, 'test'));
  server = await serve(folder, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await watchPage(page, origin, pageErrors, requests);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// The code editor of the panel (#check-code: CodeMirror, or the plain text
// box of a site without it): its text set as a learner's edit sets it, read,
// and typed into it from the keyboard.
const setCode = (code) => page.evaluate((text) => document.getElementById('check-code').checkCode.set(text), code);
const shownCode = () => page.evaluate(() => document.getElementById('check-code').checkCode.get());
async function typeCode(text) {
  await page.waitForSelector('#check-code[data-ready]');
  await page.click('#check-code .cm-content, #check-code textarea');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(text);
}

async function checkWith(query, code) {
  await page.goto(`${origin}/?${query}&check=1&learner=stand-in`);
  await page.waitForSelector('#check-panel:not([hidden])');
  await page.waitForFunction(() => document.getElementById('check-command').textContent !== '');
  await setCode(code);
  await page.click('#check-run');
}

const finished = () => page.waitForFunction(() => !document.getElementById('check-verdict').hidden ||
  !document.getElementById('check-message').hidden, null, { timeout: 120000 });

test('the collection\'s own program as the solution is accepted', async () => {
  await checkWith('program=min_coins&cases=30', '# stand-in: bin/min_coins\n');
  await finished();
  assert.match(await page.textContent('#check-verdict'),
    /^exercise_check: min_coins: accepted: \d+ inputs, at most [\d.]+ s wall and \? MiB in one run \(limits 10 s and 1024 MiB\)$/);
  assert.equal(await page.isHidden('#check-details'), true);
  assert.equal(await page.textContent('#check-command'), 'exercise_check min_coins --seed 1 --no-scale --cases 30 -- python3 my.py');
  assert.equal(await page.textContent('#check-scale-command'), 'exercise_check min_coins --seed 1 -- python3 my.py');
});

const noNative = fs.existsSync(NATIVE_PLUS_TWO) ? false : `no ${NATIVE_PLUS_TWO}: build the default preset first`;
if (noNative && process.env.CI === 'true') throw new Error(noNative);

test('a wrong LCS: the native judge\'s verdict, shrink, difference and parting step; both runs drawn at it', { skip: noNative }, async () => {
  const seed = 3;
  const native = spawnSync(path.join(NATIVE, 'exercise_check'),
    ['subsequence_menu', '--seed', String(seed), '--no-scale', '--cases', '60', '--', NATIVE_PLUS_TWO], { encoding: 'utf8', timeout: 120000 });
  assert.equal(native.status, 1, native.stdout + native.stderr);
  const line = (start) => native.stdout.split('\n').find((l) => l.startsWith(start));
  await checkWith(`program=subsequence_menu&cases=60&seed=${seed}`, '// stand-in: test/lcs_plus_two\n');
  await finished();
  assert.equal(await page.textContent('#check-verdict'), line('exercise_check: subsequence_menu: '));
  assert.equal(await page.textContent('#check-shrunk'), line('shrunk in '));
  assert.equal(await page.textContent('#check-first-difference'), line('first difference: '));
  assert.equal(await page.textContent('#check-parting'), line('first parting step: '));
  assert.match(line('first parting step: '), /^first parting step: T\[\d+\]\[\d+\]: yours \d+, the collection's \d+/);
  const block = (from, to) => { const lines = native.stdout.split('\n'); return lines.slice(lines.indexOf(from) + 1, lines.indexOf(to)).join('\n'); };
  assert.equal(await page.textContent('#check-input'), block('input:', 'the collection\'s output:'));
  assert.equal(await page.textContent('#check-got'), block('your output:', line('first difference: ')));
  assert.equal(await page.textContent('#check-command'), `exercise_check subsequence_menu --seed ${seed} --no-scale --cases 60 -- python3 my.py`);

  // Both runs drawn, the parting step named in the judge's words, the cell marked on both sides.
  await page.waitForSelector('[data-side="yours"] .step-count', { timeout: 60000 });
  // The words follow once the collection's side is drawn too.
  await page.waitForSelector('#your-comparison:not([hidden])', { timeout: 60000 });
  // The learner's code beside their steps, as text.
  await page.waitForSelector('[data-side="yours"] .watch-source pre');
  assert.equal(await page.$eval('[data-side="yours"] .watch-source pre', (pre) => pre.textContent), '// stand-in: test/lcs_plus_two\n');
  assert.equal(await page.textContent('#difference-text'), `First parting step: ${line('first parting step: ').slice('first parting step: '.length)}`);
  // Both stand at that step at once, the cell marked on both sides.
  const cell = /T\[(\d+)\]\[(\d+)\]/.exec(line('first parting step: '));
  for (const side of ['yours', 'collection'])
    await page.waitForSelector(`[data-side="${side}"] [data-differs][data-row="${cell[1]}"][data-col="${cell[2]}"]`, { timeout: 30000 });
  await page.waitForFunction(() => ['yours', 'collection'].every((side) =>
    /^T\[\d+\]\[\d+\] = /.test(document.querySelector(`[data-side="${side}"] .step-text`).textContent)));

  // The shrunk input into the box, as the native judge wrote it.
  const saved = /^input written to (\S+)$/m.exec(native.stdout)[1];
  await page.click('#check-use-input');
  assert.equal(await page.inputValue('#input'), fs.readFileSync(saved, 'utf8'));
  fs.rmSync(saved, { force: true });
});

test('Stop ends a check at once and the page answers', async (t) => {
  await checkWith('program=subsequence_menu&cases=100000', '# stand-in: bin/subsequence_menu\n');
  await page.waitForFunction(() => /case [1-9]/.test(document.getElementById('check-progress').textContent), null, { timeout: 60000 });
  const took = await page.evaluate(() => new Promise((resolve) => {
    const begun = performance.now();
    document.getElementById('check-stop').click();
    const wait = () => (document.getElementById('check-stop').disabled ? resolve(performance.now() - begun) : setTimeout(wait, 1));
    wait();
  }));
  assert.ok(took < 1000, `Stop took ${took} ms`);
  t.diagnostic(`Stop: ${took.toFixed(1)} ms`);
  assert.equal(await page.textContent('#check-progress'), 'Stopped.');
  assert.equal(await page.isDisabled('#check-run'), false);
  // The page's own Run still works.
  await page.click('#run');
  await page.waitForFunction(() => /^exit /.test(document.getElementById('status').textContent), null, { timeout: 60000 });
});

test('the judge\'s runner of programs: one worker run after run, ended past a limit, output cut at the cap', async () => {
  await page.goto(`${origin}/?program=min_coins`);
  const runs = await page.evaluate(async () => {
    const { programRunner } = await import('./run.js');
    const runner = programRunner();
    const input = new TextEncoder().encode('3 1 2 5\n11\n');
    const shown = (r) => ({ status: r.status, timedOut: r.timedOut, cut: Boolean(r.outputCut), bytes: r.stdout.length, crash: r.runtimeError });
    const list = [];
    for (const [limit, cap] of [[30000, 0], [30000, 0], [0, 0], [30000, 0], [30000, 10]])
      list.push(shown(await runner.run('bin/min_coins', input, limit, { outputCap: cap })));
    list.push(await runner.run('bin/no_such_program', input, 30000));
    runner.close();
    return list;
  });
  const whole = runs[0].bytes;
  assert.ok(whole > 100);
  assert.deepEqual(runs.slice(0, 5), [
    { status: 0, timedOut: false, cut: false, bytes: whole, crash: null },
    { status: 0, timedOut: false, cut: false, bytes: whole, crash: null },
    { status: 137, timedOut: true, cut: false, bytes: 0, crash: undefined },
    { status: 0, timedOut: false, cut: false, bytes: whole, crash: null },
    // Its writes past the cap fail, which the program's own check of its output turns into status 1.
    { status: 1, timedOut: false, cut: true, bytes: 10, crash: null },
  ]);
  assert.deepEqual(runs[5], { startError: 'bin/no_such_program.wasm is not part of this site' });
});

// (A site without the learner's runtimes: check_runtimes.test.js.)
test('a solution that cannot be prepared is named', async () => {
  await checkWith('program=min_coins', 'print(1)\n');
  await finished();
  assert.match(await page.textContent('#check-message'), /^line 1: no "# stand-in: /);
  assert.equal(await page.isHidden('#check-verdict'), true);
});

test('the code is kept per program and language, in this browser', async () => {
  await page.goto(`${origin}/?program=frog_hops&check=1`);
  await page.waitForSelector('#check-panel:not([hidden])');
  await typeCode('n = int(input())  # <b>mine</b>\n');
  assert.equal(await shownCode(), 'n = int(input())  # <b>mine</b>\n');
  await page.selectOption('#check-language', 'cpp');
  assert.equal(await shownCode(), '');
  await typeCode('int main() {}\n');
  await page.reload();
  await page.waitForSelector('#check-panel:not([hidden])');
  await page.waitForFunction(() => document.getElementById('check-command').textContent !== '');
  await page.waitForSelector('#check-code[data-ready]');
  assert.equal(await shownCode(), 'n = int(input())  # <b>mine</b>\n');
  await page.selectOption('#check-language', 'cpp');
  assert.equal(await shownCode(), 'int main() {}\n');
  assert.equal(await page.textContent('#check-command'), 'exercise_check frog_hops --seed 1 --no-scale -- ./my_solution');
  await page.selectOption('#program', 'min_coins');
  await page.waitForFunction(() => document.getElementById('check-command').textContent.includes('min_coins'));
  assert.equal(await shownCode(), '');
  assert.equal(await page.$$eval('#check-panel b', (nodes) => nodes.length), 0);
  // A file opened: its language chosen by its name, its text in the editor and kept.
  await page.setInputFiles('#check-file', { name: 'mine.py', mimeType: 'text/plain', buffer: Buffer.from('print(input())\n') });
  await page.waitForFunction(() => document.getElementById('check-code').checkCode.get() === 'print(input())\n');
  assert.equal(await page.inputValue('#check-language'), 'python');
  assert.match(await page.textContent('#check-code .cm-content'), /print\(input\(\)\)/);
  await page.reload();
  await page.waitForSelector('#check-code[data-ready]');
  await page.selectOption('#program', 'min_coins');
  await page.waitForFunction(() => document.getElementById('check-command').textContent.includes('min_coins'));
  assert.equal(await shownCode(), 'print(input())\n');
});

test('no error, no request beyond the origin, none with the learner\'s code, and no policy violated', async () => {
  assert.ok(requests.length > 0);
  assert.deepEqual(requests.filter((r) => /stand-in:|int\(input|int main/.test(decodeURIComponent(r))), []);
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  assert.deepEqual(pageErrors, []);
});
