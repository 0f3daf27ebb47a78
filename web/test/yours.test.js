// Browser tests of a learner's own trace beside the collection's run, through
// the real page: the files are set on #your-trace as a learner opens them.
//
//   node --test web/test/yours.test.js     (after the wasm build)
//
// The tables are the shared ones of tests/traces (TRACE_TABLES, by default the
// tree's), read by the judge's reader too:
// - readers.tsv: every good trace opens, every bad one is named by the line
//   and the words the judge's reader gives, and nothing of it is drawn;
// - parting.tsv: a learner's trace of a planted fault, the collection's trace
//   and the input; the page names the first parting step in the judge's
//   words, marks what differs with data-differs, and #first-difference stands
//   both sides at that step.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { CHROMIUM } = require('./browser.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const TABLES = path.resolve(process.env.TRACE_TABLES || path.join(ROOT, 'tests', 'traces'));

// The rows of a table, comments left out, split at tabs.
const rows = (file) => fs.readFileSync(file, 'latin1').split('\n').filter((row) => row && !row.startsWith('#')).map((row) => row.split('\t'));
const file = (name, dir) => ({ name, mimeType: 'text/plain', buffer: fs.readFileSync(path.join(dir, name)) });

let server, browser, page, origin;
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'yours.js')), `no yours.js in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('crash', () => pageErrors.push('the page crashed'));
  page.on('request', (request) => {
    if (!request.url().startsWith(origin)) pageErrors.push(`a request beyond the page's origin: ${request.url()}`);
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// What the page shows after a trace was opened: its error, whether it asks
// for the input, and whether anything of either side is drawn.
const shown = () => page.evaluate(() => {
  const error = document.getElementById('your-trace-error');
  const yours = document.querySelector('[data-side="yours"]');
  return {
    error: error.hidden ? null : error.textContent,
    asks: !document.getElementById('use-box').hidden,
    drawn: !yours.hidden || yours.children.length > 0 || !document.getElementById('watch').hidden,
  };
});

async function settle() {
  await page.waitForFunction(() => !document.getElementById('your-trace-error').hidden ||
    !document.getElementById('use-box').hidden || !document.getElementById('your-comparison').hidden);
}

test('every trace of the shared readers table: a good one opens, a bad one is named by its line and nothing is drawn', async (t) => {
  const table = path.join(TABLES, 'readers.tsv');
  if (!fs.existsSync(table)) {
    if (process.env.CI === 'true') assert.fail(`no ${table}`);
    return t.skip(`no ${table}`);
  }
  await page.goto(`${origin}/?program=subsequence_menu`);
  let good = 0, bad = 0;
  for (const [name, line, message] of rows(table)) {
    // Opened as a learner's own trace, by its own name (never input.txt or collection.trace).
    const trace = { ...file(name, path.join(TABLES, 'readers')), name: 'yours.trace' };
    await page.setInputFiles('#your-trace', [trace]);
    await settle();
    const now = await shown();
    if (line === 'ok') {
      good += 1;
      assert.equal(now.error, null, `${name} is a good trace`);
      assert.ok(now.asks, `${name}: the page asks for the input of a trace that came alone`);
    } else {
      bad += 1;
      assert.equal(now.error, `yours.trace: line ${line}: ${message}`, name);
      assert.equal(now.asks, false, `${name}: nothing more is asked`);
      assert.equal(now.drawn, false, `${name}: nothing is drawn`);
    }
  }
  t.diagnostic(`${good} good and ${bad} bad traces`);
});

test('a trace beyond the page\'s bounds, or naming what every object has, is refused by its line', async () => {
  await page.goto(`${origin}/?program=subsequence_menu`);
  const big = (events) => `trace trace.cpp:113 frog_hops 1\n${'result a.cpp:1 7\n'.repeat(events)}end trace.cpp:123 ${events} ${events}\n`;
  for (const [label, text, expected] of [
    ['one event past the bound', big(100001), 'line 100002: more than 100000 events'],
    ['an event named as a property every object has', 'trace trace.cpp:113 frog_hops 1\nconstructor a.cpp:1\nend trace.cpp:123 1 1\n',
      'line 2: unknown event constructor'],
    ['a file past 16 MiB', `trace trace.cpp:113 frog_hops 1\n${`result a.cpp:1 ${'7'.repeat(60000)}\n`.repeat(300)}`,
      'line 281: the trace is larger than 16777216 bytes'],
  ]) {
    await page.setInputFiles('#your-trace', [{ name: 'yours.trace', mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1') }]);
    await settle();
    const now = await shown();
    assert.equal(now.error, `yours.trace: ${expected}`, label);
    assert.equal(now.drawn, false, label);
  }
  await page.setInputFiles('#your-trace', [{ name: 'yours.trace', mimeType: 'text/plain', buffer: Buffer.from(big(100000), 'latin1') }]);
  await settle();
  assert.equal((await shown()).error, null, 'a trace of 100,000 events opens');
});

test('a learner\'s recursion 50,000 calls deep is drawn, stepped to its end and back, and the page lives', async () => {
  const depth = 49999;
  const lines = ['trace trace.cpp:113 fibonacci_menu 1', 'round my_fib.cpp:1 1 recursion'];
  for (let d = 0; d < depth; d += 1) lines.push(`call my_fib.cpp:2 recfib ${d} ${depth - d}`);
  for (let d = depth - 1; d >= 0; d -= 1) lines.push(`return my_fib.cpp:3 recfib ${d} 1`);
  lines.push(`end trace.cpp:123 ${lines.length - 1} ${lines.length - 1}`);
  await page.goto(`${origin}/?program=fibonacci_menu`);
  await page.fill('#input', '5 3\n');
  await page.setInputFiles('#your-trace', [{ name: 'yours.trace', mimeType: 'text/plain', buffer: Buffer.from(`${lines.join('\n')}\n`) }]);
  await page.click('#use-box-input');
  await page.waitForSelector('#your-comparison:not([hidden])', { timeout: 60000 });
  assert.match(await page.textContent('#difference-text'), /yours calls recfib\(49999\); calls: yours 49999, the collection's 15$/);
  for (const to of ['max', '0']) {
    await page.$eval('[data-side="yours"] .slider', (slider, to) => {
      slider.value = to === 'max' ? slider.max : to;
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }, to);
  }
  assert.equal(await page.$eval('[data-side="yours"] .step-count', (node) => node.textContent), String(2 * depth));
  assert.equal(await page.$eval('[data-side="yours"] .step-index', (node) => node.textContent), '0');
});

// The first parting step of each planted fault, through the three files
// exercise_check --trace-out writes.
test('each planted fault: the first parting step in the judge\'s words, what differs marked, both sides stood there', async (t) => {
  const table = path.join(TABLES, 'parting.tsv');
  if (!fs.existsSync(table)) {
    if (process.env.CI === 'true') assert.fail(`no ${table}`);
    return t.skip(`no ${table}`);
  }
  const dir = path.join(TABLES, 'parting');
  for (const [name, program, inputFile, collectionFile, yourFile, words] of rows(table)) {
    await t.test(name, async () => {
      await page.goto(`${origin}/?program=${program}`);
      // The input under the table's own name: beside both traces it is the input.
      await page.setInputFiles('#your-trace', [
        { ...file(yourFile, dir), name: 'yours.trace' },
        { ...file(collectionFile, dir), name: 'collection.trace' },
        file(inputFile, dir),
      ]);
      await page.waitForFunction(() => !document.getElementById('your-trace-error').hidden ||
        (!document.getElementById('your-comparison').hidden && document.querySelector('[data-side="yours"] .step-count')),
      null, { timeout: 60000 });
      assert.equal(await page.$eval('#your-trace-error', (node) => (node.hidden ? null : node.textContent)), null);
      assert.equal(await page.inputValue('#program'), program);
      assert.equal(await page.inputValue('#input'), fs.readFileSync(path.join(dir, inputFile), 'utf8'));
      assert.equal(await page.textContent('#difference-text'),
        `First parting step: ${words || 'none; your trace agrees with the collection\'s to its end'}`);
      // The page's own run of the collection's program reports the trace given.
      await page.waitForSelector('#your-comparison[data-checked]', { state: 'attached', timeout: 60000 });
      assert.equal(await page.getAttribute('#your-comparison', 'data-checked'), 'same');

      // Each side has its own controls; the collection's keep the page's ids.
      const sides = await page.evaluate(() => ['yours', 'collection'].map((side) => {
        const box = document.querySelector(`[data-side="${side}"]`);
        return { forward: Boolean(box.querySelector('.step-forward')), id: (box.querySelector('.step-forward') || {}).id };
      }));
      assert.deepEqual(sides, [{ forward: true, id: 'yours-step-forward' }, { forward: true, id: 'step-forward' }]);

      if (!words) {
        assert.equal(await page.isHidden('#first-difference'), true);
        assert.equal(await page.$$eval('[data-differs]', (nodes) => nodes.length), 0, 'nothing marked where the runs agree');
        return;
      }
      await page.click('#first-difference');
      const at = await page.evaluate(() => ['yours', 'collection'].map((side) => {
        const box = document.querySelector(`[data-side="${side}"]`);
        return {
          index: Number(box.querySelector('.step-index').textContent),
          text: box.querySelector('.step-text').textContent,
          differs: [...box.querySelectorAll('[data-differs]')].map((node) => node.dataset.vertex !== undefined ? `vertex ${node.dataset.vertex}`
            : node.dataset.pos !== undefined ? `row ${node.dataset.pos}` : node.dataset.step !== undefined ? `step ${node.dataset.step}`
              : `cell ${node.dataset.row} ${node.dataset.col}`),
        };
      }));
      const expected = EXPECTED[name];
      if (!expected) return;
      for (const [k, side] of [[0, 'yours'], [1, 'collection']]) {
        if (!expected[side]) continue;
        const [words, differs] = expected[side];
        assert.ok(at[k].index > 0, `${side}: stands at a step`);
        assert.ok(at[k].text.includes(words), `${side}: ${at[k].text}`);
        assert.ok(at[k].differs.includes(differs), `${side} marks ${differs}: ${at[k].differs.join(', ')}`);
      }
    });
  }
});

test('a collection.trace that is not what the page\'s own run reports gives way to that run', async () => {
  const dir = path.join(TABLES, 'parting');
  const [row] = rows(path.join(TABLES, 'parting.tsv')).filter(([name]) => name === 'lcs_match_from_above');
  assert.ok(row, 'parting.tsv has lcs_match_from_above');
  // The collection's T[2][1] written as the learner's 2: the runs would agree.
  const forged = fs.readFileSync(path.join(dir, row[3]), 'latin1').replace(/^(cell \S+ T 2 1 )1 /m, '$12 ');
  await page.goto(`${origin}/?program=subsequence_menu`);
  await page.setInputFiles('#your-trace', [
    { ...file(row[4], dir), name: 'yours.trace' },
    { name: 'collection.trace', mimeType: 'text/plain', buffer: Buffer.from(forged, 'latin1') },
    { ...file(row[2], dir), name: 'input.txt' },
  ]);
  await page.waitForSelector('#your-comparison[data-checked]', { state: 'attached', timeout: 60000 });
  assert.equal(await page.getAttribute('#your-comparison', 'data-checked'), 'differs');
  assert.equal(await page.textContent('#difference-text'), `First parting step: ${row[5]}`);
  assert.match(await page.textContent('#difference-notes'), /is not what this page's program reports/);
});

// Per planted fault of parting.tsv: the words of the step each side stands
// at after #first-difference, and an element marked data-differs there (a
// side left out stands wherever its view puts it).
const EXPECTED = {
  lcs_match_from_above: { yours: ['T[2][1] = 2', 'cell 2 1'], collection: ['T[2][1] = 1', 'cell 2 1'] },
  lcs_0_based: { yours: ['T[1][0] = 0', 'cell 1 0'], collection: ['T[2][1] = ', 'cell 2 1'] },
  edit_distance_base_row_at_0: { yours: ['', 'cell 0 1'], collection: ['T[0][1] = 1', 'cell 0 1'] },
  knapsack_capacity_off_by_one: { yours: ['', 'cell 1 3'], collection: ['T[1][3] = 10', 'cell 1 3'] },
  coin_ways_orderings: { yours: ['ways[3] = ', 'cell 0 3'], collection: ['T[3][2] = ', 'cell 3 2'] },
  fibonacci_never_stores: { collection: ['mem[2] = 1 is known already', 'cell 0 2'] },
  depth_walk_neighbours_reversed: { yours: ['Vertex 2 is printed', 'vertex 2'], collection: ['Vertex 1 is printed', 'vertex 1'] },
  breadth_walk_queued_twice: { yours: ['Vertex 2 is reached', 'vertex 2'], collection: ['Vertex 2 leaves the front', 'vertex 2'] },
  // A sorted order that parts: both sides stand at the position where it does.
  job_deadlines_ascending_profit: { yours: ['Position 0 after sorting: deadline 1, profit 10', 'row 0'], collection: ['Position 0 after sorting: deadline 1, profit 20', 'row 0'] },
  fraction_fill_by_value: { yours: ['Position 0 after sorting: weight 10, value 20', 'row 0'], collection: ['Position 0 after sorting: weight 5, value 15', 'row 0'] },
  fraction_fill_by_weight: { yours: ['Position 0 after sorting: weight 2, value 1', 'row 0'], collection: ['Position 0 after sorting: weight 1, value 3', 'row 0'] },
  activity_pick_by_start: { yours: ['Position 0 after sorting: start 1, finish 10', 'row 0'], collection: ['Position 0 after sorting: start 2, finish 3', 'row 0'] },
  tie_ranks_descending: { yours: ['Sorted position 0: the value 30, from input position 1', 'step 1'], collection: ['Sorted position 0: the value 10, from input position 0', 'step 1'] },
  activity_pick_py: { yours: ['Activity 1 (start 2, finish 3) overlaps', 'row 1'], collection: ['Activity 1 (start 2, finish 3) is picked', 'row 1'] },
};

test('a trace alone takes its input from the box once confirmed, and the learner\'s source shows beside its steps as text', async () => {
  const dir = path.join(TABLES, 'parting');
  const [, , inputFile, , yourFile] = rows(path.join(TABLES, 'parting.tsv')).find(([name]) => name === 'depth_walk_neighbours_reversed');
  const yours = fs.readFileSync(path.join(dir, yourFile), 'latin1');
  await page.goto(`${origin}/?program=depth_walk`);
  await page.fill('#input', fs.readFileSync(path.join(dir, inputFile), 'utf8'));
  await page.setInputFiles('#your-trace', [file(yourFile, dir)]);
  await page.waitForSelector('#use-box-input', { state: 'visible' });
  assert.equal(await page.isHidden('[data-side="yours"]'), true, 'nothing is drawn before the input is confirmed');
  await page.click('#use-box-input');
  await page.waitForSelector('[data-side="yours"] .step-count', { state: 'attached', timeout: 60000 });
  assert.equal(await page.isHidden('[data-side="yours"] .watch-source'), true, 'no source before one is opened');
  const source = '// <b>my walk</b>\nint main() {\n' + '  step();\n'.repeat(50) + '}\n';
  await page.setInputFiles('#your-source', [{ name: 'my_dfs.cpp', mimeType: 'text/plain', buffer: Buffer.from(source) }]);
  await page.waitForSelector('[data-side="yours"] .watch-source .line');
  assert.equal(await page.$eval('[data-side="yours"] .watch-source pre', (pre) => pre.textContent), source);
  assert.equal(await page.$$eval('[data-side="yours"] .watch-source b', (nodes) => nodes.length), 0, 'text, never HTML');
  await page.click('#first-difference');
  // The learner's parting step is their visit of 2: its line is among those lit.
  const lit = await page.$$eval('[data-side="yours"] .current-line', (nodes) => nodes.map((node) => node.dataset.line));
  assert.ok(lit.includes(/^visit \S+:(\d+) 2$/m.exec(yours)[1]), `lit: ${lit.join(' ')}`);
  // The collection's controls step the collection's side only.
  const before = await page.$eval('[data-side="yours"] .step-index', (node) => node.textContent);
  await page.click('#step-forward');
  assert.equal(await page.$eval('[data-side="yours"] .step-index', (node) => node.textContent), before);
  // Present shows the collection's side; the learner's has no button of its own.
  assert.equal(await page.$$eval('[data-side="yours"] .present, [data-side="yours"] #present', (nodes) => nodes.length), 0);
  await page.click('#present');
  assert.equal(await page.$eval('[data-side="collection"]', (node) => node.classList.contains('presenting')), true);
  await page.keyboard.press('Escape');
  // On a phone both sides stand one above the other, and the page never scrolls sideways.
  await page.setViewportSize({ width: 390, height: 800 });
  try {
    const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(scroll <= client, `page ${scroll} px wide in ${client}`);
  } finally {
    await page.setViewportSize({ width: 1400, height: 900 });
  }
});

test('no error and no request beyond the origin in the page', () => {
  assert.deepEqual(pageErrors, []);
});
