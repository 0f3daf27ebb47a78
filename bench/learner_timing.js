#!/usr/bin/env node
// learner_timing: what a learner's own solution costs in the page's runtimes
// (web/learner/runner.js), under Node and in headless Chromium.
//
//   node bench/learner_timing.js [--site DIR] [--runs N] [--only node|browser] [--skip python|cpp]
//
// Needs the wasm preset's site (build-wasm/site, or DIR) built with its
// runtimes, and for the browser part playwright-core (`cd web/test && npm ci`)
// and Chromium from PATH or $CHROMIUM. For each language it times: the first
// prepare (loading the runtime, then the check or compile), a second prepare
// of another program, N runs of a right subsequence_menu on one input (the
// median and the total), and a run past its time limit followed by the next
// run (which starts a new worker: for Python, a reload of the interpreter). In Chromium the site is served
// on a loopback port with the page's content security policy as a header of
// every response (a <meta> policy does not govern workers), the runner is
// driven from the page and, for Python, from inside a module worker too, and
// any securitypolicyviolation or request to another origin is reported.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const ROOT = path.resolve(__dirname, '..');
let SITE = path.join(ROOT, 'build-wasm', 'site');
let RUNS = 200;
let only = null;
const skip = new Set();

const PYTHON_LCS = `import sys
tokens = sys.stdin.buffer.read().split()
first, second = (tokens + [b"", b""])[:2]
while first == b"spin":
    pass
sys.stdout.write("Input first string\\nInput second string\\n")
if first == second:
    sys.stdout.write(f"The strings are same so length of longest subsequence string is: {len(first)}\\n")
    sys.exit(0)
sys.stdout.write("Enter your choice\\n1:Memoization\\n2:Tabulation\\notherwise Recursion\\n")
n, m = len(first), len(second)
T = [[0] * (m + 1) for _ in range(n + 1)]
for i in range(1, n + 1):
    for j in range(1, m + 1):
        T[i][j] = T[i - 1][j - 1] + 1 if first[i - 1] == second[j - 1] else max(T[i - 1][j], T[i][j - 1])
sys.stdout.write(f"The length of longest subsequence string using tabulation is: {T[n][m]}\\n")
`;

const CPP_LCS = `#include <iostream>
#include <string>
#include <vector>
int main() {
    std::string a, b;
    std::cout << "Input first string\\n";
    std::cin >> a;
    std::cout << "Input second string\\n";
    std::cin >> b;
    if (a == "spin")
        for (volatile int k = 0;; ++k) {}
    if (a == b) {
        std::cout << "The strings are same so length of longest subsequence string is: " << a.size() << std::endl;
        return 0;
    }
    std::cout << "Enter your choice\\n1:Memoization\\n2:Tabulation\\notherwise Recursion\\n";
    std::vector<std::vector<int>> T(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            T[i][j] = a[i - 1] == b[j - 1] ? T[i - 1][j - 1] + 1 : std::max(T[i - 1][j], T[i][j - 1]);
    std::cout << "The length of longest subsequence string using tabulation is: " << T[a.size()][b.size()] << "\\n";
}
`;

// The measurements, run where `createLearnerRunner` is (Node, the page, a worker).
async function measure(createLearnerRunner, siteRoot, language, runs) {
  const lcs = language === 'python' ? PYTHON_LCS : CPP_LCS;
  const input = new TextEncoder().encode('abcdefghij acegikmoqs 2\n');
  const figures = {};
  let started = performance.now();
  const runner = await createLearnerRunner(language, { siteRoot });
  const first = await runner.prepare(lcs, 'subsequence_menu');
  figures.firstPrepareMs = performance.now() - started;
  figures.loadMs = runner.loadMs;
  if (!first.ok) throw new Error(first.message);
  started = performance.now();
  const second = await runner.prepare(lcs.replace('tabulation is', 'tabulation is'), 'subsequence_menu');
  figures.secondPrepareMs = performance.now() - started;
  if (!second.ok) throw new Error(second.message);
  const times = [];
  started = performance.now();
  for (let k = 0; k < runs; k++) {
    const run = await runner.run(input, { timeLimitMs: 10000, outputCap: 1 << 20 });
    if (run.status !== 0) throw new Error(`status ${run.status}: ${run.stderr}`);
    times.push(run.wallMs);
  }
  figures.runsTotalMs = performance.now() - started;
  times.sort((a, b) => a - b);
  figures.runMedianMs = times[Math.floor(times.length / 2)];
  const hung = await runner.run(new TextEncoder().encode('spin x'), { timeLimitMs: 200, outputCap: 1 << 20 });
  if (!hung.timedOut) throw new Error('the endless loop did not time out');
  started = performance.now();
  const after = await runner.run(input, { timeLimitMs: 10000, outputCap: 1 << 20 });
  figures.runAfterTimeoutMs = performance.now() - started;
  if (after.status !== 0) throw new Error('the run after the time-out failed');
  runner.close();
  return figures;
}

function row(where, language, f, runs) {
  const ms = (value) => value.toFixed(value < 10 ? 2 : 0);
  return `| ${where} | ${language} | ${ms(f.firstPrepareMs)} (${ms(f.loadMs)}) | ${ms(f.secondPrepareMs)} | ${ms(f.runMedianMs)} | ` +
    `${ms(f.runsTotalMs)} (${runs}) | ${ms(f.runAfterTimeoutMs)} |`;
}

async function inNode(languages) {
  const { createLearnerRunner } = await import(pathToFileURL(path.join(SITE, 'learner', 'runner.js')).href);
  const rows = [];
  for (const language of languages) {
    rows.push(row('Node', language, await measure(createLearnerRunner, pathToFileURL(SITE + '/').href, language, RUNS), RUNS));
  }
  return rows;
}

async function inBrowser(languages) {
  const { chromium } = require(path.join(ROOT, 'web', 'test', 'node_modules', 'playwright-core'));
  const { CHROMIUM } = require(path.join(ROOT, 'web', 'test', 'browser.js'));
  const { serve } = require(path.join(ROOT, 'web', 'serve.js'));
  if (!CHROMIUM) throw new Error('no chromium on PATH');
  const html = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
  const policy = /http-equiv="Content-Security-Policy"\s+content="([^"]+)"/.exec(html)[1];
  const server = await serve(SITE, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  const rows = [], notes = [];
  try {
    const page = await browser.newPage();
    const foreign = [];
    await page.route('**/*', async (route) => {
      const url = route.request().url();
      if (!url.startsWith(origin + '/')) {
        foreign.push(url);
        return route.abort();
      }
      // Two modules of the site's origin for the measurements: their code, and a
      // module worker that drives the runner from inside it.
      const module = (body) => route.fulfill({ status: 200, contentType: 'text/javascript',
        headers: { 'Content-Security-Policy': policy }, body });
      if (url.endsWith('/bench-measure.js')) {
        return module(`const [PYTHON_LCS, CPP_LCS] = ${JSON.stringify([PYTHON_LCS, CPP_LCS])};
export ${measure.toString()}`);
      }
      if (url.endsWith('/bench-worker.js')) {
        return module(`import { createLearnerRunner } from './learner/runner.js';
import { measure } from './bench-measure.js';
self.onmessage = async ({ data }) => {
  try { self.postMessage({ figures: await measure(createLearnerRunner, new URL('./', self.location.href).href, data.language, data.runs) }); }
  catch (error) { self.postMessage({ error: String(error.message || error) }); }
};`);
      }
      const response = await route.fetch();
      return route.fulfill({ response, headers: { ...response.headers(), 'Content-Security-Policy': policy } });
    });
    await page.goto(`${origin}/index.html`);
    await page.evaluate(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (event) => window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    for (const language of languages) {
      const figures = await page.evaluate(async ({ language, runs }) => {
        const { createLearnerRunner } = await import('./learner/runner.js');
        const { measure } = await import('./bench-measure.js');
        return measure(createLearnerRunner, new URL('./', location.href).href, language, runs);
      }, { language, runs: RUNS }).catch((error) => ({ error: error.message }));
      if (figures.error) notes.push(`page, ${language}: ${figures.error}`);
      else rows.push(row('Chromium, page', language, figures, RUNS));
      {
        const inWorker = await page.evaluate(({ language, runs }) => new Promise((resolve) => {
          const worker = new Worker('bench-worker.js', { type: 'module' });
          worker.onmessage = (event) => { worker.terminate(); resolve(event.data); };
          worker.onerror = (event) => resolve({ error: event.message || 'the worker failed' });
          worker.postMessage({ language, runs });
        }), { language, runs: RUNS });
        if (inWorker.error) notes.push(`worker, ${language}: ${inWorker.error}`);
        else rows.push(row('Chromium, in a worker', language, inWorker.figures, RUNS));
      }
    }
    const violations = await page.evaluate(() => window.violations);
    notes.push(`securitypolicyviolation events in the page: ${violations.length ? violations.join('; ') : 'none'}`);
    notes.push(`requests to another origin: ${foreign.length ? foreign.join(' ') : 'none'}`);
  } finally {
    await browser.close();
    server.close();
  }
  return { rows, notes };
}

async function main() {
  const args = process.argv.slice(2);
  for (let k = 0; k < args.length; k++) {
    if (args[k] === '--site') SITE = path.resolve(args[++k]);
    else if (args[k] === '--runs') RUNS = Number(args[++k]);
    else if (args[k] === '--only') only = args[++k];
    else if (args[k] === '--skip') skip.add(args[++k]);
    else throw new Error(`unknown argument ${args[k]}`);
  }
  const languages = ['python', 'cpp'].filter((language) => !skip.has(language));
  console.log('| where | language | first prepare ms (of it the runtime\'s load) | second prepare ms | run ms (median) | runs ms (count) | run after a time-out ms |');
  console.log('|---|---|---|---|---|---|---|');
  if (only !== 'browser') for (const line of await inNode(languages)) console.log(line);
  if (only !== 'node') {
    const { rows, notes } = await inBrowser(languages);
    for (const line of rows) console.log(line);
    for (const note of notes) console.log(`\n${note}`);
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(error);
  process.exit(1);
});
