// page: the controls of the practice page. A learner picks one of the
// collection's programs, edits its standard input and runs it; the program is
// the collection's own C++ compiled to WebAssembly, run in a worker of its own
// (run.js) so that the page never waits on it and Stop ends it at once. Each
// Run shows its exact output, and the session as a terminal would (console.js);
// a menu program's strategies can be compared on the instance or grown
// (growth.js); Watch runs the traced build and opens the step-by-step view
// (watch.js, loaded only then).
//
// What a program writes is data: it is decoded as UTF-8 (a byte that is not
// UTF-8 shows as U+FFFD) and goes into the page as text nodes, never as HTML.
// The page asks for nothing beyond its own origin.
//
// Address: ?program=<deliverable> opens that program with its example;
// &input=<text> puts that text into the input instead (not run);
// &grow-cap=<seconds> sets Grow's time cap (2 s by default); &watch=1 runs the
// traced build on that input and opens its view, on the round &round=<n> (the
// last one without it) at the step &step=<k>. Stepping keeps `step` and `round`
// in the address (replaced, not added to the history), so that #copy-link
// hands out a link to the step shown; editing the input drops them. &check=1
// opens "Check your solution" (check.js, with its own &seed= and &cases=).

import { GROUPS, PROGRAMS, answerOf } from './programs.js';
import { startRun, loadModule, loadExample, concat } from './run.js';
import { ConsoleView } from './console.js';
import { startGrowth } from './growth.js';

const $ = (id) => document.getElementById(id);
const ui = {
  program: $('program'), about: $('about'), guide: $('guide'), guideLink: $('guide-link'),
  input: $('input'), run: $('run'), stop: $('stop'), example: $('example'), compare: $('compare'),
  grow: $('grow'), watchButton: $('watch-button'),
  limit: $('limit'), status: $('status'), time: $('time'), notice: $('notice'),
  console: $('console'), consoleNote: $('console-note'),
  visible: $('visible-whitespace'), output: $('output'), errorsBlock: $('errors-block'), errors: $('errors'),
  comparison: $('comparison'), comparisonRows: $('comparison-rows'),
  growthSection: $('growth-section'), growth: $('growth'), growthChart: $('growth-chart'), growthShape: $('growth-shape'),
  growthLinear: $('growth-linear'),
  watch: $('watch'), copyLink: $('copy-link'), linkBox: $('link-box'), linkField: $('link-field'),
};

const params = new URL(location.href).searchParams;
const growCapMs = (() => {
  const seconds = Number(params.get('grow-cap'));
  return Number.isFinite(seconds) && seconds > 0 ? seconds * 1000 : 2000;
})();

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

// ---- Runs -----------------------------------------------------------------

const stdout = new StreamView(ui.output);
const stderr = new StreamView(ui.errors);
const terminal = new ConsoleView(ui.console, ui.consoleNote);

let current = null;  // the run in progress, if any: { stop, shown }

function limitMs() {
  const seconds = Number(ui.limit.value);
  return Number.isFinite(seconds) && seconds > 0 ? seconds * 1000 : 10000;
}

function formatMs(ms) {
  return ms < 1000 ? `${ms.toFixed(ms < 10 ? 2 : 1)} ms` : `${(ms / 1000).toFixed(2)} s`;
}

function setBusy(busy) {
  for (const button of [ui.run, ui.compare, ui.grow, ui.watchButton]) button.disabled = busy;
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

// Marks the page busy with a run until `finish` is called; returns it.
function begin(stop) {
  let shown;
  current = { stop, shown: new Promise((resolve) => { shown = resolve; }) };
  setBusy(true);
  return () => {
    setBusy(false);
    current = null;
    shown();
  };
}

// One run of the module at `path` on the input box, shown in #output, #errors,
// #console and #status. Resolves to the run's result.
async function showRun(path, { trace } = {}) {
  const inputBytes = new TextEncoder().encode(ui.input.value);
  ui.watch.hidden = true;  // a view of an earlier run would not show this one
  ui.watch.replaceChildren();
  yours.clear();
  unlinkWatch();
  stdout.clear();
  stderr.clear();
  terminal.clear();
  ui.errorsBlock.hidden = true;
  ui.status.textContent = 'running';
  ui.time.textContent = '';
  say('');
  const limit = limitMs();
  const run = startRun(path, inputBytes, limit, {
    lines: true,
    trace: Boolean(trace),
    onTrace: trace,
    onWrite: (fd, bytes) => {
      terminal.write(bytes);
      if (fd === 1) stdout.append(bytes);
      else {
        ui.errorsBlock.hidden = false;
        stderr.append(bytes);
      }
    },
    onRead: (from, length) => { if (length) terminal.typed(inputBytes.subarray(from, from + length)); },
  });
  const finish = begin(run.stop);
  const result = await run.done;
  stdout.finish();
  stderr.finish();
  terminal.finish();
  if (result.stopped) {
    ui.status.textContent = 'stopped';
    ui.time.textContent = `after ${formatMs(result.ms)}`;
    say(result.stopped === 'limit'
      ? `Stopped at the time limit of ${formatMs(limit)}. The output above is what the program wrote before.`
      : 'Stopped. The output above is what the program wrote before.');
  } else if (result.missing && trace) {
    ui.status.textContent = '';
  } else {
    ui.status.textContent = `exit ${result.status}`;
    ui.time.textContent = `in ${formatMs(result.ms)}`;
    if (result.crash) say(`The program crashed: ${result.crash}`);
  }
  finish();
  return result;
}

async function runOnce() {
  await stopCurrent();
  await showRun(`bin/${ui.program.value}`);
}

// Watch: the traced build on the same input, shown as Run shows it (the same
// output), then the steps it reported, drawn by watch.js inside #watch, on
// `round` at `step` when given. The view's code is loaded while the program
// runs; a site without it, or without the traced build, says so.
async function watch({ round, step } = {}) {
  await stopCurrent();
  const program = PROGRAMS.get(ui.program.value);
  const input = ui.input.value;
  const viewer = import('./watch.js');
  viewer.catch(() => {});
  const traceText = await tracedRun(program);
  if (traceText === null) return;
  let openWatch;
  try {
    ({ openWatch } = await viewer);
  } catch (error) {
    say(`The step-by-step view (watch.js) could not be loaded: ${error.message}`);
    return;
  }
  ui.watch.hidden = false;
  watchLinked = true;
  setAddress({ program: program.name, input, watch: '1' });
  await openWatch(ui.watch, {
    program: program.name, subsystem: program.subsystem, traceText, input, round, step,
    onStep: (shownRound, shownStep) => {
      if (watchLinked) setAddressSoon({ round: String(shownRound), step: String(shownStep) });
    },
  });
}

// ---- The address ------------------------------------------------------------

// Sets (or, for null, deletes) parameters of the address, with no history entry.
function setAddress(changes) {
  const url = new URL(location.href);
  for (const [name, value] of Object.entries(changes)) {
    if (value === null) url.searchParams.delete(name);
    else url.searchParams.set(name, value);
  }
  if (url.href !== location.href) history.replaceState(null, '', url);
}

// The same at most every 250 ms, the last change kept: a view playing at 100
// steps a second would otherwise replace the address faster than a browser allows.
let addressChanges = {}, addressTimer = 0, addressAt = -Infinity;
function setAddressSoon(changes) {
  Object.assign(addressChanges, changes);
  if (addressTimer) return;
  const flush = () => {
    addressTimer = 0;
    addressAt = performance.now();
    const pending = addressChanges;
    addressChanges = {};
    setAddress(pending);
  };
  const wait = 250 - (performance.now() - addressAt);
  if (wait <= 0) flush();
  else addressTimer = setTimeout(flush, wait);
}

// The view shown no longer belongs to the address: its input was edited, or
// it is gone.
let watchLinked = false;
function unlinkWatch() {
  watchLinked = false;
  clearTimeout(addressTimer);
  addressTimer = 0;
  addressChanges = {};
  setAddress({ watch: null, step: null, round: null });
}

// Copies the address, with the input as the box holds it, to the clipboard;
// where the clipboard cannot be used, shows it in a field, selected.
async function copyLink() {
  setAddress({ program: ui.program.value, input: ui.input.value });
  const link = location.href;
  try {
    await navigator.clipboard.writeText(link);
    ui.linkBox.hidden = true;
    ui.copyLink.textContent = 'Link copied';
    setTimeout(() => { ui.copyLink.textContent = 'Copy link'; }, 2000);
  } catch {
    ui.linkField.value = link;
    ui.linkBox.hidden = false;
    ui.linkField.focus();
    ui.linkField.select();
  }
}

// The traced build of `program` on the input box, run and shown as Run shows
// it; the text it reported, or null when it did not run to its end (the page
// says why).
async function tracedRun(program) {
  const batches = [];
  const result = await showRun(`bin/trace/${program.name}`, { trace: (text) => batches.push(text) });
  if (result.missing) {
    say(`Watching needs the traced build of ${program.name} (bin/trace/${program.name}.wasm), which this site does not have.`);
    return null;
  }
  return result.stopped || result.crash ? null : batches.join('');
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
  let stopped = false, run = null;
  const finish = begin(() => {
    stopped = true;
    if (run) run.stop();
  });
  for (const { label, choice } of program.menu.strategies) {
    const row = ui.comparisonRows.insertRow();
    const [cellName, cellTime, cellAnswer] = [row.insertCell(), row.insertCell(), row.insertCell()];
    cellName.textContent = label;
    if (stopped) {
      cellTime.textContent = 'not run';
      continue;
    }
    cellTime.textContent = 'running';
    const bytes = [];
    const limit = limitMs();
    run = startRun(`bin/${program.name}`, new TextEncoder().encode(`${instance}\n${choice}\n`), limit,
                   { onWrite: (fd, chunk) => { if (fd === 1) bytes.push(chunk); } });
    const result = await run.done;
    if (result.stopped) {
      row.className = 'stopped';
      cellTime.textContent = result.stopped === 'limit' ? `stopped at the ${formatMs(limit)} limit` : 'stopped';
    } else {
      cellTime.textContent = formatMs(result.ms);
    }
    cellAnswer.textContent = result.stopped ? ''
      : (result.crash ? `crashed: ${result.crash}` : answerOf(new TextDecoder().decode(concat(bytes))));
  }
  finish();
}

async function grow() {
  await stopCurrent();
  const program = PROGRAMS.get(ui.program.value);
  if (!program.menu) return;
  ui.growthSection.hidden = false;
  ui.growthShape.textContent = `Instances: ${program.menu.growth.size}. Each strategy grows until an instance ` +
    `takes longer than ${formatMs(growCapMs)}, is refused, or is the largest size it tries. Times are from the start ` +
    'of the program to its end, on this machine; an instance that takes from 2 ms to 0.1 s is run up to three ' +
    'times and its fastest run counts.';
  const growth = startGrowth(program, ui.growth, ui.growthChart, growCapMs, () => ui.growthLinear.checked);
  redrawGrowth = growth.draw;
  const finish = begin(growth.stop);
  await growth.done;
  finish();
}
let redrawGrowth = () => {};

// ---- Choosing a program ---------------------------------------------------

// Each program links to its section of the guide: by default the guide built
// into this site (guide/<subsystem>.html#<program>), shown once the page is
// there; a build that publishes the guide elsewhere sets GUIDE_BASE_URL, and
// the section is then <base><subsystem>.md#<program>.
const guideBase = (document.querySelector('meta[name="guide-base-url"]') || {}).content || '';
const guidePages = new Map();

function guidePage(subsystem) {
  if (!guidePages.has(subsystem)) {
    guidePages.set(subsystem, fetch(`guide/${subsystem}.html`, { method: 'HEAD' }).then((response) => response.ok, () => false));
  }
  return guidePages.get(subsystem);
}

async function linkGuide(program) {
  if (guideBase !== '' && !guideBase.startsWith('@')) {
    ui.guideLink.href = `${guideBase}${program.subsystem}.md#${program.name}`;
    ui.guide.hidden = false;
    return;
  }
  ui.guide.hidden = true;
  ui.guideLink.href = `guide/${program.subsystem}.html#${program.name}`;
  if (await guidePage(program.subsystem) && ui.program.value === program.name) ui.guide.hidden = false;
}

async function choose(name, { input = null } = {}) {
  const program = PROGRAMS.get(name);
  ui.program.value = name;
  ui.about.textContent = program.about;
  ui.compare.hidden = !program.menu;
  ui.grow.hidden = !program.menu;
  ui.comparison.hidden = true;
  ui.growthSection.hidden = true;
  ui.watch.hidden = true;
  ui.watch.replaceChildren();
  yours.clear();
  ui.linkBox.hidden = true;
  linkGuide(program);
  unlinkWatch();
  setAddress({ program: name, input });
  loadModule(`bin/${name}`).catch(() => {});
  if (input !== null) {
    ui.input.value = input;
  } else {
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

// A learner's own trace beside the collection's run (yours.js, loaded when a
// file is opened): it runs the traced build through the page's own Watch.
const yours = {
  module: null,
  clear() { if (this.module) this.module.clear(); },
};
for (const id of ['your-trace', 'your-source']) {
  const field = $(id);
  if (!field) continue;
  field.addEventListener('change', async () => {
    if (!yours.module) {
      const { setupYours } = await import('./yours.js');
      yours.module = yours.module || setupYours({
        programs: PROGRAMS, choose, stopCurrent, tracedRun, input: ui.input, watch: ui.watch,
      });
    }
    yours.module.opened(id);
  });
}

// "Check your solution" (check.js, loaded when the panel opens): the judge's
// own module holds the learner's code against the program chosen; with trace
// points both runs are drawn beside each other as a learner's own trace is.
const check = { module: null };
async function openCheck() {
  $('check-panel').hidden = false;
  if (!check.module) {
    const { setupCheck } = await import('./check.js');
    check.module = check.module || setupCheck({
      program: () => ui.program.value, input: ui.input, params,
      showTraces: async (traces, code) => {
        if (!yours.module) {
          const { setupYours } = await import('./yours.js');
          yours.module = yours.module || setupYours({
            programs: PROGRAMS, choose, stopCurrent, tracedRun, input: ui.input, watch: ui.watch,
          });
        }
        await yours.module.showGiven(traces, code);
      },
    });
  }
  $('check-panel').scrollIntoView({ block: 'start' });
}
$('check-open').addEventListener('click', () => openCheck());

buildMenu();
ui.program.addEventListener('change', () => {
  choose(ui.program.value);
  if (check.module) check.module.programChanged();
});
$('controls').addEventListener('submit', (event) => {
  event.preventDefault();
  runOnce();
});
ui.stop.addEventListener('click', () => { if (current) current.stop(); });
ui.example.addEventListener('click', () => choose(ui.program.value));
ui.compare.addEventListener('click', () => compareStrategies());
ui.grow.addEventListener('click', () => grow());
ui.watchButton.addEventListener('click', () => watch());
ui.copyLink.addEventListener('click', () => copyLink());
ui.input.addEventListener('input', () => {
  ui.linkBox.hidden = true;
  if (watchLinked || params.has('watch')) unlinkWatch();
});
ui.growthLinear.addEventListener('change', () => redrawGrowth());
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

const asked = params.get('program');
choose(PROGRAMS.has(asked) ? asked : GROUPS[0][2][0][0],
       { input: PROGRAMS.has(asked) && params.has('input') ? params.get('input') : null })
  .then(() => {
    if (params.get('check') === '1') openCheck();
    if (PROGRAMS.has(asked) && params.get('watch') === '1')
      watch({ round: params.get('round'), step: params.get('step') });
  });
