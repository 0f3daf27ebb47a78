#!/usr/bin/env node
// check_timing: what "Check your solution" costs in the page, against the
// native judge on the same cases.
//
//   node bench/check_timing.js [--site DIR] [--native DIR] [--cases N] [--seed S] [--skip python|cpp]
//                              [--typing SECONDS] [--cpp-source FILE]
//
// Needs the wasm preset's site (build-wasm/site, or DIR) with both runtimes,
// playwright-core (`cd web/test && npm ci`), Chromium from PATH or $CHROMIUM,
// and the default preset's exercise_check (build/bin, or --native DIR), with
// python3 and g++ on PATH. The site is served by web/serve.js (the page's
// policy as a header). For each language a fresh page checks the right
// subsequence_menu of tests/solutions/ (the Python one, or the C++ one) twice
// through the panel, and the native judge checks the same file on the same
// seed and cases with --no-scale. The first click comes --typing seconds
// after the language is chosen and the code written (0 by default: a fresh
// page, clicked at once; a learner who types first gives the panel's warm-up
// those seconds to load the runtime ahead):
//   prepare   from the click on Check to the first case: for Python the
//             interpreter's load (a new judge's worker loads it each check) and
//             the syntax check; for C++ the compile (the first with the
//             compiler's load);
//   judging   from then to the verdict: the small and edge cases, each a run
//             of the collection's program and one of the learner's;
//   native    the native judge's wall time on the same cases (python3 sol.py,
//             or the g++ -O2 build of the same source, compiled beforehand).
// --cpp-source checks another right C++ subsequence_menu instead (one whose
// leading includes no precompiled header of the site serves, say).
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..');
let SITE = path.join(ROOT, 'build-wasm', 'site');
let NATIVE = path.join(ROOT, 'build', 'bin');
let CASES = 500;
let SEED = 1;
let TYPING = 0;
const skip = new Set();

const SOURCES = {
  python: path.join(ROOT, 'tests', 'solutions', 'subsequence_menu.py'),
  cpp: path.join(ROOT, 'tests', 'solutions', 'subsequence_menu.cpp'),
};

function native(language, folder) {
  const source = SOURCES[language];
  let command;
  if (language === 'python') {
    command = ['python3', source];
  } else {
    const binary = path.join(folder, 'my_lcs');
    const built = spawnSync('g++', ['-std=c++17', '-O2', '-DEXERCISE_TRACE=subsequence_menu', '-I', path.join(ROOT, 'include'),
      source, '-o', binary], { encoding: 'utf8' });
    if (built.status !== 0) throw new Error(built.stderr);
    command = [binary];
  }
  const begun = performance.now();
  const run = spawnSync(path.join(NATIVE, 'exercise_check'),
    ['subsequence_menu', '--seed', String(SEED), '--no-scale', '--cases', String(CASES), '--', ...command],
    { encoding: 'utf8', cwd: folder, timeout: 1800000 });
  const ms = performance.now() - begun;
  const verdict = run.stdout.trim().split('\n').pop();
  return { ms, verdict, status: run.status };
}

async function inPage(browser, origin, language) {
  const page = await browser.newPage();
  const foreign = [];
  page.on('request', (request) => { if (!request.url().startsWith(origin)) foreign.push(request.url()); });
  await page.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.violatedDirective));
  });
  await page.goto(`${origin}/?program=subsequence_menu&check=1&cases=${CASES}&seed=${SEED}`);
  await page.waitForSelector('#check-code[data-ready]');
  await page.selectOption('#check-language', language);
  await page.evaluate((text) => document.getElementById('check-code').checkCode.set(text), fs.readFileSync(SOURCES[language], 'utf8'));
  await page.waitForTimeout(TYPING * 1000);
  const warmed = await page.getAttribute('#check-panel', 'data-warmed');
  const checks = [];
  for (let k = 0; k < 2; k++) {
    const figures = await page.evaluate(() => new Promise((resolve) => {
      const progress = document.getElementById('check-progress');
      const verdict = document.getElementById('check-verdict');
      const message = document.getElementById('check-message');
      const begun = performance.now();
      let prepared = null;
      const watch = () => {
        if (prepared === null && /^Judging: /.test(progress.textContent)) prepared = performance.now() - begun;
        if (!verdict.hidden || !message.hidden) {
          resolve({ prepareMs: prepared, totalMs: performance.now() - begun, verdict: verdict.hidden ? message.textContent : verdict.textContent });
          return;
        }
        setTimeout(watch, 2);
      };
      document.getElementById('check-run').click();
      watch();
    }));
    checks.push(figures);
  }
  const violations = await page.evaluate(() => window.violations);
  await page.close();
  return { checks, violations, foreign, warmed };
}

async function main() {
  const args = process.argv.slice(2);
  for (let k = 0; k < args.length; k++) {
    if (args[k] === '--site') SITE = path.resolve(args[++k]);
    else if (args[k] === '--native') NATIVE = path.resolve(args[++k]);
    else if (args[k] === '--cases') CASES = Number(args[++k]);
    else if (args[k] === '--seed') SEED = Number(args[++k]);
    else if (args[k] === '--skip') skip.add(args[++k]);
    else if (args[k] === '--typing') TYPING = Number(args[++k]);
    else if (args[k] === '--cpp-source') SOURCES.cpp = path.resolve(args[++k]);
    else throw new Error(`unknown argument ${args[k]}`);
  }
  const { chromium } = require(path.join(ROOT, 'web', 'test', 'node_modules', 'playwright-core'));
  const { CHROMIUM } = require(path.join(ROOT, 'web', 'test', 'browser.js'));
  const { serve } = require(path.join(ROOT, 'web', 'serve.js'));
  if (!CHROMIUM) throw new Error('no chromium on PATH');
  const server = await serve(SITE, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'check-timing-'));
  const rows = [], notes = [];
  try {
    for (const language of ['python', 'cpp'].filter((l) => !skip.has(l))) {
      const page = await inPage(browser, origin, language);
      const there = native(language, folder);
      page.checks.forEach((c, k) => {
        const judging = c.totalMs - c.prepareMs;
        rows.push(`| ${language === 'cpp' ? 'C++' : 'Python'} | ${k + 1} | ${c.prepareMs.toFixed(0)} | ${judging.toFixed(0)} | ` +
                  `${c.totalMs.toFixed(0)} | ${there.ms.toFixed(0)} | ${(judging / there.ms).toFixed(2)} | ${(c.totalMs / there.ms).toFixed(2)} |`);
        notes.push(`${language}, check ${k + 1} in the page: ${c.verdict}`);
      });
      notes.push(`${language}, native: ${there.verdict} (status ${there.status})`);
      notes.push(`${language}: runtimes loaded ahead at the first click: ${page.warmed || 'none'}`);
      notes.push(`${language}: securitypolicyviolation events: ${page.violations.length || 'none'}; requests to another origin: ${page.foreign.length || 'none'}`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  console.log(`seed ${SEED}, ${CASES} cases (--no-scale), first click ${TYPING} s after the code was written\n`);
  console.log('| language | check | prepare ms | judging ms | page total ms | native ms | judging / native | total / native |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const line of rows) console.log(line);
  for (const note of notes) console.log(`\n${note}`);
}

main().then(() => process.exit(0), (error) => {
  console.error(error);
  process.exit(1);
});
