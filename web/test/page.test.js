// Browser tests of the practice page, in the chromium on PATH, driven by
// playwright-core, against web/serve.js on a free loopback port.
//
//   node --test web/test/          (after the wasm preset's build)
//
// SITE_DIR (default build-wasm/site) is the site under test. Its outputs are
// held against two references: the same module run by Node (node bin/<name>.js,
// which must give the same bytes as the page: the page adds nothing and loses
// nothing), and the native build in NATIVE_BIN_DIR (default build/bin), which
// the wasm build must match byte for byte except where the dialogue leaves a
// figure open (the capacity line of string_ops).
'use strict';

const assert = require('node:assert/strict');
const { spawnSync, execFile } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');
const { CASES: DEEPEST, servedDepth } = require('./deepest_recursion.js');

const ROOT = path.resolve(__dirname, '..', '..');
const SITE = path.resolve(process.env.SITE_DIR || path.join(ROOT, 'build-wasm', 'site'));
const NATIVE = path.resolve(process.env.NATIVE_BIN_DIR || path.join(ROOT, 'build', 'bin'));
const { CHROMIUM } = require('./browser.js');
const PROGRAMS = fs.readdirSync(path.join(ROOT, 'examples')).map((file) => path.basename(file, '.txt')).sort();

let server, browser, page, origin;
const requests = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'index.html')), `no site in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  // Run as root (CI containers), chromium needs its sandbox off.
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage();
  page.on('request', (request) => requests.push(request.url()));
  page.on('worker', (worker) => worker.on('console', () => {}));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// ---- References -------------------------------------------------------------

function runNode(name, input) {
  const run = spawnSync(process.execPath, [path.join(SITE, 'bin', `${name}.js`)], { input, timeout: 60000 });
  return { out: run.stdout.toString('latin1'), status: run.status };
}

function runNative(name, input) {
  const program = path.join(NATIVE, name);
  if (!fs.existsSync(program)) return null;
  const run = spawnSync(program, [], { input, timeout: 60000 });
  return { out: run.stdout.toString('latin1'), status: run.status };
}

// The native program's session as a terminal shows it, its input typed one
// line at a time whenever it waits (tests/support/terminal_session.py).
function terminalSession(name, input) {
  return new Promise((resolve, reject) => {
    const child = execFile('python3', [path.join(ROOT, 'tests', 'support', 'terminal_session.py'), path.join(NATIVE, name)],
                           { encoding: 'latin1', maxBuffer: 1 << 26, timeout: 120000 },
                           (error, stdout, stderr) => (error ? reject(new Error(`${name}: ${stderr || error.message}`)) : resolve(stdout)));
    child.stdin.end(input);
  });
}

// The wasm build against the native one, byte for byte but for the open figure.
function assertLikeNative(name, out, native) {
  if (name === 'string_ops') {
    const [mine, theirs] = [out.split('\n'), native.split('\n')];
    assert.match(mine[2], /^\d+$/, 'line 3 of string_ops is the capacity');
    mine[2] = theirs[2];
    assert.equal(mine.join('\n'), theirs.join('\n'));
  } else {
    assert.equal(out, native);
  }
}

const needNative = () => {
  if (fs.existsSync(NATIVE)) return false;
  if (process.env.CI === 'true') assert.fail(`no native build in ${NATIVE}`);
  return `no native build in ${NATIVE}: build the default preset to compare with it`;
};

// ---- Driving the page ---------------------------------------------------------

const latin1 = (text) => Buffer.from(text, 'utf8').toString('latin1');

async function open(name) {
  await page.goto(`${origin}/?program=${name}`);
  const example = fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`), 'utf8');
  await page.waitForFunction((text) => document.getElementById('input').value === text, example);
}

async function setInput(text) {
  await page.fill('#input', text);
}

// Clicks Run and waits for the run's end; returns what the page shows.
async function run(limitMs = 60000) {
  await page.click('#run');
  await page.waitForFunction(() => /^(exit \d+|stopped)$/.test(document.getElementById('status').textContent),
                             null, { timeout: limitMs });
  return shown();
}

async function shown() {
  return page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    output: document.getElementById('output').textContent,
    console: document.getElementById('console').textContent,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
}

// ---- Tests --------------------------------------------------------------------

test('every program runs its example through the page with the exact output, and its console is the terminal session', async (t) => {
  const skip = needNative();
  const example = (name) => fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`));
  // The native sessions take a while each (the driver waits for each read): all at once, beside the page's runs.
  const sessions = new Map(skip ? [] : PROGRAMS.map((name) => [name, terminalSession(name, example(name))]));
  for (const promise of sessions.values()) promise.catch(() => {});
  let firstResultMs = 0;
  for (const name of PROGRAMS) {
    await t.test(name, async () => {
      const input = example(name);
      const opened = Date.now();
      await open(name);
      const result = await run();
      if (!firstResultMs) firstResultMs = Date.now() - opened;
      const node = runNode(name, input);
      assert.equal(result.status, 'exit 0');
      assert.equal(node.status, 0);
      assert.equal(latin1(result.output), node.out, 'the page shows what Node prints');
      if (skip) return;
      assertLikeNative(name, node.out, runNative(name, input).out);
      assertLikeNative(name, latin1(result.console), await sessions.get(name));
    });
  }
  t.diagnostic(`first result ${firstResultMs} ms after opening the page`);
  if (skip) t.diagnostic(skip);
});

test('bytes beyond ASCII and outputs without a final line end come out exact', async (t) => {
  const skip = needNative();
  const cases = [
    // UTF-8 of é, ÿ, € and an emoji: bytes from 0x80 to 0xff, shared across the two words.
    ['char_overlap', 'é€ÿ😀a ÿé€😀\n'],
    ['char_overlap', 'ÀÁÂÃÄÅÆÇ ÇÆÅÄÃÂÁÀ\n'],
    ['min_coins', fs.readFileSync(path.join(ROOT, 'examples', 'min_coins.txt'), 'utf8')],
    ['vote_tally', fs.readFileSync(path.join(ROOT, 'examples', 'vote_tally.txt'), 'utf8')],
  ];
  for (const [name, input] of cases) {
    await open(name);
    await setInput(input);
    const result = await run();
    const node = runNode(name, Buffer.from(input, 'utf8'));
    assert.equal(result.status, 'exit 0', name);
    assert.equal(latin1(result.output), node.out, name);
    if (!skip) assert.equal(node.out, runNative(name, Buffer.from(input, 'utf8')).out, name);
  }
  for (const name of ['min_coins', 'vote_tally']) {
    await open(name);
    const { output } = await run();
    assert.ok(output.length > 0 && !output.endsWith('\n'), `${name} ends without a line end`);
  }
});

test('Stop ends a long recursion at once, keeps what it wrote, and the next run works', async (t) => {
  await open('fibonacci_menu');
  await setInput('46 3');  // the plain recursion on 46: billions of calls
  await page.click('#run');
  await page.waitForFunction(() => document.getElementById('output').textContent.includes('otherwise Recursion'));
  await page.waitForTimeout(300);
  assert.equal((await shown()).status, 'running');
  const pressed = Date.now();
  await page.click('#stop');
  await page.waitForFunction(() => document.getElementById('status').textContent === 'stopped', null, { timeout: 5000 });
  const stoppedAfter = Date.now() - pressed;
  const result = await shown();
  assert.ok(stoppedAfter < 5000, `stopped after ${stoppedAfter} ms`);
  t.diagnostic(`the page showed the stop ${stoppedAfter} ms after the click`);
  assert.match(result.output, /^Enter the value for n\n.*otherwise Recursion\n$/s);
  assert.match(result.notice, /^Stopped\./);

  await page.selectOption('#program', 'quirky_add');
  await page.waitForFunction(() => document.getElementById('input').value.trim() !== '46 3');
  const next = await run();
  assert.equal(next.status, 'exit 0');
  assert.equal(latin1(next.output), runNode('quirky_add', fs.readFileSync(path.join(ROOT, 'examples', 'quirky_add.txt'))).out);
});

test('the time limit stops a run and says so outside the output', async () => {
  await open('edit_distance_menu');
  await setInput('abcdefghijklmnopqrstuvwxyzabcdef zyxwvutsrqponmlkjihgfedcbazyxw 3');
  await page.fill('#limit', '1');
  const started = Date.now();
  const result = await run(20000);
  assert.equal(result.status, 'stopped');
  assert.ok(Date.now() - started < 10000);
  assert.match(result.notice, /time limit of 1\.00 s/);
  assert.ok(result.output.startsWith('Enter 2 strings: \n'), 'what was written before the stop stays');
  assert.ok(!result.output.includes('Stopped'), 'the stop is not part of the output');
  await page.fill('#limit', '10');
});

test('a refused input shows the refusal line', async () => {
  const cases = [
    ['fibonacci_menu', '47 1', /\nRefused: [^\n]+47\n$/],
    ['breadth_walk', '-3 0', /\nRefused: the vertex count cannot be negative; it is -3\n$/],
    // Refused from inside the computation: the program ends through exit().
    ['job_deadlines', '1\n2\n1 2000000000\n2 2000000000\n', /\nRefused: the total profit 4000000000 leaves the int range\n$/],
  ];
  for (const [name, input, refusal] of cases) {
    await open(name);
    await setInput(input);
    const result = await run();
    assert.equal(result.status, 'exit 0');
    assert.match(result.output, refusal);
    assert.equal(latin1(result.output), runNode(name, input).out);
  }
});

test('the whitespace switch marks tabs, trailing spaces and line ends, and off gives the exact text back', async () => {
  await open('tie_ranks');
  await setInput('3 10 20 10');
  const plain = (await run()).output;
  assert.equal(plain, '1.5\t3\t1.5\t\nw: 2\tf1: 2\tf2: 2\n');
  await page.check('#visible-whitespace');
  const marked = await page.textContent('#output');
  assert.equal(marked, '1.5→\t3→\t1.5→\t↵\nw: 2→\tf1: 2→\tf2: 2↵\n');
  await open('breadth_walk');  // a fresh page: the switch starts off
  await run();
  await page.check('#visible-whitespace');
  assert.match(await page.textContent('#output'), /Enter from and to edges↵\n↵\nThe contents of graph↵\n/);
  assert.match(await page.textContent('#output'), /0 1 2·↵/, 'a trailing space shows as ·');
  await page.uncheck('#visible-whitespace');
  assert.equal(latin1(await page.textContent('#output')), runNode('breadth_walk', fs.readFileSync(path.join(ROOT, 'examples', 'breadth_walk.txt'))).out);
});

test('Compare strategies times every strategy on one instance and marks those stopped at the limit', async () => {
  await open('edit_distance_menu');
  await setInput('abcdefghijklmnopqrstuvwxyzabcdef zyxwvutsrqponmlkjihgfedcbazyxw 1');
  await page.fill('#limit', '1');
  await page.click('#compare');
  await page.waitForFunction(() => {
    const rows = document.querySelectorAll('#comparison-rows tr');
    return rows.length === 3 && ![...rows].some((row) => row.cells[1].textContent === 'running');
  }, null, { timeout: 20000 });
  const rows = await page.$$eval('#comparison-rows tr', (trs) => trs.map((tr) => ({
    strategy: tr.cells[0].textContent, time: tr.cells[1].textContent, answer: tr.cells[2].textContent,
    stopped: tr.classList.contains('stopped') })));
  await page.fill('#limit', '10');
  assert.deepEqual(rows.map((row) => row.strategy), ['memoization', 'tabulation', 'recursion']);
  assert.match(rows[0].answer, /memoization is:\d+$/);
  assert.equal(rows[1].answer.replace('tabulation', 'memoization'), rows[0].answer);
  assert.ok(!rows[0].stopped && !rows[1].stopped);
  assert.match(rows[0].time, /\d ms$/);
  assert.ok(rows[2].stopped);
  assert.match(rows[2].time, /^stopped at the 1\.00 s limit$/);
});

test('the deepest recursion each budget serves runs in a worker', async (t) => {
  for (const { program, strategy, over, served } of DEEPEST) {
    await open(program);
    await setInput(over);
    const depth = servedDepth((await run()).output);
    assert.ok(depth > 0, `${program}: a refusal naming the deepest input`);
    await setInput(served(depth));
    const result = await run(120000);
    assert.equal(result.status, 'exit 0', `${program} at depth ${depth}: ${result.notice}`);
    assert.equal(result.notice, '');
    assert.doesNotMatch(result.output, /Refused/);
    t.diagnostic(`${strategy}: ${depth}`);
  }
});

test("the page's catalogue holds every program under its folder, with its section of the guide", async () => {
  await open(PROGRAMS[0]);
  const catalogue = await page.evaluate(async () => {
    const { PROGRAMS } = await import('./programs.js');
    return [...PROGRAMS.values()].map(({ name, subsystem }) => ({ name, subsystem }));
  });
  assert.deepEqual(catalogue.map(({ name }) => name).sort(), PROGRAMS);
  const readme = fs.readFileSync(path.join(ROOT, 'README.md'), 'utf8');
  for (const { name, subsystem } of catalogue) {
    assert.match(readme, new RegExp(`^\\| \\[?\`${name}\`.*\\| \`${subsystem}/[^/|]+\\.cpp\` \\|$`, 'm'), `${name} in ${subsystem}/`);
    const guide = path.join(ROOT, 'docs', 'guide', `${subsystem}.md`);
    if (fs.existsSync(guide)) assert.ok(fs.readFileSync(guide, 'utf8').includes(`<a id="${name}"></a>`), `${name}'s section in ${guide}`);
  }
});

test('the address opens a program with the given input, not yet run, and falls back to the first program', async () => {
  const cases = [
    ['knapsack_menu', '2\n5 5\n1 2\n5\n3 4\n'],
    ['char_overlap', 'a&b=c+d%25 #x?é€ a&b\n'],   // characters the query and the fragment treat specially
  ];
  for (const [name, input] of cases) {
    await page.goto(`${origin}/?program=${name}&input=${encodeURIComponent(input)}`);
    await page.waitForFunction((text) => document.getElementById('input').value === text, input);
    await page.waitForTimeout(200);
    const before = await shown();
    assert.equal(await page.inputValue('#program'), name);
    assert.deepEqual([before.status, before.output, before.console], ['', '', ''], 'nothing runs on opening');
    const result = await run();
    assert.equal(latin1(result.output), runNode(name, Buffer.from(input, 'utf8')).out);
  }
  await page.goto(`${origin}/?program=no_such_program&input=1`);
  const first = PROGRAMS.length && (await page.evaluate(async () => (await import('./programs.js')).GROUPS[0][2][0][0]));
  const example = fs.readFileSync(path.join(ROOT, 'examples', `${first}.txt`), 'utf8');
  await page.waitForFunction((text) => document.getElementById('input').value === text, example);
  assert.equal(await page.inputValue('#program'), first);
});

test('the console shows each input line where the program waited for it', async () => {
  // Each read takes at most one line, also when the lines come faster than they are read,
  // and a last line without a line end is typed as it is.
  await open('breadth_walk');
  await setInput('3 2\n0 1\n1 2');
  const result = await run();
  assert.ok(result.console.startsWith('Enter num of vertices: 3 2\nEnter the num of edges: Enter from and to edges\n0 1\n1 2\nThe contents'),
            result.console);
  assert.ok(result.output.startsWith('Enter num of vertices: Enter the num of edges: Enter from and to edges\n\nThe contents'),
            '#output stays the exact bytes');
  if (!needNative()) assert.equal(latin1(result.console), await terminalSession('breadth_walk', '3 2\n0 1\n1 2'));
});

test('Compare strategies gives each strategy its answer, not the last line of the dialogue', async () => {
  const cases = [
    ['knapsack_menu', null, ['The Maximum capacity of Knapsack using recusion is: 220',
                             'The Maximum capacity of Knapsack using memoization is: 220',
                             'The Maximum capacity of Knapsack using tabulation is: 220']],
    ['coin_ways_menu', null, ['Number of ways coin can be exchanged using Recusion is: 4',
                              'Number of ways coin can be exchanged using DP is: 4']],
    ['fibonacci_menu', '47', Array(3).fill('Refused: indices from 0 to 46 are served (F(47) leaves the int range); this one is 47')],
  ];
  for (const [name, input, answers] of cases) {
    await open(name);
    if (input !== null) await setInput(input);
    await page.click('#compare');
    await page.waitForFunction((count) => {
      const rows = document.querySelectorAll('#comparison-rows tr');
      return rows.length === count && ![...rows].some((row) => row.cells[1].textContent === 'running');
    }, answers.length, { timeout: 20000 });
    const shownAnswers = await page.$$eval('#comparison-rows tr', (trs) => trs.map((tr) => tr.cells[2].textContent));
    assert.deepEqual(shownAnswers.sort(), answers.slice().sort(), name);
  }
});

test('Grow measures every strategy on growing instances until the cap, a refusal or the largest served', async (t) => {
  const cases = [
    // fibonacci: the tables stop at F(46), the largest served; the recursion at the cap.
    ['fibonacci_menu', { recursion: /past the cap/, memoization: /46 is the largest served/, tabulation: /46 is the largest served/ }],
    // coin ways: the table's count leaves the int range long before the cap.
    ['coin_ways_menu', { recursion: /past the cap/, dp: /is refused: Refused: the number of ways leaves the int range/ }],
  ];
  for (const [name, ends] of cases) {
    const started = Date.now();
    await page.goto(`${origin}/?program=${name}&grow-cap=0.02`);
    await page.waitForFunction(() => document.getElementById('input').value !== '');
    await page.click('#grow');
    await page.waitForSelector('#growth[data-done]', { timeout: 120000 });
    const series = await page.$$eval('#growth [data-strategy]', (elements) => elements.map((element) => ({
      strategy: element.dataset.strategy,
      end: element.querySelector('.series-end').textContent,
      points: [...element.querySelectorAll('[data-size]')].map((item) => [Number(item.dataset.size), Number(item.dataset.ms)]),
    })));
    assert.deepEqual(series.map(({ strategy }) => strategy), Object.keys(ends));
    for (const { strategy, end, points } of series) {
      assert.ok(points.length >= 3, `${name} ${strategy}: ${points.length} sizes`);
      assert.ok(points.every(([size, ms], k) => ms >= 0 && (k === 0 || size > points[k - 1][0])), `${strategy}: sizes grow`);
      assert.match(end, ends[strategy], `${name} ${strategy}`);
      if (/past the cap/.test(end)) assert.ok(points[points.length - 1][1] > 20, `${strategy}: the last point took longer than the cap`);
    }
    const chart = await page.$$eval('#growth-chart svg', ([svg]) => ({ points: svg.querySelectorAll('circle').length, text: svg.textContent }));
    assert.equal(chart.points, series.reduce((sum, { points }) => sum + points.length, 0), 'one point drawn per instance');
    assert.match(chart.text, /time in ms \(log scale\)/);
    assert.match(chart.text, /index n \(log scale\)|amount a \(log scale\)/);
    // A linear size axis ends at the recursion's largest size: the recursion's points all stay.
    await page.check('#growth-linear');
    const linear = await page.$$eval('#growth-chart svg', ([svg]) => ({
      text: svg.textContent, recursion: svg.querySelectorAll('.series-recursion circle').length }));
    assert.match(linear.text, /\(linear scale, to the recursion's largest\)/);
    assert.equal(linear.recursion, series[0].points.length);
    t.diagnostic(`${name}: ${series.map(({ strategy, points }) => `${strategy} ${points.length} sizes`).join(', ')} in ${Date.now() - started} ms`);
  }
});

test('Watch runs the traced build on the same input, shows that run as Run does, and hands its trace to the view', async (t) => {
  const name = 'quirky_add';
  const context = page.context();
  const has = (file) => fs.existsSync(path.join(SITE, file));
  // Parts the site may not hold yet stand in: a traced build that reports two batches
  // around the ordinary program, and a view that keeps what it was given.
  const fakes = [];
  if (!has(`bin/trace/${name}.wasm`)) {
    fakes.push('traced build');
    await context.route(`**/bin/trace/${name}.wasm`, (route) => route.fulfill({ path: path.join(SITE, 'bin', `${name}.wasm`) }));
    await context.route(`**/bin/trace/${name}.js`, (route) => route.fulfill({ contentType: 'text/javascript', body:
      `Module.traceBatch('trace x.cpp:1 ${name} 1\\n'); Module.preRun.push(() => Module.traceBatch('end x.cpp:2 1 1\\n'));` +
      `importScripts(${JSON.stringify(`${origin}/bin/${name}.js`)});` }));
  }
  if (!has('watch.js')) {
    fakes.push('view');
    await context.route('**/watch.js', (route) => route.fulfill({ contentType: 'text/javascript', body:
      'export function openWatch(container, options) { window.watched = options; container.textContent = "watching"; }' }));
  }
  if (fakes.length) t.diagnostic(`stand-ins for what the site lacks: ${fakes.join(', ')}`);
  try {
    await open(name);
    const ordinary = await run();
    await page.click('#watch-button');
    await page.waitForFunction(() => !document.getElementById('watch').hidden, null, { timeout: 60000 });
    const traced = await shown();
    assert.deepEqual([traced.status, traced.output, traced.console], [ordinary.status, ordinary.output, ordinary.console]);
    if (fakes.includes('view')) {
      const options = await page.evaluate(() => window.watched);
      const example = fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`), 'utf8');
      assert.deepEqual({ ...options, traceText: undefined }, { program: name, subsystem: 'numbers', input: example, traceText: undefined });
      assert.match(options.traceText, new RegExp(`^trace \\S+ ${name} 1\\n(.*\\n)*end \\S+ \\d+ \\d+\\n$`));
    } else {
      assert.ok(await page.$eval('#watch', (element) => element.childElementCount > 0), 'the view is drawn in #watch');
    }
  } finally {
    await context.unrouteAll();
  }

  // Without a traced build, or without the view, the page says which is missing.
  await context.route('**/bin/trace/least_number.wasm', (route) => route.fulfill({ status: 404, body: '' }));
  await open('least_number');
  await page.click('#watch-button');
  await page.waitForFunction(() => !document.getElementById('notice').hidden);
  assert.match((await shown()).notice, /traced build of least_number \(bin\/trace\/least_number\.wasm\)/);
  await context.unrouteAll();
  await context.route('**/watch.js', (route) => route.fulfill({ status: 404, body: '' }));
  await context.route(`**/bin/trace/${name}.*`, (route) => route.fulfill({ path: path.join(SITE, 'bin', path.basename(route.request().url()).replace(/\?.*/, '')) }));
  await open(name);
  await page.click('#watch-button');
  await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 60000 });
  assert.match((await shown()).notice, /step-by-step view \(watch\.js\) could not be loaded/);
  assert.ok(await page.$eval('#watch', (element) => element.hidden));
  await context.unrouteAll();
});

test("the page links to its program's section of the guide in this site", async () => {
  await open('breadth_walk');
  const href = await page.$eval('#guide-link', (link) => link.getAttribute('href'));
  assert.equal(href, 'guide/graphs.html#breadth_walk');
  // The page asked whether the guide's page is there when the program was chosen; once a later
  // request has its answer, so has the page's.
  await page.evaluate(() => fetch('guide/graphs.html', { method: 'HEAD' }).then(() => new Promise((resolve) => setTimeout(resolve, 50))));
  const visible = await page.$eval('#guide', (element) => !element.hidden);
  assert.equal(visible, fs.existsSync(path.join(SITE, 'guide', 'graphs.html')), 'the link shows when the guide is in the site');
});

test('the page asks for nothing beyond its own origin', () => {
  assert.ok(requests.length > 0);
  const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('data:'));
  assert.deepEqual(foreign, []);
});
