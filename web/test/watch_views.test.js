// Browser tests of the graph, greedy and step-list views of a traced run, in
// the chromium on PATH, driven by playwright-core against web/serve.js.
//
//   node --test web/test/watch_views.test.js      (after the wasm preset's build)
//
// Each view is mounted by a harness page (harness/, served beside the site
// under the page's own Content-Security-Policy) on the trace of its example,
// as the native traced program (NATIVE_BIN_DIR/trace/<name>, default
// build/bin/trace) reports it. What the view draws after each step is held against the trace
// itself and against what the ordinary program printed. The time each redraw
// took is printed (# redraw: ...), never held against a limit: the machine
// may be slow or loaded.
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
const { CHROMIUM } = require('./browser.js');
const HARNESS = path.join(__dirname, 'harness');

let server, browser, page, origin;
const requests = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'views', 'graph.js')), `no views in ${SITE}: build the wasm preset first`);
  assert.ok(CHROMIUM, 'no chromium on PATH');
  server = await serve(SITE, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 390, height: 844 } });
  page.on('request', (request) => requests.push(request.url()));
  // The harness is no part of the site: it is handed to the page from here.
  await page.route(`${origin}/harness/*`, (route) => {
    const file = path.join(HARNESS, path.basename(new URL(route.request().url()).pathname));
    const type = file.endsWith('.html') ? 'text/html; charset=utf-8' : 'text/javascript; charset=utf-8';
    route.fulfill({ status: 200, contentType: type, body: fs.readFileSync(file) });
  });
  await page.goto(`${origin}/harness/index.html`);
  await page.waitForFunction(() => typeof window.mountView === 'function');
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// ---- The run and its trace ----------------------------------------------------

function example(name) {
  return fs.readFileSync(path.join(ROOT, 'examples', `${name}.txt`));
}

// The trace of a run of the native traced program.
function traceOf(name, input = example(name)) {
  const program = path.join(NATIVE, 'trace', name);
  assert.ok(fs.existsSync(program), `no ${program}: build the default preset first`);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'trace-')), `${name}.trace`);
  const run = spawnSync(program, [], {
    input, env: { ...process.env, EXERCISE_TRACE_FILE: file }, timeout: 60000, maxBuffer: 1 << 28,
  });
  assert.equal(run.status, 0, `${name} traced`);
  const text = fs.readFileSync(file, 'latin1');
  fs.rmSync(path.dirname(file), { recursive: true });
  return text;
}

// What the ordinary program prints for its example.
function printed(name, input = example(name)) {
  const program = path.join(NATIVE, name);
  return spawnSync(program, [], { input, timeout: 60000 }).stdout.toString('latin1');
}

// The events that are steps, as the views count them.
function stepsOf(traceText) {
  return traceText.split('\n').filter(Boolean).map((line) => {
    const [name, loc, ...fields] = line.split(' ');
    return { name, loc, fields };
  }).filter((event) => event.name !== 'trace' && event.name !== 'end' && event.name !== 'round');
}

const decode = (field) => (field === '%' ? '' : field.replace(/%([0-9A-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))));

async function mount(name, traceText) {
  return page.evaluate(([program, text]) => window.mountView(program, text), [name, traceText]);
}

// Shows step k and reads back what the view drew.
async function showAndRead(k) {
  return page.evaluate((step) => {
    const ms = window.showTimed(step);
    const vertices = [...document.querySelectorAll('#watch [data-vertex]')].map((node) => ({
      vertex: Number(node.dataset.vertex), state: node.dataset.state,
      distance: node.dataset.distance === undefined ? null : Number(node.dataset.distance),
      current: node.dataset.current === 'true',
    }));
    const cells = [...document.querySelectorAll('#watch td[data-row]')].map((node) => ({
      row: Number(node.dataset.row), col: Number(node.dataset.col), text: node.textContent,
      counted: node.dataset.state === 'counted', current: node.dataset.current === 'true',
    }));
    const rows = [...document.querySelectorAll('#watch tr[data-pos]')].map((node) => ({
      pos: Number(node.dataset.pos), decision: node.dataset.decision || null, current: node.dataset.current === 'true',
      cells: [...node.children].map((cell) => cell.textContent),
    }));
    const facts = Object.fromEntries([...document.querySelectorAll('#watch .walk-facts dd')].map((node) => [node.className, node.textContent]));
    return { ms, vertices, cells, rows, facts };
  }, k);
}

// The states the hooks promise after the first k steps of a walk: queued while
// in the queue or on the stack and not printed, visited once printed (by
// hop_distance, which prints no walk, once taken from the queue).
function expectedWalk(steps, k, V) {
  const inFrontier = new Array(V).fill(0), visited = new Array(V).fill(false), distance = new Array(V).fill(null);
  const printsWalk = steps.some((event) => event.name === 'visit' || event.name === 'neighbour');
  for (const { name, fields } of steps.slice(0, k)) {
    const v = Number(fields[0]);
    if (name === 'push') inFrontier[v]++;
    else if (name === 'pop') { inFrontier[v]--; if (!printsWalk) visited[v] = true; }
    else if (name === 'visit') visited[v] = true;
    else if (name === 'neighbour') visited[Number(fields[1])] = true;
    else if (name === 'distance') distance[v] = Number(fields[1]);
  }
  return visited.map((seen, v) => ({ state: seen ? 'visited' : inFrontier[v] > 0 ? 'queued' : 'unseen', distance: distance[v] }));
}

// The queue (front first) or the stack (top last) after the first k steps, as
// docs/trace.md defines them: breadth_walk's queue holds the vertices pushed
// and not yet visited, hop_distance's those pushed and not yet popped,
// depth_walk's stack those visited and not yet popped.
function expectedFrontier(name, steps, k) {
  const list = [];
  for (const { name: event, fields } of steps.slice(0, k)) {
    const v = Number(fields[0]);
    if (name === 'depth_walk') {
      if (event === 'visit') list.push(v);
      else if (event === 'pop') list.splice(list.lastIndexOf(v), 1);
    } else if (event === 'push') list.push(v);
    else if (event === (name === 'breadth_walk' ? 'visit' : 'pop')) list.splice(list.indexOf(v), 1);
  }
  return list.length ? list.join(' ') : '(empty)';
}

// The vertices a step is about, as the view marks them.
function currentVertices(event) {
  if (!event) return [];
  if (['push', 'pop', 'visit', 'distance'].includes(event.name)) return [Number(event.fields[0])];
  if (event.name === 'component') return [Number(event.fields[1])];
  if (event.name === 'neighbour') return [Number(event.fields[0]), Number(event.fields[1])].sort((a, b) => a - b);
  return [];
}

// Walks the view forward to the end, back to the start and through a scrub of
// jumps, checking every drawn state against `check(k, drawn)`; returns the
// slowest redraw.
async function walkThrough(count, check) {
  let slowest = 0;
  const order = [];
  for (let k = 0; k <= count; ++k) order.push(k);
  for (let k = count - 1; k >= 0; --k) order.push(k);
  for (let j = 0; j < 12; ++j) order.push(Math.floor(((j * 7919) % 13) * count / 12));
  order.push(count);
  for (const k of order) {
    const drawn = await showAndRead(k);
    slowest = Math.max(slowest, drawn.ms);
    check(k, drawn);
  }
  return slowest;
}

const timings = [];

// ---- Random instances -------------------------------------------------------------

// A small seeded generator, so that a failure names an input that repeats.
function generator(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
}

// A graph of V vertices with repeated edges and self-loops, as the graph
// programs read it (hop_distance: then a source).
function randomGraph(name, seed) {
  const pick = generator(seed);
  const V = 6 + pick(8), E = V + pick(V);
  const lines = [`${V} ${E}`];
  for (let k = 0; k < E; ++k) lines.push(`${pick(V)} ${pick(V)}`);
  if (name === 'hop_distance') lines.push(String(pick(V)));
  return Buffer.from(lines.join('\n') + '\n');
}

// Two test cases of pairs as the greedy programs read them.
function randomPairs(name, seed) {
  const pick = generator(seed);
  const lines = ['2'];
  for (let c = 0; c < 2; ++c) {
    const n = 3 + pick(6);
    lines.push(String(n));
    for (let k = 0; k < n; ++k) {
      if (name === 'job_deadlines') lines.push(`${pick(5)} ${1 + pick(50)}`);
      else if (name === 'fraction_fill') lines.push(`${1 + pick(30)} ${1 + pick(100)}`);
      else { const start = pick(20); lines.push(`${start} ${start + 1 + pick(6)}`); }
    }
    if (name === 'fraction_fill') lines.push(String(pick(60)));
  }
  return Buffer.from(lines.join('\n') + '\n');
}

// ---- Graph walks ----------------------------------------------------------------

for (const [name, label, input] of ['breadth_walk', 'depth_walk', 'hop_distance'].flatMap((name) => [
  [name, 'its example', example(name)], [name, 'a random graph', randomGraph(name, 19 + name.length)]])) {
  test(`${name} on ${label}: every vertex's state, distance and mark follow the trace, and the walk ends as printed`, async () => {
    const traceText = traceOf(name, input);
    const steps = stepsOf(traceText);
    const words = await mount(name, traceText);
    assert.equal(words.length, steps.length, 'one step per event');
    steps.forEach((event, k) => {
      for (const v of currentVertices(event)) assert.match(words[k], new RegExp(`\\b${v}\\b`), `step ${k + 1} names vertex ${v}`);
    });
    const V = Number(steps.find((event) => event.name === 'graph').fields[0]);
    const slowest = await walkThrough(steps.length, (k, drawn) => {
      assert.equal(drawn.vertices.length, V, 'one drawn vertex per vertex');
      const expected = expectedWalk(steps, k, V);
      for (const { vertex, state, distance } of drawn.vertices)
        assert.deepEqual({ state, distance }, expected[vertex], `vertex ${vertex} after step ${k}`);
      const marked = drawn.vertices.filter((vertex) => vertex.current).map((vertex) => vertex.vertex).sort((a, b) => a - b);
      assert.deepEqual(marked, k > 0 ? currentVertices(steps[k - 1]) : [], `marked vertex after step ${k}`);
      assert.equal(drawn.facts.frontier, expectedFrontier(name, steps, k), `the queue or stack after step ${k}`);
    });
    timings.push([`${name} on ${label}`, steps.length, slowest]);

    // After the last step the walk is the printed one.
    const output = printed(name, input);
    const drawn = await showAndRead(steps.length);
    if (name === 'hop_distance') {
      const distances = output.trim().split(' ').map(Number);
      const shown = drawn.vertices.map((vertex) => (vertex.distance === null ? 2147483647 : vertex.distance));
      assert.deepEqual(shown, distances);
    } else {
      const lines = output.split('\n');
      const walk = name === 'breadth_walk'
        ? lines.slice(lines.indexOf('BFS traversal of the graph') + 1, -2).join('')
        : lines[lines.findIndex((line) => line.startsWith('Separate')) - 1];
      assert.equal(drawn.facts['visit-order'], walk.trim());
      assert.equal(drawn.facts.count, output.match(/Separate component count: (\d+)/)[1]);
    }
  });
}

test('matrix_links: the matrix fills as written, its edges appear, and the neighbours are those printed', async () => {
  const traceText = traceOf('matrix_links');
  const steps = stepsOf(traceText);
  await mount('matrix_links', traceText);
  const slowest = await walkThrough(steps.length, (k, drawn) => {
    const written = new Map();
    for (const { name, fields } of steps.slice(0, k)) if (name === 'cell') written.set(`${fields[1]} ${fields[2]}`, decode(fields[3]));
    for (const cell of drawn.cells) assert.equal(cell.text, written.get(`${cell.row} ${cell.col}`) ?? '', `adj[${cell.row}][${cell.col}] after step ${k}`);
    const expected = expectedWalk(steps, k, 5);
    for (const { vertex, state } of drawn.vertices) assert.equal(state, expected[vertex].state, `vertex ${vertex} after step ${k}`);
  });
  timings.push(['matrix_links', steps.length, slowest]);
  const output = printed('matrix_links');
  const drawn = await showAndRead(steps.length);
  const lines = output.split('\n');
  for (const cell of drawn.cells) assert.equal(cell.text, lines[cell.row].split('\t')[cell.col]);
  const neighbours = lines.slice(5, 10).flatMap((line, i) => line.trim().split(' ').filter(Boolean).map((j) => `${i}→${j}`));
  assert.equal(drawn.facts['visit-order'], neighbours.join(' '));
});

test('island_tally: the grid holds the input, each counted corner is marked, and the count is the printed one', async () => {
  const traceText = traceOf('island_tally');
  const steps = stepsOf(traceText);
  await mount('island_tally', traceText);
  const input = example('island_tally').toString().trim().split(/\s+/);
  const slowest = await walkThrough(steps.length, (k, drawn) => {
    assert.equal(drawn.cells.length, 20, 'a cell per grid place');
    // Counted corners: each corner event, and the top-left cell once the count
    // starts from it as other than 0.
    const corners = new Set(steps.slice(0, k).filter((event) => event.name === 'corner').map((event) => event.fields.join(' ')));
    const first = steps.findIndex((event) => event.name === 'count');
    if (first >= 0 && first < k && steps[first].fields[0] !== '0') corners.add('0 0');
    const read = new Set(steps.slice(0, k).filter((event) => event.name === 'cell').map((event) => `${event.fields[1]} ${event.fields[2]}`));
    for (const cell of drawn.cells) {
      const at = `${cell.row} ${cell.col}`;
      assert.equal(cell.text, read.has(at) ? input[cell.row * 4 + cell.col] : '', `grid[${cell.row}][${cell.col}] after step ${k}`);
      assert.equal(cell.counted, corners.has(at), `corner mark on ${at} after step ${k}`);
    }
  });
  timings.push(['island_tally', steps.length, slowest]);
  const drawn = await showAndRead(steps.length);
  const output = printed('island_tally');
  assert.equal(drawn.facts.count, output.trim());
});

// ---- Greedy ------------------------------------------------------------------------

for (const [name, label, input] of ['job_deadlines', 'fraction_fill', 'activity_pick'].flatMap((name) => [
  [name, 'its example', example(name)], [name, 'random cases', randomPairs(name, 7 + name.length)]])) {
  test(`${name} on ${label}: the sorted list and each decision follow the trace, and the last step states the printed result`, async () => {
    const traceText = traceOf(name, input);
    const steps = stepsOf(traceText);
    const words = await mount(name, traceText);
    assert.equal(words.length, steps.length);
    const slowest = await walkThrough(steps.length, (k, drawn) => {
      const listed = new Map(), decided = new Map();
      for (const { name: event, fields } of steps.slice(0, k)) {
        if (event === 'case') { listed.clear(); decided.clear(); }
        else if (event === 'item') listed.set(Number(fields[0]), [decode(fields[1]), decode(fields[2])]);
        else if (['slot', 'noslot', 'whole', 'cut', 'pick', 'skip'].includes(event)) decided.set(Number(fields[0]), event);
      }
      for (const row of drawn.rows) {
        assert.deepEqual(row.cells.slice(1, 3), listed.get(row.pos) ?? ['', ''], `item ${row.pos} after step ${k}`);
        assert.equal(row.decision, decided.get(row.pos) ?? null, `decision on ${row.pos} after step ${k}`);
      }
    });
    timings.push([`${name} on ${label}`, steps.length, slowest]);
    const results = steps.filter((event) => event.name === 'result').map((event) => decode(event.fields[0]));
    assert.equal(steps[steps.length - 1].name, 'result', 'the run ends on its result');
    assert.match(words[words.length - 1], new RegExp(`\\b${results[results.length - 1].replace(/[.+]/g, '\\$&')}$`));
    const lines = printed(name, input).trim().split('\n');
    assert.equal(results[results.length - 1], lines[lines.length - 1], 'the last result is the one printed');
  });
}

// ---- Step lists -----------------------------------------------------------------------

test('the step lists hold one item per step, in words, with names they do not know listed as written', async () => {
  for (const name of ['least_number', 'quirky_add', 'tie_ranks', 'vote_tally', 'interval_chains', 'string_ops', 'char_overlap']) {
    const traceText = traceOf(name);
    const steps = stepsOf(traceText);
    const words = await mount(name, traceText);
    const items = await page.$$eval('#watch li', (nodes) => nodes.map((node) => node.textContent));
    assert.deepEqual(items, words, name);
    assert.equal(items.length, steps.length, `${name}: one li per step`);
    let slowest = 0;
    for (const k of [0, 1, steps.length, Math.floor(steps.length / 2), 0]) {
      slowest = Math.max(slowest, (await showAndRead(k)).ms);
      const current = await page.$$eval('#watch li[aria-current="step"]', (nodes) => nodes.map((node) => node.dataset.step));
      assert.deepEqual(current, k > 0 ? [String(k)] : [], `${name}: the current step after ${k}`);
    }
    timings.push([name, steps.length, slowest]);
  }
  // An event without words of its own.
  const words = await mount('quirky_add', 'trace x.cpp:1 quirky_add 1\nsparkle x.cpp:7 3 a%20b\nend x.cpp:1 1 1\n');
  assert.deepEqual(words, ['sparkle 3 a b']);
});

// ---- Size, speed, policy -----------------------------------------------------------------

test('a walk at the bound is drawn to its end and back', async () => {
  // A path of 33334 vertices walked breadth-first: 100000 events, the bound.
  const V = 33334;
  const lines = ['trace trace.cpp:1 breadth_walk 1', `graph adjacency_list.cpp:1 ${V} ${V - 1}`];
  for (let v = 1; v < V; ++v) lines.push(`edge adjacency_list.cpp:2 ${v - 1} ${v}`);
  lines.push('component bfs.cpp:3 1 0', 'push bfs.cpp:4 0');
  for (let v = 0; v < V; ++v) {
    lines.push(`visit bfs.cpp:6 ${v}`);
    if (v + 1 < V) lines.push(`push bfs.cpp:7 ${v + 1}`);
  }
  lines.push(`end trace.cpp:1 ${lines.length - 1} ${lines.length - 1}`);
  const started = Date.now();
  const count = (await mount('breadth_walk', lines.join('\n') + '\n')).length;
  const mounted = Date.now() - started;
  const jump = await page.evaluate((k) => window.showTimed(k), count);
  const states = () => page.$$eval('#watch [data-vertex]', (nodes) => {
    const tally = {};
    for (const node of nodes) tally[node.dataset.state] = (tally[node.dataset.state] || 0) + 1;
    return tally;
  });
  assert.deepEqual(await states(), { visited: V });
  assert.match(await page.textContent('#watch .visit-order'), new RegExp(` ${V - 1} \\(${V} in all\\)$`));
  await page.evaluate(() => window.showTimed(0));
  assert.deepEqual(await states(), { unseen: V });
  let slowest = 0;
  for (const from of [1, Math.floor(count / 2), count - 200]) {
    await page.evaluate((k) => window.showTimed(k), from);
    const times = await page.evaluate((k) => {
      const out = [];
      for (let j = 1; j <= 200; ++j) out.push(window.showTimed(k + j));
      for (let j = 199; j >= 0; --j) out.push(window.showTimed(k + j));
      return out;
    }, from);
    slowest = Math.max(slowest, ...times);
  }
  console.log(`# redraw: breadth_walk, ${V}-vertex path, ${count} steps: mounted in ${mounted} ms, ` +
              `0 to the end in one jump ${jump.toFixed(1)} ms, slowest single step ${slowest.toFixed(2)} ms`);
});

test('a graph of a million vertices, its walk cut at the bound, draws the vertices its trace names', async () => {
  const traceText = traceOf('breadth_walk', Buffer.from('1000000 0\n'));
  const steps = stepsOf(traceText);
  const named = new Set(steps.filter((event) => ['push', 'visit'].includes(event.name)).map((event) => event.fields[0]));
  const count = (await mount('breadth_walk', traceText)).length;
  assert.equal(count, steps.length);
  await page.evaluate((k) => window.showTimed(k), count);
  const drawn = await page.$$eval('#watch [data-vertex]', (nodes) => nodes.map((node) => [node.dataset.vertex, node.dataset.state]));
  assert.deepEqual(drawn.map(([vertex]) => vertex).sort(), [...named].sort());
  const visits = steps.filter((event) => event.name === 'visit').length;
  assert.equal(drawn.filter(([, state]) => state === 'visited').length, visits);
});

test('a step list at the bound lists every step', async () => {
  const lines = ['trace trace.cpp:1 tie_ranks 1'];
  for (let k = 0; k < 100000; ++k) lines.push(`item rank.cpp:9 ${k} ${k % 97} ${k}`);
  lines.push('end trace.cpp:1 100000 100000');
  const started = Date.now();
  const count = (await mount('tie_ranks', lines.join('\n') + '\n')).length;
  const mounted = Date.now() - started;
  assert.equal(await page.$$eval('#watch li', (nodes) => nodes.length), count);
  const times = await page.evaluate((n) => {
    const out = [window.showTimed(n)];
    for (const from of [1, n / 2, n - 100]) {
      window.showTimed(from);
      for (let j = 1; j <= 100; ++j) out.push(window.showTimed(from + j));
    }
    return out;
  }, count);
  const slowest = Math.max(...times.slice(1));
  console.log(`# redraw: tie_ranks step list, ${count} steps: mounted in ${mounted} ms, ` +
              `0 to the end in one jump ${times[0].toFixed(1)} ms, slowest single step ${slowest.toFixed(2)} ms`);
});

test('the bundled libraries carry their licence and build no code from text', () => {
  const vendor = path.join(SITE, 'vendor');
  const libraries = fs.readdirSync(vendor);
  assert.ok(libraries.includes('d3-force'), 'the graph layout is bundled');
  for (const library of libraries) {
    const files = fs.readdirSync(path.join(vendor, library));
    assert.ok(files.includes('LICENSE'), `${library} has its licence`);
    for (const file of files.filter((name) => /\.m?js$/.test(name))) {
      // Pyodide's runtime holds emscripten's loader of side modules, which
      // evaluates their JavaScript; the site loads none, and the learner's
      // runtimes run in Chromium under the page's policy (bench/learner_timing.js).
      if (`${library}/${file}` === 'pyodide/pyodide.asm.mjs') continue;
      const code = fs.readFileSync(path.join(vendor, library, file), 'utf8');
      assert.doesNotMatch(code, /\beval\s*\(|\bFunction\s*\(|document\.createElement\(\s*["']style/, `${library}/${file}`);
    }
  }
});

test('the views fit a 390 px screen, break no rule of the page policy and ask for nothing beyond the origin', async () => {
  for (const name of ['breadth_walk', 'matrix_links', 'island_tally', 'job_deadlines', 'tie_ranks']) {
    const count = (await mount(name, traceOf(name))).length;
    await showAndRead(count);
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `${name}: the page is ${width} px wide`);
  }
  assert.deepEqual(await page.evaluate(() => window.violations), []);
  const foreign = requests.filter((url) => !url.startsWith(`${origin}/`));
  assert.deepEqual(foreign, []);
  for (const [name, steps, ms] of timings) console.log(`# redraw: ${name}, ${steps} steps, slowest step ${ms.toFixed(2)} ms`);
});

// ---- Through the page ----------------------------------------------------------------
//
// The learner's way: the program and its example in the address, #watch-button
// runs the traced module, the controller plays, steps and scrubs the view. The
// view's words and marks are held against the native trace of the same run.

const GRAPH_VIEWS = ['breadth_walk', 'depth_walk', 'hop_distance', 'matrix_links', 'island_tally'];
const GREEDY_VIEWS = ['job_deadlines', 'fraction_fill', 'activity_pick'];
const STEP_LISTS = ['least_number', 'quirky_add', 'tie_ranks', 'vote_tally', 'interval_chains', 'string_ops', 'char_overlap'];

let learner;
const learnerRequests = [];

async function openThroughPage(name) {
  if (!learner) {
    learner = await browser.newPage({ viewport: { width: 390, height: 844 } });
    learner.on('request', (request) => learnerRequests.push(request.url()));
    learner.on('pageerror', (error) => { throw error; });
  }
  const input = example(name).toString('latin1');
  await learner.goto(`${origin}/?program=${name}&input=${encodeURIComponent(input)}`);
  await learner.waitForFunction((text) => document.getElementById('input').value === text, input.replace(/\r\n?/g, '\n'));
  await learner.click('#watch-button');
  await learner.waitForFunction(() => Number((document.querySelector('#watch #step-count') || {}).textContent) > 0,
                                null, { timeout: 120000 });
}

// The controller's counters, the step's words and what the view marks.
const pageState = () => learner.evaluate(() => ({
  index: Number(document.getElementById('step-index').textContent),
  count: Number(document.getElementById('step-count').textContent),
  text: document.getElementById('step-text').textContent,
  playing: document.getElementById('play').getAttribute('aria-pressed'),
  vertices: [...document.querySelectorAll('#watch [data-vertex]')].map((node) => [Number(node.dataset.vertex), node.dataset.state,
    node.dataset.distance === undefined ? null : Number(node.dataset.distance), node.dataset.current === 'true']),
  counted: [...document.querySelectorAll('#watch td[data-state="counted"]')].map((node) => `${node.dataset.row} ${node.dataset.col}`),
  items: document.querySelectorAll('#watch li').length,
  width: document.documentElement.scrollWidth,
}));

async function scrub(k) {
  await learner.$eval('#slider', (slider, value) => {
    slider.value = String(value);
    slider.dispatchEvent(new Event('input', { bubbles: true }));
  }, k);
}

for (const name of [...GRAPH_VIEWS, ...GREEDY_VIEWS, ...STEP_LISTS]) {
  test(`${name} through the page: plays, steps and scrubs to the end, its words and marks those of the trace`, async () => {
    assert.ok(fs.existsSync(path.join(SITE, 'bin', 'trace', `${name}.js`)), `no traced module of ${name} in the site`);
    const traceText = traceOf(name);
    const steps = stepsOf(traceText);
    const words = await mount(name, traceText);
    await openThroughPage(name);
    let now = await pageState();
    assert.equal(now.count, steps.length, 'one step per event of the native trace');
    assert.ok(now.width <= 390, `the page is ${now.width} px wide on a phone`);
    if (STEP_LISTS.includes(name)) assert.equal(now.items, steps.length, 'one li per step');

    // Every step forward: the words, and for a walk the marked vertex and states.
    const V = GRAPH_VIEWS.includes(name) && name !== 'island_tally' ? now.vertices.length : 0;
    for (let k = 1; k <= steps.length; ++k) {
      await learner.click('#step-forward');
      now = await pageState();
      assert.equal(now.index, k);
      assert.equal(now.text, words[k - 1], `the words of step ${k}`);
      if (V) {
        const expected = expectedWalk(steps, k, V);
        for (const [vertex, state, distance] of now.vertices)
          assert.deepEqual({ state, distance }, expected[vertex], `vertex ${vertex} after step ${k}`);
        const marked = now.vertices.filter((vertex) => vertex[3]).map((vertex) => vertex[0]).sort((a, b) => a - b);
        assert.deepEqual(marked, currentVertices(steps[k - 1]), `marked vertex after step ${k}`);
      }
    }
    const last = now;
    if (GREEDY_VIEWS.includes(name)) {
      const lines = printed(name).trim().split('\n');
      assert.ok(last.text.endsWith(lines[lines.length - 1]), `the last step states the printed result: ${last.text}`);
    }
    if (name === 'island_tally') assert.equal(last.counted.length, Number(printed(name).trim()));

    // Back one, then the slider to the start and to the end.
    await learner.click('#step-back');
    assert.equal((await pageState()).index, steps.length - 1);
    await scrub(0);
    now = await pageState();
    assert.equal(now.index, 0);
    if (V) assert.ok(now.vertices.every((vertex) => vertex[1] === 'unseen' && vertex[2] === null));
    await scrub(steps.length);
    now = await pageState();
    assert.deepEqual({ ...now, playing: null }, { ...last, playing: null }, 'the slider ends where the steps ended');

    // Play from the start at the fastest speed, to the end.
    await scrub(0);
    await learner.selectOption('#speed', { index: (await learner.$$('#speed option')).length - 1 });
    await learner.click('#play');
    assert.equal((await pageState()).playing, 'true');
    await learner.waitForFunction((n) => Number(document.getElementById('step-index').textContent) === n, steps.length,
                                  { timeout: 120000 });
    await learner.waitForFunction(() => document.getElementById('play').getAttribute('aria-pressed') === 'false');
    now = await pageState();
    assert.deepEqual({ ...now, playing: null }, { ...last, playing: null }, 'play ends where the steps ended');
  });
}

test('through the page, no request leaves the origin', () => {
  const foreign = learnerRequests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('data:'));
  assert.deepEqual(foreign, []);
});
