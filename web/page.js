// page: the practice page. A learner picks one of the collection's programs,
// edits its standard input and runs it; the program is the collection's own
// C++ compiled to WebAssembly (bin/<deliverable>.js and .wasm beside this
// page), run in a worker of its own (worker.js) so that the page never waits
// on it and Stop ends it at once.
//
// What a program writes is data: it is decoded as UTF-8 (a byte that is not
// UTF-8 shows as U+FFFD) and goes into the page as text nodes, never as HTML.
// The page asks for nothing beyond its own origin.
'use strict';

// The programs, grouped as in the README by the folder of their source (which
// is also the page of the learner's guide that explains them). `menu` lists the strategies of a
// menu program: the choice that selects each, typed after the instance, and
// how many tokens the instance takes (from its leading count where it has one).
const GROUPS = [
  ['dp_menu', 'Dynamic programming with a strategy menu', [
    ['subsequence_menu', 'longest common subsequence of two words by memoization, tabulation or recursion',
      { instance: () => 2, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']] }],
    ['edit_distance_menu', 'edit distance of two words by memoization, tabulation or recursion',
      { instance: () => 2, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']] }],
    ['knapsack_menu', '0/1 knapsack best value by recursion, memoization or tabulation, menu repeated until an invalid choice',
      { instance: (tokens) => 2 + 2 * count(tokens[0]),
        strategies: [['recursion', '1 4'], ['memoization', '2 4'], ['tabulation', '3 4']] }],
    ['fibonacci_menu', 'Fibonacci number F(n), n from 0 to 46, by memoization, tabulation or recursion',
      { instance: () => 1, strategies: [['memoization', '1'], ['tabulation', '2'], ['recursion', '3']] }],
    ['coin_ways_menu', 'number of ways to make up an amount from given coin denominations, by recursion or a DP table',
      { instance: (tokens) => 2 + count(tokens[0]), strategies: [['recursion', '1'], ['DP table', '2']] }],
  ]],
  ['graphs', 'Graph walks', [
    ['breadth_walk', 'lists an undirected graph, prints each component breadth-first and the component count'],
    ['depth_walk', 'lists an undirected graph, prints all components depth-first on one line and the component count'],
    ['hop_distance', 'hop count from a source to every vertex of an undirected graph (2147483647 when unreachable)'],
    ['matrix_links', 'a fixed 5 × 5 adjacency matrix and each vertex\'s neighbours (reads no input)'],
    ['island_tally', 'counts the islands of a 5 × 4 grid of 0 and 1 by their top-left corners'],
  ]],
  ['greedy', 'Greedy selection', [
    ['job_deadlines', 'jobs sorted by profit and placed into unit time slots; the total profit of each test case'],
    ['fraction_fill', 'fractional knapsack: the total value of each test case'],
    ['activity_pick', 'activities by finish time: how many can be picked in each test case'],
  ]],
  ['dp_single', 'Table-filling dynamic programming', [
    ['min_coins', 'fewest-coins table filled coin by coin, with a trace of every cell'],
    ['frog_hops', 'least cost of a frog\'s one- or two-stone moves along a row of heights'],
  ]],
  ['numbers', 'Digit puzzles', [
    ['least_number', 'smallest number with a given digit sum and digit count, for a series of pairs'],
    ['quirky_add', 'digit-wise sum of two integers where a position summing to 11 counts as 15'],
  ]],
  ['sequences', 'Sequences, tallies and strings', [
    ['tie_ranks', 'fractional ranks of n integers in input order, with the group counters'],
    ['vote_tally', 'votes per member and per group over a member registry, and the largest member tally'],
    ['interval_chains', 'every pair of weighted intervals scanned for nesting, with a running total'],
    ['string_ops', 'a fixed walk through push_back, pop_back, capacity, reverse and swap of strings (reads no input)'],
    ['char_overlap', 'number of position pairs of two words holding the same byte'],
  ]],
];

const PROGRAMS = new Map();
for (const [subsystem, group, programs] of GROUPS)
  for (const [name, about, menu] of programs) PROGRAMS.set(name, { name, subsystem, group, about, menu });

// A leading count of an instance, as the program reads it: not a number or
// below zero counts as none.
function count(token) {
  const value = Number.parseInt(token, 10);
  return Number.isFinite(value) && value > 0 ? Math.min(value, 1e7) : 0;
}

const $ = (id) => document.getElementById(id);
const ui = {
  program: $('program'), about: $('about'), guide: $('guide'), guideLink: $('guide-link'),
  input: $('input'), run: $('run'), stop: $('stop'), example: $('example'), compare: $('compare'),
  limit: $('limit'), status: $('status'), time: $('time'), notice: $('notice'),
  visible: $('visible-whitespace'), output: $('output'), errorsBlock: $('errors-block'), errors: $('errors'),
  comparison: $('comparison'), comparisonRows: $('comparison-rows'),
};

// Compiled modules and examples, fetched once per program.
const modules = new Map();
const examples = new Map();

function loadModule(name) {
  if (!modules.has(name)) {
    const compiled = fetch(`bin/${name}.wasm`).then((response) => {
      if (!response.ok) throw new Error(`bin/${name}.wasm: ${response.status}`);
      // Compiling while the bytes arrive needs the server to say application/wasm;
      // a server that does not still gets the bytes compiled once they are all in.
      const wasmType = (response.headers.get('Content-Type') || '').startsWith('application/wasm');
      return wasmType && WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                                      : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
    compiled.catch(() => modules.delete(name));
    modules.set(name, compiled);
  }
  return modules.get(name);
}

function loadExample(name) {
  if (!examples.has(name)) {
    const text = fetch(`examples/${name}.txt`).then((response) => (response.ok ? response.text() : ''));
    examples.set(name, text);
  }
  return examples.get(name);
}

// One run of a program in a fresh worker. `onWrite(fd, bytes)` sees every
// write as it happens. Resolves to { status, ms, crash } when the program
// ends, or { stopped: 'limit' | 'stop', ms } when the time limit or stop()
// ended it first; the handle's stop() ends the worker at once.
function startRun(name, inputBytes, limitMs, onWrite) {
  let worker = null, timer = 0, settle = null;
  const begun = performance.now();
  const finish = (result) => {
    if (!settle) return;
    clearTimeout(timer);
    if (worker) worker.terminate();
    const done = settle;
    settle = null;
    done(result);
  };
  const done = new Promise((resolve) => { settle = resolve; });
  loadModule(name).then((module) => {
    if (!settle) return;
    worker = new Worker('worker.js');
    worker.onmessage = ({ data }) => {
      if (data.kind === 'write') onWrite(data.fd, data.bytes);
      else if (data.kind === 'end') finish({ status: data.status, ms: data.ms, crash: data.crash });
    };
    worker.onerror = (event) => finish({ status: 134, ms: performance.now() - begun, crash: event.message });
    const input = inputBytes.slice().buffer;
    worker.postMessage({ script: new URL(`bin/${name}.js`, location.href).href, module, input }, [input]);
  }, (error) => finish({ status: 134, ms: 0, crash: `the program could not be loaded: ${error.message}` }));
  timer = setTimeout(() => finish({ stopped: 'limit', ms: performance.now() - begun }), limitMs);
  return { done, stop: () => finish({ stopped: 'stop', ms: performance.now() - begun }) };
}

// ---- Showing output -------------------------------------------------------

// Text with its invisible characters marked, as a list of nodes: tabs as →,
// spaces at the end of a line as ·, carriage returns as ␍ and line ends as ↵,
// each mark in a span of its own so that it can be told from the program's text.
function markedNodes(text) {
  const nodes = [];
  const mark = (glyph) => {
    const span = document.createElement('span');
    span.className = 'mark';
    span.textContent = glyph;
    nodes.push(span);
  };
  const lines = text.split('\n');
  lines.forEach((line, index) => {
    const body = line.replace(/ +$/, '');
    for (const piece of body.split(/(\t|\r)/)) {
      if (piece === '\t') { mark('→'); nodes.push(document.createTextNode('\t')); }
      else if (piece === '\r') mark('␍');
      else if (piece) nodes.push(document.createTextNode(piece));
    }
    if (line.length > body.length) mark('·'.repeat(line.length - body.length));
    if (index < lines.length - 1) { mark('↵'); nodes.push(document.createTextNode('\n')); }
  });
  return nodes;
}

// The bytes of one stream of a run, shown in a pre as they arrive. Decoding
// is incremental, so a character split across two writes still shows once.
class StreamView {
  constructor(pre) {
    this.pre = pre;
    this.clear();
  }
  clear() {
    this.decoder = new TextDecoder('utf-8');
    this.text = '';
    this.pending = '';
    this.pre.textContent = '';
    this.plain = this.pre.appendChild(document.createTextNode(''));
  }
  append(bytes) {
    const text = this.decoder.decode(bytes, { stream: true });
    this.text += text;
    this.pending += text;
    if (!this.scheduled) {
      this.scheduled = true;
      requestAnimationFrame(() => this.flush());
    }
  }
  finish() {
    const rest = this.decoder.decode();
    this.text += rest;
    this.pending += rest;
    this.flush();
  }
  flush() {
    this.scheduled = false;
    if (ui.visible.checked) this.render();
    else this.plain.appendData(this.pending);
    this.pending = '';
  }
  render() {
    this.pre.textContent = '';
    if (ui.visible.checked) this.pre.append(...markedNodes(this.text));
    this.plain = this.pre.appendChild(document.createTextNode(ui.visible.checked ? '' : this.text));
  }
}

const stdout = new StreamView(ui.output);
const stderr = new StreamView(ui.errors);

// ---- Runs -----------------------------------------------------------------

let current = null;  // the run in progress, if any

function limitMs() {
  const seconds = Number(ui.limit.value);
  return Number.isFinite(seconds) && seconds > 0 ? seconds * 1000 : 10000;
}

function formatMs(ms) {
  return ms < 1000 ? `${ms.toFixed(ms < 10 ? 2 : 1)} ms` : `${(ms / 1000).toFixed(2)} s`;
}

function setBusy(busy) {
  ui.run.disabled = busy;
  ui.compare.disabled = busy;
  ui.stop.disabled = !busy;
  ui.program.disabled = busy;
}

function say(text) {
  ui.notice.textContent = text;
  ui.notice.hidden = !text;
}

// Ends the run in progress, if any, and waits until the page has shown that.
async function stopCurrent() {
  if (current) {
    current.stop();
    await current.shown;
  }
}

async function runOnce() {
  await stopCurrent();
  const name = ui.program.value;
  stdout.clear();
  stderr.clear();
  ui.errorsBlock.hidden = true;
  ui.status.textContent = 'running';
  ui.time.textContent = '';
  say('');
  setBusy(true);
  const limit = limitMs();
  const run = startRun(name, new TextEncoder().encode(ui.input.value), limit, (fd, bytes) => {
    if (fd === 1) stdout.append(bytes);
    else {
      ui.errorsBlock.hidden = false;
      stderr.append(bytes);
    }
  });
  let shown;
  current = { stop: run.stop, shown: new Promise((resolve) => { shown = resolve; }) };
  const result = await run.done;
  stdout.finish();
  stderr.finish();
  if (result.stopped) {
    ui.status.textContent = 'stopped';
    ui.time.textContent = `after ${formatMs(result.ms)}`;
    say(result.stopped === 'limit'
      ? `Stopped at the time limit of ${formatMs(limit)}. The output above is what the program wrote before.`
      : 'Stopped. The output above is what the program wrote before.');
  } else {
    ui.status.textContent = `exit ${result.status}`;
    ui.time.textContent = `in ${formatMs(result.ms)}`;
    if (result.crash) say(`The program crashed: ${result.crash}`);
  }
  setBusy(false);
  current = null;
  shown();
}

// The instance of a menu program as the input gives it, followed in turn by
// the choice of every strategy; each run has the time limit to itself.
async function compareStrategies() {
  await stopCurrent();
  const program = PROGRAMS.get(ui.program.value);
  if (!program.menu) return;
  const tokens = ui.input.value.split(/\s+/).filter(Boolean);
  const instance = tokens.slice(0, program.menu.instance(tokens)).join(' ');
  ui.comparison.hidden = false;
  ui.comparisonRows.textContent = '';
  setBusy(true);
  let stopped = false, shown;
  const runs = [];
  current = {
    stop: () => { stopped = true; runs.forEach((run) => run.stop()); },
    shown: new Promise((resolve) => { shown = resolve; }),
  };
  for (const [strategy, choice] of program.menu.strategies) {
    const row = ui.comparisonRows.insertRow();
    const [cellName, cellTime, cellAnswer] = [row.insertCell(), row.insertCell(), row.insertCell()];
    cellName.textContent = strategy;
    if (stopped) {
      cellTime.textContent = 'not run';
      continue;
    }
    cellTime.textContent = 'running';
    const bytes = [];
    const limit = limitMs();
    const run = startRun(program.name, new TextEncoder().encode(`${instance}\n${choice}\n`), limit,
                         (fd, chunk) => { if (fd === 1) bytes.push(chunk); });
    runs.push(run);
    const result = await run.done;
    const text = new TextDecoder().decode(concat(bytes));
    const lines = text.split('\n').filter((line) => line.trim());
    if (result.stopped) {
      row.className = 'stopped';
      cellTime.textContent = result.stopped === 'limit' ? `stopped at the ${formatMs(limit)} limit` : 'stopped';
    } else {
      cellTime.textContent = formatMs(result.ms);
    }
    cellAnswer.textContent = result.stopped ? '' : (result.crash ? `crashed: ${result.crash}` : lines.slice(-1)[0] || '');
  }
  setBusy(false);
  current = null;
  shown();
}

function concat(chunks) {
  const all = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    all.set(chunk, at);
    at += chunk.length;
  }
  return all;
}

// ---- Choosing a program ---------------------------------------------------

// The guide's address as the build set it (GUIDE_BASE_URL); a program's section
// is <base><subsystem>.md#<program>. Unset, the page links to no guide.
const guideBase = (document.querySelector('meta[name="guide-base-url"]') || {}).content || '';

async function choose(name, { keepInput = false } = {}) {
  const program = PROGRAMS.get(name);
  ui.program.value = name;
  ui.about.textContent = program.about;
  ui.compare.hidden = !program.menu;
  ui.comparison.hidden = true;
  const guided = guideBase !== '' && !guideBase.startsWith('@');
  ui.guide.hidden = !guided;
  if (guided) ui.guideLink.href = `${guideBase}${program.subsystem}.md#${name}`;
  const url = new URL(location.href);
  url.searchParams.set('program', name);
  history.replaceState(null, '', url);
  loadModule(name).catch(() => {});
  if (!keepInput) {
    const example = await loadExample(name);
    if (ui.program.value === name) ui.input.value = example;
  }
}

function buildMenu() {
  for (const [, group, programs] of GROUPS) {
    const optgroup = document.createElement('optgroup');
    optgroup.label = group;
    for (const [name] of programs) optgroup.append(new Option(name, name));
    ui.program.append(optgroup);
  }
}

buildMenu();
ui.program.addEventListener('change', () => choose(ui.program.value));
$('controls').addEventListener('submit', (event) => {
  event.preventDefault();
  runOnce();
});
ui.stop.addEventListener('click', () => { if (current) current.stop(); });
ui.example.addEventListener('click', () => choose(ui.program.value));
ui.compare.addEventListener('click', () => compareStrategies());
ui.visible.addEventListener('change', () => {
  stdout.render();
  stderr.render();
});
// Ctrl+Enter (or Cmd+Enter) in the input box runs the program.
ui.input.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey) && !ui.run.disabled) {
    event.preventDefault();
    runOnce();
  }
});

const asked = new URL(location.href).searchParams.get('program');
choose(PROGRAMS.has(asked) ? asked : GROUPS[0][2][0][0]);
