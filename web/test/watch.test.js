// Browser tests of the step-by-step views of the table programs (tables, call
// trees) and of the watch controller around them, in the chromium on PATH.
//
//   node --test web/test/watch.test.js     (after the default and wasm builds)
//
// Every view is held against the trace its program really wrote: the native
// traced executable (NATIVE_BIN_DIR/trace/<deliverable>, default
// build/bin/trace) is run on the same input, and the test reads its events
// itself. Where the site has the traced module and the page its
// #watch-button, the view is opened through the page, as a learner opens it
// (its trace then comes from the wasm module and must give the same steps);
// otherwise, and for the planted fault, the test hands the native trace text to
// openWatch directly.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const TRACED = path.join(NATIVE, 'trace');
const { CHROMIUM } = require('./browser.js');
const TABLES = ['subsequence_menu', 'edit_distance_menu', 'knapsack_menu', 'coin_ways_menu', 'fibonacci_menu',
  'min_coins', 'frog_hops'];
const SUBSYSTEM = { min_coins: 'dp_single', frog_hops: 'dp_single' };
// subsequence_menu built with one rule changed: its tabulation adds 2 on a match.
const FAULTY = process.env.FAULTY_LCS || path.join(NATIVE, '..', 'tests', 'planted_fault', 'subsequence_menu');
const example = (name) => fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`), 'latin1');

let server, browser, page, origin;
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'watch.js')), `no watch.js in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1000, height: 900 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// ---- The trace, read here on its own -----------------------------------------

// Runs the native traced program (or another executable of the same
// dialogue); its trace text and its standard output.
function traced(name, input, executable = path.join(TRACED, name)) {
  const file = path.join(os.tmpdir(), `watch-test-${process.pid}-${name}.trace`);
  const run = spawnSync(executable, [], {
    input, timeout: 120000, maxBuffer: 1 << 30, env: { ...process.env, EXERCISE_TRACE_FILE: file },
  });
  assert.equal(run.status, 0, `${executable} exits 0`);
  const text = fs.readFileSync(file, 'latin1');
  fs.unlinkSync(file);
  return { text, out: run.stdout.toString('latin1') };
}

const missingTraced = (names = TABLES) => {
  const missing = names.filter((name) => !fs.existsSync(path.join(TRACED, name)));
  if (!missing.length) return false;
  if (process.env.CI === 'true') assert.fail(`no traced executables in ${TRACED}: ${missing.join(' ')}`);
  return `no traced executables in ${TRACED} (${missing.join(' ')}): build the default preset`;
};

const decode = (field) => (field === '%' ? '' : field.replace(/%([0-9A-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))));

// The rounds of a trace: for each, its strategy and its events as
// { name, line, fields }; the figures of the end line.
function readTrace(text) {
  const rounds = [];
  let prelude = [], total = 0, sent = 0;
  for (const line of text.split('\n').filter(Boolean)) {
    const [name, loc, ...fields] = line.split(' ');
    const event = { name, line: Number(loc.slice(loc.lastIndexOf(':') + 1)), fields };
    if (name === 'end') [total, sent] = fields.map(Number);
    else if (name === 'round') rounds.push({ strategy: fields[1], events: [...prelude] });
    else if (name === 'trace') continue;
    else if (rounds.length) rounds[rounds.length - 1].events.push(event);
    else prelude.push(event);
  }
  if (!rounds.length) rounds.push({ strategy: '', events: prelude });
  return { rounds, total, sent };
}

// The steps of a table round: every event but the declarations and the calls.
const STRUCTURE = new Set(['table', 'label', 'call', 'return', 'answer']);
const tableSteps = (round) => round.events.filter((event) => !STRUCTURE.has(event.name));
const callSteps = (round) => round.events.filter((event) => event.name === 'call' || event.name === 'return');

// The cell a step names, as the view writes it.
function cellName(round, table, i, j) {
  const declared = round.events.find((event) => event.name === 'table' && event.fields[0] === table);
  return declared && declared.fields[1] === '1' ? `${table}[${j}]` : `${table}[${i}][${j}]`;
}

// The last number the program printed on a line of its own end: its answer.
function printedAnswer(out) {
  const lines = out.split('\n').reverse();
  for (const line of lines) {
    const match = /(-?\d+)[ \t]*$/.exec(line);
    if (match) return match[1];
  }
  return null;
}

// ---- Driving the page ----------------------------------------------------------

// Opens the view of `name` on `input`; returns the native trace and output.
async function openView(name, input, { executable, direct = false } = {}) {
  const run = traced(name, input, executable);
  direct = direct || executable !== undefined;
  const throughPage = !direct && fs.existsSync(path.join(SITE, 'bin', 'trace', `${name}.js`));
  await page.goto(`${origin}/?program=${name}&input=${encodeURIComponent(input)}`);
  const button = throughPage && (await page.$('#watch-button'));
  if (button) {
    await page.waitForFunction((text) => document.getElementById('input').value === text, input.replace(/\r\n?/g, '\n'));
    await page.click('#watch-button');
  } else {
    await page.evaluate(async ({ name, subsystem, text, input }) => {
      let box = document.getElementById('watch');
      if (!box) {
        box = document.createElement('div');
        box.id = 'watch';
        document.querySelector('main').append(box);
      }
      box.hidden = false;
      const { openWatch } = await import('./watch.js');
      await openWatch(box, { program: name, subsystem, traceText: text, input });
    }, { name, subsystem: SUBSYSTEM[name] || 'dp_menu', text: run.text, input });
  }
  await page.waitForSelector('#watch #step-count', { state: 'attached', timeout: 120000 });
  await page.waitForFunction(() => document.querySelector('#watch .table-view, #watch .calltree-view'));
  return { ...run, trace: readTrace(run.text), through: button ? 'the page' : 'openWatch' };
}

const state = () => page.evaluate(() => {
  const at = (node) => [Number(node.dataset.row), Number(node.dataset.col)];
  const current = document.querySelector('#watch td.current');
  return {
    index: Number(document.getElementById('step-index').textContent),
    count: Number(document.getElementById('step-count').textContent),
    text: document.getElementById('step-text').textContent,
    current: current ? at(current) : null,
    reads: [...document.querySelectorAll('#watch td.read')].map(at).sort(),
    lit: [...document.querySelectorAll('#watch .current-line')].map((node) => node.dataset.line),
    litText: [...document.querySelectorAll('#watch .current-line')].map((node) => node.textContent).join(''),
    playing: document.getElementById('play').getAttribute('aria-pressed'),
  };
});

// Every step of the view, forward by #step-forward, as state() sees it.
const walk = (count) => page.evaluate(async (count) => {
  const at = (node) => [Number(node.dataset.row), Number(node.dataset.col)];
  const seen = [];
  for (let k = 0; k < count; k += 1) {
    document.getElementById('step-forward').click();
    const current = document.querySelector('#watch td.current');
    seen.push({
      index: Number(document.getElementById('step-index').textContent),
      text: document.getElementById('step-text').textContent,
      current: current ? at(current) : null,
      reads: [...document.querySelectorAll('#watch td.read')].map(at).sort(),
    });
  }
  return seen;
}, count);

async function scrubTo(k) {
  await page.$eval('#slider', (slider, k) => {
    slider.value = String(k);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, k);
}

// The text of every cell: { "i j": text }.
const cellTexts = () => page.$$eval('#watch td[data-row]', (cells) =>
  Object.fromEntries(cells.map((cell) => [`${cell.dataset.row} ${cell.dataset.col}`, cell.textContent])));

// The values a table round leaves in its cells, replayed from the trace.
function replay(round) {
  const values = {};
  for (const event of round.events) {
    if (event.name === 'fill') {
      const table = round.events.find((e) => e.name === 'table' && e.fields[0] === event.fields[0]);
      for (let i = 0; i < Number(table.fields[1]); i += 1)
        for (let j = 0; j < Number(table.fields[2]); j += 1) values[`${i} ${j}`] = decode(event.fields[1]);
    } else if (event.name === 'cell') {
      values[`${event.fields[1]} ${event.fields[2]}`] = decode(event.fields[3]);
    }
  }
  return values;
}

// ---- Tests ---------------------------------------------------------------------

test('each table view steps through its example as the trace says, back and forth, to the end', async (t) => {
  const skip = missingTraced();
  if (skip) return t.skip(skip);
  for (const name of TABLES) {
    await t.test(name, async () => {
      const { trace, out, through } = await openView(name, example(name));
      t.diagnostic(`${name}: opened through ${through}`);
      const round = trace.rounds[trace.rounds.length - 1];
      const expected = tableSteps(round);
      let now = await state();
      assert.equal(now.count, expected.length, 'one step per cell, hit, fill or other event');
      assert.equal(now.index, 0);
      assert.ok(Object.values(await cellTexts()).every((text) => text === ''), 'no cell written before the first step');

      const seen = await walk(expected.length);
      seen.forEach((step, n) => {
        const event = expected[n];
        assert.equal(step.index, n + 1);
        if (event.name === 'cell' || event.name === 'hit') {
          const [table, i, j, value] = event.fields;
          assert.deepEqual(step.current, [Number(i), Number(j)], `step ${n + 1}: the current cell`);
          assert.ok(step.text.startsWith(`${cellName(round, table, i, j)} = `), `step ${n + 1}: ${step.text}`);
          assert.ok(step.text.includes(decode(value)), `step ${n + 1} names the value: ${step.text}`);
          const reads = [];
          for (let f = 5; event.name === 'cell' && f + 1 < event.fields.length; f += 2)
            reads.push([Number(event.fields[f]), Number(event.fields[f + 1])]);
          const unique = [...new Map(reads.map((r) => [r.join(), r])).values()].sort();
          const others = unique.filter(([r, c]) => r !== Number(i) || c !== Number(j));
          assert.deepEqual(step.reads.filter(([r, c]) => r !== Number(i) || c !== Number(j)), others, `step ${n + 1}: the cells read`);
        } else {
          assert.equal(step.current, null, `step ${n + 1} (${event.name}) marks no cell`);
        }
      });
      now = await state();
      assert.ok(now.lit.length > 0, 'the source lights the code of the step');
      assert.doesNotMatch(now.litText, /TRACE/, 'the lit code reads as the exercise does');
      await page.check('#show-trace-points');
      assert.ok((await state()).lit.includes(String(expected[expected.length - 1].line)),
        'with the trace points shown, the line of the step is lit too');
      await page.uncheck('#show-trace-points');

      const values = replay(round);
      assert.deepEqual(await cellTexts(), Object.fromEntries(Object.keys(await cellTexts()).map((key) => [key, values[key] || ''])));
      const answer = await page.$eval('#watch td[data-answer]', (cell) => cell.textContent);
      assert.equal(answer, printedAnswer(out), 'the answer cell holds the printed answer');

      // Back: the last step undone, then the start again with empty cells.
      await page.click('#step-back');
      now = await state();
      assert.equal(now.index, expected.length - 1);
      await scrubTo(0);
      assert.equal((await state()).index, 0);
      assert.ok(Object.values(await cellTexts()).every((text) => text === ''));
      await scrubTo(expected.length);
      assert.deepEqual(Object.entries(await cellTexts()).filter(([key, text]) => text !== (values[key] || '')), []);

      // Play from the start, then pause after the first step. Two steps a
      // second leave a loaded machine seconds to pause before the end, where
      // play stops by itself and a click would start it again.
      assert.ok(expected.length >= 4, 'the example has steps to pause between');
      await scrubTo(0);
      await page.selectOption('#speed', '2');
      await page.click('#play');
      assert.equal((await state()).playing, 'true');
      await page.waitForFunction(() => Number(document.getElementById('step-index').textContent) >= 1);
      await page.click('#play');
      now = await state();
      assert.equal(now.playing, 'false');
      await page.waitForTimeout(100);
      assert.equal((await state()).index, now.index, 'a paused view stays where it is');
    });
  }
});

test('the keyboard plays, pauses and steps', async (t) => {
  const skip = missingTraced(['subsequence_menu']);
  if (skip) return t.skip(skip);
  await openView('subsequence_menu', example('subsequence_menu'));
  await page.focus('#watch .watch');
  for (const [key, index] of [['ArrowRight', 1], ['ArrowRight', 2], ['ArrowRight', 3], ['ArrowLeft', 2]]) {
    await page.keyboard.press(key);
    assert.equal((await state()).index, index, key);
  }
  await page.keyboard.press('End');
  const { count } = await state();
  assert.equal((await state()).index, count);
  await page.keyboard.press('Home');
  assert.equal((await state()).index, 0);
  await page.keyboard.press(' ');
  assert.equal((await state()).playing, 'true');
  await page.keyboard.press(' ');
  assert.equal((await state()).playing, 'false');
  // The controls are buttons and fields with names, in the tab order.
  const unnamed = await page.$$eval('#watch button, #watch input, #watch select', (controls) =>
    controls.filter((c) => !c.getAttribute('aria-label') && !(c.labels && c.labels.length) && !c.textContent.trim()).map((c) => c.id));
  assert.deepEqual(unnamed, []);
});

// The call trees of the small instances, against the calls the trace holds.
const CALL_TREES = [
  ['subsequence_menu', 'ab ca 3'],
  ['edit_distance_menu', 'ab ca 3'],
  ['knapsack_menu', '3\n1 2 3\n6 10 12\n5\n1\n4\n'],
  ['fibonacci_menu', '5 3'],
  ['coin_ways_menu', '2\n1 2\n4\n1\n'],
];

test('a recursion round is its call tree: every call with its arguments, repeats marked, the calls counted', async (t) => {
  const skip = missingTraced(CALL_TREES.map(([name]) => name));
  if (skip) return t.skip(skip);
  for (const [name, input] of CALL_TREES) {
    await t.test(name, async () => {
      const { trace } = await openView(name, input);
      const round = trace.rounds.find((r) => r.strategy === 'recursion');
      assert.equal((await state()).count, callSteps(round).length, 'one step per call and per return');
      await scrubTo(callSteps(round).length);
      const calls = round.events.filter((event) => event.name === 'call');
      const shown = await page.$$eval('#watch ul.calltree [data-call]', (nodes) =>
        nodes.map((node) => [node.dataset.call, node.hasAttribute('data-repeat')]));
      const drawn = await page.$$eval('#watch svg.calltree-svg [data-call]', (nodes) =>
        nodes.map((node) => [node.dataset.call, node.hasAttribute('data-repeat')]));
      const seen = new Set();
      const expected = calls.map((event) => {
        const repeat = seen.has(event.fields[2]);
        seen.add(event.fields[2]);
        return [event.fields[2], repeat];
      });
      // The list holds the calls depth first, which is the order they were
      // made; the drawing makes its nodes in the same order.
      assert.deepEqual(shown, expected);
      assert.deepEqual(drawn, expected, 'the tree is drawn, every call a node');
      assert.match(await page.textContent('#watch .calltree-summary'), new RegExp(`\\b${calls.length} calls\\b`));
      if (name === 'fibonacci_menu') assert.equal(calls.length, 15, 'fib(5): 2·F(6) − 1 calls');
    });
  }
});

test('a menu session shows one view per round, opens on the last, and #round selects another', async (t) => {
  const skip = missingTraced(['knapsack_menu']);
  if (skip) return t.skip(skip);
  const { trace } = await openView('knapsack_menu', example('knapsack_menu'));
  assert.deepEqual(trace.rounds.map((r) => r.strategy), ['recursion', 'tabulation']);
  assert.equal(await page.$eval('#round', (select) => select.options.length), 2);
  assert.equal(await page.inputValue('#round'), '2');
  assert.ok(await page.$('#watch .table-view'));
  await page.selectOption('#round', '1');
  await page.waitForSelector('#watch .calltree-view');
  assert.equal((await state()).count, callSteps(trace.rounds[0]).length);
  await page.selectOption('#round', '2');
  await page.waitForSelector('#watch .table-view');
  assert.equal((await state()).count, tableSteps(trace.rounds[1]).length);
});

test('a run beyond the bound says how many events it had and stays responsive', async (t) => {
  const skip = missingTraced(['subsequence_menu']);
  if (skip) return t.skip(skip);
  const { trace } = await openView('subsequence_menu', 'abcdefghijklmn opqrstuvwxyzAB 3');
  assert.ok(trace.total > trace.sent && trace.sent === 100000, `${trace.total} events, ${trace.sent} sent`);
  const notice = await page.textContent('#watch-notice');
  assert.ok(notice.includes(trace.total.toLocaleString('en')), notice);
  const { count } = await state();
  assert.equal(count, callSteps(trace.rounds[0]).length);
  await scrubTo(count);
  // Beyond the tree's cap of 4,000 calls the view is the indented list.
  assert.equal(await page.$('#watch svg.calltree-svg'), null);
  assert.ok(await page.isVisible('#watch ul.calltree'));
  await page.click('#step-back');
  assert.equal((await state()).index, count - 1);
  await scrubTo(0);
  await page.click('#step-forward');
  assert.equal((await state()).index, 1);
});

test('Predict accepts the right value of the next cell and refuses a wrong one, on every table view', async (t) => {
  const skip = missingTraced();
  if (skip) return t.skip(skip);
  for (const name of TABLES) {
    await t.test(name, async () => {
      const { trace } = await openView(name, example(name));
      const steps = tableSteps(trace.rounds[trace.rounds.length - 1]);
      // A cell written in the middle of the round.
      let k = Math.floor(steps.length / 2);
      while (steps[k].name !== 'cell') k += 1;
      await scrubTo(k);
      await page.check('#predict');
      const [, i, j, value] = steps[k].fields;
      const marked = await page.$$eval('#watch [data-next]', (cells) => cells.map((c) => [c.dataset.row, c.dataset.col, c.textContent]));
      assert.deepEqual(marked, [[i, j, (await cellTexts())[`${i} ${j}`]]], 'the next cell is marked');

      // The learner marks the first cell it reads (where it reads one) as the one they expect.
      const reads = [];
      for (let f = 5; f + 1 < steps[k].fields.length; f += 2) reads.push(`${steps[k].fields[f]} ${steps[k].fields[f + 1]}`);
      const others = [...new Set(reads)].filter((key) => key !== `${i} ${j}`);
      if (others.length) {
        const [r, c] = others[0].split(' ');
        await page.click(`#watch [data-row="${r}"][data-col="${c}"]`);
      }
      await page.fill('#guess', String(Number(decode(value)) + 1));
      await page.click('#guess-submit');
      assert.equal(await page.getAttribute('#guess-result', 'data-correct'), 'false');
      const really = await page.$$eval('#watch .really-read', (cells) => cells.map((c) => `${c.dataset.row} ${c.dataset.col}`).sort());
      assert.deepEqual(really, [...new Set(reads)].sort(), 'the cells it really read are shown');
      if (others.length)
        assert.match(await page.textContent('#guess-result'), new RegExp(`You marked 1 cell, 1 of the ${reads.length} it read`));
      assert.equal((await state()).index, k, 'a wrong guess stays on the step');
      assert.ok((await page.textContent('#guess-result')).includes(cellName(trace.rounds[trace.rounds.length - 1], steps[k].fields[0], i, j)),
        'it shows the step in words');

      await page.fill('#guess', decode(value));
      await page.press('#guess', 'Enter');
      assert.equal(await page.getAttribute('#guess-result', 'data-correct'), 'true');
      assert.equal((await state()).index, k + 1, 'a right guess moves on');
      assert.equal((await cellTexts())[`${i} ${j}`], decode(value));
      await page.uncheck('#predict');
    });
  }
});

test('the view fits a phone screen: no sideways scroll of the page', async (t) => {
  const skip = missingTraced(['knapsack_menu']);
  if (skip) return t.skip(skip);
  await page.setViewportSize({ width: 390, height: 800 });
  try {
    await openView('knapsack_menu', example('knapsack_menu'));
    await scrubTo(10);
    const [scroll, client] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(scroll <= client, `page ${scroll} px wide in ${client}`);
  } finally {
    await page.setViewportSize({ width: 1000, height: 900 });
  }
});

test('a planted fault shows in the view: the table is what the code computed', async (t) => {
  if (!fs.existsSync(FAULTY)) {
    if (process.env.CI === 'true') assert.fail(`no ${FAULTY}`);
    return t.skip(`no ${FAULTY}: build the default preset`);
  }
  const skip = missingTraced(['subsequence_menu']);
  if (skip) return t.skip(skip);
  const input = example('subsequence_menu');
  const sound = traced('subsequence_menu', input);
  const { trace, out } = await openView('subsequence_menu', input, { executable: FAULTY });
  const round = trace.rounds[0];
  await scrubTo(tableSteps(round).length);
  const cells = await cellTexts();
  const faulty = replay(round), right = replay(readTrace(sound.text).rounds[0]);
  const changed = Object.keys(right).filter((key) => right[key] !== faulty[key]);
  assert.ok(changed.length > 0, 'the fault changes cells of the table');
  for (const key of changed) assert.equal(cells[key], faulty[key], `cell ${key} shows the value the faulty code wrote`);
  assert.notEqual(printedAnswer(out), printedAnswer(sound.out));
  assert.equal(await page.$eval('#watch td[data-answer]', (cell) => cell.textContent), printedAnswer(out));
  // The first match step in words: its value is the faulty one, read + 2.
  const match = tableSteps(round).findIndex((event) => event.fields[4] === 'match');
  await scrubTo(match + 1);
  const [, i, j, value] = tableSteps(round)[match].fields;
  assert.equal(value, String(Number(right[`${Number(i) - 1} ${Number(j) - 1}`]) + 2));
  assert.ok((await state()).text.includes(`T[${i}][${j}] = ${value} by match`), (await state()).text);
});

test('a memoization round shows the cells it computed, those it never needed, and its hits', async (t) => {
  const skip = missingTraced(['subsequence_menu', 'knapsack_menu']);
  if (skip) return t.skip(skip);
  for (const [name, input] of [['subsequence_menu', 'abcde ace 1'], ['knapsack_menu', '3\n10 20 30\n60 100 120\n50\n2\n4\n']]) {
    await t.test(name, async () => {
      const { trace } = await openView(name, input);
      const round = trace.rounds[trace.rounds.length - 1];
      assert.equal(round.strategy, 'memoization');
      const steps = tableSteps(round);
      await scrubTo(steps.length);
      const hits = {};
      for (const event of steps.filter((e) => e.name === 'hit')) {
        const key = `${event.fields[1]} ${event.fields[2]}`;
        hits[key] = (hits[key] || 0) + 1;
      }
      assert.ok(Object.keys(hits).length > 0, 'the instance has memo hits');
      const shown = await page.$$eval('#watch td[data-hits]', (cells) =>
        Object.fromEntries(cells.map((c) => [`${c.dataset.row} ${c.dataset.col}`, Number(c.dataset.hits)])));
      assert.deepEqual(shown, hits);
      const written = new Set(steps.filter((e) => e.name === 'cell').map((e) => `${e.fields[1]} ${e.fields[2]}`));
      const cells = await page.$$eval('#watch td[data-row]', (nodes) =>
        nodes.map((c) => [`${c.dataset.row} ${c.dataset.col}`, c.classList.contains('unneeded'), c.textContent]));
      for (const [key, unneeded, text] of cells) {
        assert.equal(unneeded, !written.has(key), `cell ${key}: never needed exactly when never written`);
        if (unneeded) assert.equal(text, '');
      }
      const summary = await page.textContent('#watch .table-summary');
      assert.ok(summary.includes(`${written.size} of ${cells.length} cells written`), summary);
      assert.ok(summary.includes(`${steps.filter((e) => e.name === 'hit').length} memo hit`), summary);
      assert.ok(summary.includes(`${cells.length - written.size} never needed`), summary);
      // One step back: no cell is marked never needed before the round's end.
      await page.click('#step-back');
      assert.equal(await page.$$eval('#watch td.unneeded', (nodes) => nodes.length), 0);
    });
  }
});

// Small random instances of each table program, from a fixed seed: words of
// up to 7 letters over a 3-letter alphabet, up to 5 items or coins, up to 12
// stones; the menus choose memoization or tabulation.
function randomInstances(seed, each) {
  let state = seed >>> 0;
  const next = () => {  // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let x = state;
    x = Math.imul(x ^ (x >>> 15), x | 1);
    x ^= x + Math.imul(x ^ (x >>> 7), x | 61);
    return ((x ^ (x >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const word = () => Array.from({ length: int(1, 7) }, () => 'abc'[int(0, 2)]).join('');
  const list = (n, low, high) => Array.from({ length: n }, () => int(low, high)).join(' ');
  const make = {
    subsequence_menu: () => {
      const [x, y] = [word(), word()];
      return x === y ? `${x} ${y}a ${int(1, 2)}\n` : `${x} ${y} ${int(1, 2)}\n`;
    },
    edit_distance_menu: () => `${word()} ${word()} ${int(1, 2)}\n`,
    knapsack_menu: () => {
      const n = int(1, 5);
      return `${n}\n${list(n, 1, 6)}\n${list(n, 1, 20)}\n${int(0, 12)}\n${int(2, 3)}\n9\n`;
    },
    fibonacci_menu: () => `${int(0, 20)} ${int(1, 2)}\n`,
    coin_ways_menu: () => {
      const n = int(1, 4);
      return `${n}\n${list(n, 1, 6)}\n${int(0, 15)}\n2\n`;
    },
    min_coins: () => {
      const n = int(1, 3);
      return `${n}\n1 ${list(n - 1, 2, 7)}\n${int(0, 12)}\n`.replace(' \n', '\n');
    },
    frog_hops: () => {
      const n = int(1, 12);
      return `${n}\n${list(n, 0, 60)}\n`;
    },
  };
  return TABLES.flatMap((name) => Array.from({ length: each }, () => [name, make[name]()]));
}

test('each table view ends on the table its program wrote, on random instances', async (t) => {
  const skip = missingTraced();
  if (skip) return t.skip(skip);
  for (const [name, input] of randomInstances(19, 3)) {
    await t.test(`${name} ${JSON.stringify(input)}`, async () => {
      const { trace, out } = await openView(name, input);
      const round = trace.rounds[trace.rounds.length - 1];
      const steps = tableSteps(round);
      assert.equal((await state()).count, steps.length);
      await scrubTo(steps.length);
      const values = replay(round);
      const cells = await cellTexts();
      assert.deepEqual(Object.entries(cells).filter(([key, text]) => text !== (values[key] || '')), [],
                       'every cell holds what the trace last wrote there');
      const answer = await page.$eval('#watch td[data-answer]', (cell) => cell.textContent);
      assert.equal(answer, printedAnswer(out), 'the answer cell holds the printed answer');
    });
  }
});

test('no view raised an error in the page', () => {
  assert.deepEqual(pageErrors, []);
});
