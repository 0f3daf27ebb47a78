// Browser tests of the source pane beside a traced run (the code as the
// exercise reads it, the lines of each step lit) and of the call tree drawn as
// a tree, through the practice page, in the chromium on PATH.
//
//   node --test web/test/source_tree.test.js     (after the default and wasm builds)
//
// Each run is opened as a learner opens it (the program, its input, "Watch it
// work"); the steps are found in the trace the native traced executable
// (NATIVE_BIN_DIR/trace/<deliverable>) writes on the same input, and the pane
// is held against the site's own copy of the source file.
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
const example = (name) => fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`), 'latin1');
const PROGRAMS = fs.readdirSync(path.join(SITE, 'bin', 'trace')).filter((file) => file.endsWith('.js'))
  .map((file) => file.slice(0, -3)).sort();

let server, browser, page, origin;
const pageErrors = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'source_view.js')), `no source_view.js in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (error) => pageErrors.push(error.message));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const missingTraced = (names) => {
  const missing = names.filter((name) => !fs.existsSync(path.join(TRACED, name)));
  if (!missing.length) return false;
  if (process.env.CI === 'true') assert.fail(`no traced executables in ${TRACED}: ${missing.join(' ')}`);
  return `no traced executables in ${TRACED} (${missing.join(' ')}): build the default preset`;
};

// The events of the last round of the native trace, as { name, file, line, fields }.
function lastRound(name, input) {
  const file = path.join(os.tmpdir(), `source-tree-test-${process.pid}-${name}.trace`);
  const run = spawnSync(path.join(TRACED, name), [], { input, timeout: 120000, env: { ...process.env, EXERCISE_TRACE_FILE: file } });
  assert.equal(run.status, 0, `${name} exits 0`);
  const text = fs.readFileSync(file, 'latin1');
  fs.unlinkSync(file);
  let events = [];
  for (const line of text.split('\n').filter(Boolean)) {
    const [event, loc, ...fields] = line.split(' ');
    const colon = loc.lastIndexOf(':');
    if (event === 'round') events = [];
    else events.push({ name: event, file: loc.slice(0, colon), line: Number(loc.slice(colon + 1)), fields });
  }
  return events;
}
// The steps of a table round and of a call tree, as the views count them.
const STRUCTURE = new Set(['trace', 'end', 'table', 'label', 'call', 'return', 'answer']);
const tableSteps = (events) => events.filter((event) => !STRUCTURE.has(event.name));
const callSteps = (events) => events.filter((event) => event.name === 'call' || event.name === 'return');

async function open(name, input) {
  await page.goto(`${origin}/?program=${name}&input=${encodeURIComponent(input)}`);
  await page.waitForFunction((text) => document.getElementById('input').value === text, input.replace(/\r\n?/g, '\n'));
  await page.click('#watch-button');
  await page.waitForSelector('#watch #step-count', { state: 'attached', timeout: 120000 });
  await page.waitForFunction(() => document.querySelector('#watch .watch-view > :not(.watch-loading)'));
}

async function goTo(k) {
  await page.$eval('#slider', (slider, k) => {
    slider.value = String(k);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, k);
}

// What the source pane shows: its file, its shown lines as [number, text], the lit ones.
const pane = () => page.evaluate(async () => {
  const pre = document.querySelector('#watch .watch-source pre');
  // The file is fetched when a step first names it (aria-busy meanwhile): wait for its lines.
  for (let n = 0; n < 400 && (!pre.children.length || pre.hasAttribute('aria-busy')); n += 1)
    await new Promise((done) => setTimeout(done, 25));
  const visible = [...pre.children].filter((node) => node.offsetParent !== null);
  return {
    file: document.querySelector('#watch .watch-source-title').textContent,
    shown: visible.map((node) => [Number(node.dataset.line), node.textContent.replace(/\n$/, '')]),
    text: pre.innerText,
    lit: visible.filter((node) => node.classList.contains('current-line')).map((node) => node.textContent.trim()),
    scroll: pre.scrollWidth - pre.clientWidth,
  };
});

// The pane against the file: every line whose text holds no trace point is
// shown as it is under its own number; a line that holds one is folded or
// shown without it; no trace point's text is left. With #show-trace-points,
// the whole file as it is.
async function checkPane(name, where) {
  const shown = await pane();
  assert.ok(shown.file, `${name} ${where}: the pane names its file`);
  const lines = fs.readFileSync(path.join(SITE, 'source', shown.file), 'utf8').replace(/\n$/, '').split('\n');
  assert.doesNotMatch(shown.text, /TRACE|trace\.h/, `${name} ${where}: no trace point in ${shown.file}`);
  const numbers = new Set(shown.shown.map(([n]) => n));
  for (const [n, text] of shown.shown)
    if (!/TRACE/.test(lines[n - 1])) assert.equal(text, lines[n - 1], `${shown.file}:${n} as in the file`);
  lines.forEach((line, k) => {
    if (!numbers.has(k + 1)) assert.match(`${line} ${lines[k - 1] || ''}`, /TRACE|trace\.h/, `${shown.file}:${k + 1} is folded only as a trace point`);
  });
  assert.ok(shown.shown.length < lines.length, `${shown.file}: lines are folded`);
  assert.equal(shown.scroll, 0, `${shown.file}: no sideways scroll`);
  await page.check('#show-trace-points');
  const raw = await pane();
  assert.deepEqual(raw.shown, lines.map((line, k) => [k + 1, line]), `${shown.file} as it is, with #show-trace-points`);
  assert.equal(raw.scroll, 0);
  await page.uncheck('#show-trace-points');
  assert.deepEqual((await pane()).shown, shown.shown, 'unchecked, folded again');
}

test('every program\'s source pane reads as the exercise does: no trace point while #show-trace-points is off', async (t) => {
  const skip = missingTraced(PROGRAMS);
  if (skip) return t.skip(skip);
  assert.ok(PROGRAMS.length >= 22, `${PROGRAMS.length} traced programs in the site`);
  for (const name of PROGRAMS) {
    await t.test(name, async () => {
      await open(name, example(name));
      const count = Number(await page.textContent('#step-count'));
      assert.ok(count > 0, `${name}: its example has steps`);
      await goTo(1);
      await checkPane(name, 'at the first step');
      await goTo(count);
      await checkPane(name, 'at the last step');
    });
  }
});

// For each table program, at a step of a kind, the code the lit lines must hold
// (the statement that computed the step) and code they must not.
const cell = (how) => (event) => event.name === 'cell' && event.fields[4] === how;
const hit = (event) => event.name === 'hit';
const LIT = [
  ['subsequence_menu', 'abcbdab bdcaba 2', 'a max cell of the tabulation', cell('max'),
    ['row[j] = x == Y[j - 1] ? above[j - 1] + 1 : maxi(above[j], row[j - 1]);'], ['for (int j = 1']],
  ['subsequence_menu', 'abcbdab bdcaba 2', 'a match cell of the tabulation', cell('match'), ['row[j] = x == Y[j - 1]'], []],
  ['subsequence_menu', 'abcbdab bdcaba 2', 'a base cell', cell('base'), ['T[i * width] = 0;'], ['T[j] = 0;']],
  ['subsequence_menu', 'abcbdab bdcaba 1', 'a max cell of the memoization', cell('max'),
    ['int left = memlcs(X, Y, i, j - 1);', 'memo[i][j] = maxi(memlcs(X, Y, i - 1, j), left);'], ['memo[i][j] = 0;', 'return']],
  ['subsequence_menu', 'abcbdab bdcaba 1', 'a memo hit', hit, ['if (memo[i][j] != -1) {'], ['memo[i][j] = 0;']],
  ['edit_distance_menu', 'horse ros 2', 'a min cell of the tabulation', cell('min'),
    ['row[j] = x == Y[j - 1] ? above[j - 1] : 1 + mini(row[j - 1], above[j], above[j - 1]);'], []],
  ['edit_distance_menu', 'horse ros 1', 'a min cell of the memoization', cell('min'),
    ['const int replace = memeD(X, Y, i - 1, j - 1);', 'memo[i][j] = 1 + mini(insert, remove, replace);'], ['return']],
  ['edit_distance_menu', 'horse ros 1', 'a match cell of the memoization', cell('match'), ['memo[i][j] = memeD(X, Y, i - 1, j - 1);'], ['mini']],
  ['knapsack_menu', '3\n10 20 30\n60 100 120\n50\n3\n9\n', 'a max cell of the tabulation', cell('max'),
    ['row[c] = above[c];', 'const int with = guard::checked_add(v, above[c - w], "the total value");', 'if (with > row[c]) row[c] = with;'], []],
  ['knapsack_menu', '3\n10 20 30\n60 100 120\n50\n2\n9\n', 'a max cell of the memoization', cell('max'),
    ['best = mem_kp(wt, val, W, n - 1);', 'if (with > best) best = with;'], ['cell = best;']],
  ['knapsack_menu', '3\n10 20 30\n60 100 120\n50\n2\n9\n', 'a base cell of the memoization', cell('base'), ['best = 0;'], ['int best = 0;']],
  ['coin_ways_menu', '3\n1 2 5\n5\n2\n', 'a sum cell', cell('sum'),
    ['if (c[j - 1] <= a) left = guard::add_counts(left, T[(a - c[j - 1]) * width + j]);', 'row[j] = left;'], []],
  ['coin_ways_menu', '3\n1 2 5\n5\n2\n', 'a base cell of row 0', cell('base'), ['T[j] = 1;'], ['T[a * width] = 0;']],
  ['fibonacci_menu', '6 2', 'a sum cell of the tabulation', cell('sum'), ['T[i] = T[i - 1] + T[i - 2];'], []],
  ['fibonacci_menu', '6 1', 'a sum cell of the memoization', cell('sum'), ['mem[k] = memfib(k - 1) + memfib(k - 2);'], ['return']],
  ['min_coins', example('min_coins'), 'a min cell', cell('min'),
    ['const int candidate = table[k - static_cast<std::size_t>(c)] + 1;', 'if (candidate < table[k]) table[k] = candidate;'], ['afterif']],
  ['frog_hops', example('frog_hops'), 'a min cell', cell('min'),
    ['const long long two_stones', 'cost[s] = stored_cost(std::min(two_stones, one_stone), s);'], []],
  ['frog_hops', example('frog_hops'), 'the first hop', cell('hop'), ['cost[2] = stored_cost(move_cost(height[0], height[1]), 2);'], ['cost[1] = 0;']],
];
// The same for the call trees: a call lights its function's head, a return the code that computed its value.
const CALLS = [
  ['fibonacci_menu', '5 3', 'the first call', (event) => event.name === 'call', ['int recfib(int k) {'], []],
  ['fibonacci_menu', '5 3', 'the return of a call that recurses', (event) => event.name === 'return' && event.fields[2] === '5',
    ['return recfib(k - 1) + recfib(k - 2);'], ['k == 0']],
  ['edit_distance_menu', 'ab ca 3', 'the return of the first call', (event, k, all) => k === all.length - 1,
    ['const int replace = receD(X, Y, i - 1, j - 1);', 'return 1 + mini(insert, remove, replace);'], ['if (i == 0)']],
  ['knapsack_menu', '3\n1 2 3\n6 10 12\n5\n1\n4\n', 'the return of the first call', (event, k, all) => k === all.length - 1,
    ['const int with = guard::checked_add(val[n - 1], rec_kp(wt, val, rest, n - 1), "the total value");', 'return with > without ? with : without;'], []],
];

test('a step lights the code that computed it, as a table per program names it', async (t) => {
  const skip = missingTraced([...new Set(LIT.concat(CALLS).map(([name]) => name))]);
  if (skip) return t.skip(skip);
  for (const [rows, stepsOf] of [[LIT, tableSteps], [CALLS, callSteps]]) {
    for (const [name, input, what, pick, present, absent] of rows) {
      await t.test(`${name}: ${what}`, async () => {
        const steps = stepsOf(lastRound(name, input));
        const k = steps.findIndex((event, n, all) => pick(event, n, all));
        assert.ok(k >= 0, `${name} ${JSON.stringify(input)} has ${what}`);
        await open(name, input);
        assert.equal(Number(await page.textContent('#step-count')), steps.length);
        await goTo(k + 1);
        const { lit } = await pane();
        const text = lit.join('\n');
        for (const code of present) assert.ok(text.includes(code), `lit: ${JSON.stringify(lit)}; expected ${code}`);
        for (const code of absent) assert.ok(!text.includes(code), `lit: ${JSON.stringify(lit)}; not expected ${code}`);
        assert.doesNotMatch(text, /TRACE/);
        // With the trace points shown, the step's own trace point is lit as well.
        await page.check('#show-trace-points');
        const raw = (await pane()).lit.join('\n');
        assert.match(raw, /TRACE/, `lit with the trace points: ${raw}`);
        for (const code of present.filter((line) => !/return/.test(line))) assert.ok(raw.includes(code));
      });
    }
  }
});

// The drawn tree: its nodes as { node, parent, call, repeat, hit, value, current }.
const treeNodes = () => page.$$eval('#watch svg.calltree-svg .tree-node', (nodes) => nodes
  .filter((node) => node.style.display !== 'none')
  .map((node) => ({
    node: Number(node.dataset.node), parent: Number(node.dataset.parent), call: node.dataset.call,
    repeat: node.hasAttribute('data-repeat'), hit: node.hasAttribute('data-hit'),
    value: node.querySelector('.tree-value').textContent, current: node.classList.contains('current'),
  })));

test('plain recursion is drawn as a tree: Fibonacci on 5 has 15 calls, 9 of them repeats', async (t) => {
  const skip = missingTraced(['fibonacci_menu']);
  if (skip) return t.skip(skip);
  const steps = callSteps(lastRound('fibonacci_menu', '5 3'));
  await open('fibonacci_menu', '5 3');
  assert.equal(await page.isVisible('#view-tree'), false, 'a plain recursion has no table to switch to');
  assert.equal(await page.getAttribute('#watch svg.calltree-svg', 'aria-hidden'), 'true');
  assert.deepEqual(await treeNodes(), [], 'no call drawn before the first step');
  await goTo(steps.length);
  const nodes = await treeNodes();
  assert.equal(nodes.length, 15);
  assert.equal(nodes.filter((node) => node.repeat).length, 9);
  const calls = steps.filter((event) => event.name === 'call');
  assert.deepEqual(nodes.map((node) => node.call).sort(), calls.map((event) => event.fields[2]).sort());
  // Each call's parent is the call open when it was made, and its value what it returned.
  const stack = [], parents = [], values = [];
  for (const event of steps) {
    if (event.name === 'call') { parents.push(stack.length ? stack[stack.length - 1] : -1); stack.push(parents.length - 1); }
    else values[stack.pop()] = event.fields[2];
  }
  for (const node of nodes) {
    assert.equal(node.parent, parents[node.node], `call ${node.node}: its caller`);
    assert.equal(node.value, `→ ${values[node.node]}`, `call ${node.node}: its result`);
  }
  assert.deepEqual(nodes.filter((node) => node.current).map((node) => node.node), [0], 'the last step is the first call\'s return');
  // The list for screen readers holds the same calls.
  assert.equal(await page.$$eval('#watch ul.calltree [data-call]', (items) => items.length), 15);
  // Back to the middle: the calls not yet made are gone, a call not yet returned has no result.
  const middle = steps.findIndex((event) => event.name === 'call' && event.fields[2] === '2') + 1;
  await goTo(middle);
  const before = await treeNodes();
  assert.equal(before.length, steps.slice(0, middle).filter((event) => event.name === 'call').length);
  const current = before.filter((node) => node.current);
  assert.equal(current.length, 1);
  assert.equal(current[0].call, '2');
  assert.equal(current[0].value, '', 'the current call has not returned yet');
});

test('a tree at its cap draws the part in view, the current call always, the rest as the box scrolls', async (t) => {
  const skip = missingTraced(['coin_ways_menu']);
  if (skip) return t.skip(skip);
  const input = '3\n1 2 3\n38\n1\n';
  const steps = callSteps(lastRound('coin_ways_menu', input));
  const calls = steps.filter((event) => event.name === 'call').length;
  assert.ok(calls > 3000 && calls <= 4000, `${calls} calls, below the cap`);
  await open('coin_ways_menu', input);
  assert.equal(await page.getAttribute('#watch svg.calltree-svg', 'data-calls'), String(calls));
  // The middle call of the run, far from the root.
  const k = Math.floor(steps.length / 2);
  await goTo(k);
  const drawn = await treeNodes();
  assert.ok(drawn.length > 0 && drawn.length < calls, `${drawn.length} of ${calls} nodes drawn`);
  assert.equal(drawn.filter((node) => node.current).length, 1, 'the current call is drawn and lit');
  assert.equal(await page.$$eval('#watch ul.calltree li:not([hidden])', (items) => items.length),
    steps.slice(0, k).filter((event) => event.name === 'call').length, 'the list holds every call made');
  // Scrolled back to the first calls, the box draws them.
  const before = new Set(drawn.map((node) => node.node));
  const [left, width] = await page.$eval('#watch .calltree-box', (box) => [box.scrollLeft, box.clientWidth]);
  assert.ok(left > 3 * width, `the current call stands ${left} px into the tree, the box ${width} px wide`);
  await page.$eval('#watch .calltree-box', (box) => { box.scrollLeft = 0; });
  await page.waitForFunction((seen) => [...document.querySelectorAll('#watch .tree-node')].some((node) => !seen.includes(Number(node.dataset.node))),
    [...before]);
});

test('memoization switches between its table and its call tree (#view-tree), hits drawn as leaves', async (t) => {
  const skip = missingTraced(['fibonacci_menu']);
  if (skip) return t.skip(skip);
  const events = lastRound('fibonacci_menu', '5 1');
  const table = tableSteps(events), calls = callSteps(events);
  await open('fibonacci_menu', '5 1');
  assert.ok(await page.$('#watch .table-view'), 'the table first');
  assert.equal(await page.isVisible('#view-tree'), true);
  // At the first hit of the table, switch: the tree stands at the same moment.
  const firstHit = table.findIndex((event) => event.name === 'hit');
  await goTo(firstHit + 1);
  await page.check('#view-tree');
  await page.waitForSelector('#watch svg.calltree-svg');
  assert.equal(Number(await page.textContent('#step-count')), calls.length);
  const hitCall = events.slice(0, events.indexOf(table[firstHit])).filter((event) => event.name === 'call').length;
  const atHit = await treeNodes();
  assert.deepEqual(atHit.filter((node) => node.current).map((node) => [node.node, node.hit]), [[hitCall - 1, true]],
    'the current call is the one the hit answered');
  await goTo(calls.length);
  const nodes = await treeNodes();
  const hits = events.filter((event) => event.name === 'hit').length;
  assert.equal(nodes.length, calls.filter((event) => event.name === 'call').length);
  assert.equal(nodes.filter((node) => node.hit).length, hits);
  assert.ok(hits > 0);
  const parents = new Set(nodes.map((node) => node.parent));
  for (const node of nodes.filter((n) => n.hit)) assert.ok(!parents.has(node.node), `hit ${node.call} is a leaf`);
  assert.equal(await page.$$eval('#watch ul.calltree [data-hit]', (items) => items.length), hits);
  // And back to the table, at the same moment.
  await goTo(1);
  await page.uncheck('#view-tree');
  await page.waitForSelector('#watch .table-view');
  assert.equal(Number(await page.textContent('#step-index')), 0, 'the first call comes before the first cell');
});

test('no page error', () => {
  assert.deepEqual(pageErrors, []);
});
