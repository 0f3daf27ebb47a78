#!/usr/bin/env node
// watch_redraw: how long one step of a table or call-tree view takes to redraw
// in Chromium, on traces up to the bound of 100,000 events.
//
//   node bench/watch_redraw.js        (after the default and wasm builds, and npm ci in web/test)
//
// Each trace is written by the native traced program (build/bin/trace) and
// handed to the view of the built site (build-wasm/site). A step's time is that
// of the controller's go(k) plus the layout it causes (read back at once), the
// median and the largest over steps forward and back spread over the whole
// run; also the time to draw the view and to jump from the first step to the last
// (for a call tree below its cap, drawing every node of the tree: one frame is
// 16.7 ms).
//
// Then a learner's trace at the bound beside the collection's: the three files
// exercise_check --trace-out writes, opened in #your-trace as a learner opens
// them; the time from the page's `change` to both sides drawn and the first
// parting step named (both traces read and checked, the comparison, both views
// drawn), and the time until the page's own run of the traced module on the
// input has checked the collection.trace given (the views stay meanwhile).
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..');
const { chromium } = require(path.join(ROOT, 'web', 'test', 'node_modules', 'playwright-core'));
const { serve } = require(path.join(ROOT, 'web', 'serve.js'));
const SITE = process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site');
const TRACED = path.join(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'), 'trace');

const letters = (from, n) => Array.from({ length: n }, (_, k) => String.fromCharCode(from + (k % 26))).join('');
const CASES = [
  ['subsequence_menu', 'tabulation, 50 x 50 words (the largest drawn whole)', `${letters(97, 50)} ${letters(98, 50)} 2`],
  ['subsequence_menu', 'tabulation, 99 x 99 words', `${letters(97, 99)} ${letters(98, 99)} 2`],
  ['edit_distance_menu', 'memoization, 99 x 99 words', `${letters(97, 99)} ${letters(99, 99)} 1`],
  ['knapsack_menu', 'tabulation, 2 items, capacity 49999 (cut to the bound)', '2\n30000 30000\n4 7\n49999\n3\n4\n'],
  ['min_coins', '3 coins, amount 33000 (cut to the bound)', '3\n1 2 5\n33000\n'],
  ['subsequence_menu', 'recursion, 14 + 14 characters (call tree, cut to the bound)', `${letters(97, 14)} ${letters(110, 14)} 3`],
  ['fibonacci_menu', 'recursion of 16, 3,193 calls (the tree drawn near its cap of 4,000)', '16 3'],
  ['coin_ways_menu', 'recursion, coins 1 2 3, amount 38: 3,968 calls (the tree at its cap)', '3\n1 2 3\n38\n1\n'],
];

function trace(program, input) {
  const file = path.join(os.tmpdir(), `watch-redraw-${process.pid}.trace`);
  spawnSync(path.join(TRACED, program), [], { input, maxBuffer: 1 << 30, env: { ...process.env, EXERCISE_TRACE_FILE: file } });
  const text = fs.readFileSync(file, 'latin1');
  fs.unlinkSync(file);
  return text;
}

(async () => {
  const server = await serve(SITE, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  console.log('| view | events | draw the view | step: median | step: largest | first to last |');
  console.log('|---|---|---|---|---|---|');
  for (const [program, what, input] of CASES) {
    const text = trace(program, input);
    await page.goto(`${origin}/index.html`);
    const result = await page.evaluate(async ({ program, text }) => {
      const box = document.createElement('div');
      document.body.append(box);
      const { openWatch } = await import('./watch.js');
      let start = performance.now();
      const watch = await openWatch(box, { program, subsystem: 'dp_menu', traceText: text });
      void document.body.offsetHeight;
      const draw = performance.now() - start;
      const n = watch.steps.length;
      start = performance.now();
      watch.go(n);
      void document.body.offsetHeight;
      const jump = performance.now() - start;
      watch.go(0);
      const times = [];
      for (let s = 0; s < 200; s += 1) {
        const k = Math.floor((s * (n - 2)) / 199);
        watch.go(k);
        void document.body.offsetHeight;
        for (const to of [k + 1, k]) {
          start = performance.now();
          watch.go(to);
          void document.body.offsetHeight;
          times.push(performance.now() - start);
        }
      }
      times.sort((a, b) => a - b);
      const lines = text.split('\n');
      return { events: lines[lines.length - 2], draw, jump, median: times[times.length >> 1], most: times[times.length - 1] };
    }, { program, text });
    const ms = (x) => `${x.toFixed(1)} ms`;
    console.log(`| ${program}: ${what} | ${result.events.split(' ').slice(2).join(' of ').replace(/^(\d+) of (\d+)$/, '$2 sent of $1')} | ` +
      `${ms(result.draw)} | ${ms(result.median)} | ${ms(result.most)} | ${ms(result.jump)} |`);
  }

  // A learner's trace at the bound: the collection's own trace with one value
  // of the learner's changed, the way a fault changes a step.
  const LEARNER = [
    ['knapsack_menu', 'tabulation, 2 items, capacity 49999: 100,000 cells', '2\n30000 30000\n4 7\n49999\n3\n9\n', 'cell'],
    ['subsequence_menu', 'recursion, 14 + 14 characters: 100,000 calls and returns', `${letters(97, 14)} ${letters(110, 14)} 3\n`, 'return'],
  ];
  console.log('');
  console.log('| learner\'s trace beside the collection\'s | events | opened and drawn, both sides | checked by the page\'s own run |');
  console.log('|---|---|---|---|');
  for (const [program, what, input, changed] of LEARNER) {
    const theirs = trace(program, input);
    const lines = theirs.split('\n');
    const at = lines.findIndex((line, n) => n > lines.length / 2 && line.startsWith(`${changed} `));
    const fields = lines[at].split(' ');
    const value = changed === 'cell' ? 5 : 4;   // cell <loc> T i j value ..., return <loc> fn depth value
    fields[value] = String(Number(fields[value]) + 1);
    lines[at] = fields.join(' ');
    const mine = lines.join('\n');
    await page.goto(`${origin}/index.html?program=${program}`);
    await page.evaluate(() => {
      window.opened = 0;
      window.drawn = 0;
      window.checked = 0;
      document.getElementById('your-trace').addEventListener('change', () => { window.opened = performance.now(); }, { capture: true });
      const comparison = document.getElementById('your-comparison');
      new MutationObserver(() => {
        if (comparison.hasAttribute('data-checked') && !window.checked) window.checked = performance.now();
        if (comparison.hidden || window.drawn) return;
        void document.body.offsetHeight;
        window.drawn = performance.now();
      }).observe(comparison, { attributes: true });
    });
    await page.setInputFiles('#your-trace', [
      { name: 'yours.trace', mimeType: 'text/plain', buffer: Buffer.from(mine, 'latin1') },
      { name: 'collection.trace', mimeType: 'text/plain', buffer: Buffer.from(theirs, 'latin1') },
      { name: 'input.txt', mimeType: 'text/plain', buffer: Buffer.from(input, 'latin1') },
    ]);
    await page.waitForFunction(() => window.checked > 0 || !document.getElementById('your-trace-error').hidden, null, { timeout: 120000 });
    const result = await page.evaluate(() => ({
      ms: window.drawn - window.opened,
      checked: `${((window.checked - window.opened) / 1000).toFixed(2)} s (${document.getElementById('your-comparison').dataset.checked})`,
      error: document.getElementById('your-trace-error').hidden ? '' : document.getElementById('your-trace-error').textContent,
    }));
    const end = lines[lines.length - 2].split(' ');
    console.log(`| ${program}: ${what} | ${Number(end[3]).toLocaleString('en')} sent of ${Number(end[2]).toLocaleString('en')} | ` +
      `${result.error || `${result.ms.toFixed(0)} ms`} | ${result.checked} |`);
  }
  await browser.close();
  server.close();
})();
