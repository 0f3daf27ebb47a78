// watch: the controller of the step-by-step view of a traced run. It reads the
// events the traced program reported (trace_events.js), splits them into the
// rounds of a menu dialogue, hands each round to the view module of its kind
// (views/*.js, loaded only when needed) and owns everything around the view:
// play and pause, one step forward and back, the slider, the speed, the
// keyboard, the step in words (a polite live region), the program's own source
// as the exercise reads it (source_view.js), the switch of a memoization
// between its table and its call tree, the notice of a run cut at the bound,
// and Predict, where the learner types the value of the next cell before
// seeing it.
//
// Nothing of an algorithm is here: every step, value and source line comes
// from the program's own report. Everything the program reported goes into the
// page as text, never as HTML.

import { parseTrace, prepareRounds } from './trace_events.js';
import { element, ensureStylesheet } from './dom.js';
import { presentButton } from './present.js';
import { createSourcePane } from './source_view.js';

// The rounds of a trace as the views show them (trace_events.js).
export { prepareRounds };

// The view module of each program; a table program's recursion round is drawn
// as a call tree instead.
const VIEW_OF = new Map();
for (const [view, programs] of [
  ['table', 'subsequence_menu edit_distance_menu knapsack_menu fibonacci_menu coin_ways_menu min_coins frog_hops'],
  ['graph', 'breadth_walk depth_walk hop_distance matrix_links island_tally'],
  ['greedy', 'job_deadlines fraction_fill activity_pick'],
  ['steps', 'least_number quirky_add tie_ranks vote_tally interval_chains string_ops char_overlap'],
]) for (const program of programs.split(' ')) VIEW_OF.set(program, view);

// Steps per second of each speed the learner can choose.
const SPEEDS = [['1', 1], ['2', 2], ['5', 5], ['10', 10], ['30', 30], ['100', 100]];
const DEFAULT_SPEED = '2';

// Whether a round of a table program both fills a table and makes calls (a
// memoization): it can be seen as its table or as its call tree.
export function hasTableAndTree(program, round) {
  if (VIEW_OF.get(program) !== 'table' || round.strategy === 'recursion') return false;
  return round.events.some((event) => event.name === 'cell' || event.name === 'hit') &&
    round.events.some((event) => event.name === 'call');
}

// The module file of the view for one round; `tree` asks for the call tree of
// a round that has both.
export function viewModuleFor(program, round, { tree = false } = {}) {
  const kind = VIEW_OF.get(program) || 'steps';
  if (kind !== 'table') return `./views/${kind}.js`;
  const hasCells = round.events.some((event) => event.name === 'cell' || event.name === 'hit');
  const hasCalls = round.events.some((event) => event.name === 'call');
  if (tree && hasCalls) return './views/calltree.js';
  return round.strategy === 'recursion' || (!hasCells && hasCalls) ? './views/calltree.js' : './views/table.js';
}

// "file:line" or { file, line } as { file, line }.
function locOf(loc) {
  if (!loc) return null;
  if (typeof loc === 'object') return loc.file ? { file: loc.file, line: Number(loc.line) } : null;
  const colon = String(loc).lastIndexOf(':');
  return colon > 0 ? { file: loc.slice(0, colon), line: Number(loc.slice(colon + 1)) } : null;
}

// The style sheets of the views, added once to the document.
function ensureStyles(base, program) {
  const kind = VIEW_OF.get(program) === 'table' ? 'table' : 'graph';
  for (const sheet of ['watch.css', `views/${kind}.css`]) ensureStylesheet(new URL(sheet, base).href);
}

const BASE = new URL('.', import.meta.url);
const stoppers = new WeakMap();  // container -> the stop of the view it holds
const sources = new Map();  // "folder/file" -> Promise of its lines, or null

function sourceLines(folder, file) {
  const key = `${folder}/${file}`;
  if (!sources.has(key)) {
    sources.set(key, fetch(new URL(`source/${encodeURIComponent(folder)}/${encodeURIComponent(file)}`, BASE))
      .then((response) => (response.ok ? response.text() : null))
      .then((text) => (text === null ? null : text.replace(/\n$/, '').split('\n')))
      .catch(() => null));
  }
  return sources.get(key);
}

// Builds the whole view inside `container` and returns its controller (the
// tests and the page may use it). It opens on `round` (the last one when not
// given or not there) at `step`, and calls onStep(round, step) at every move.
//
// Options beyond the run itself, for a second view beside the first (a
// learner's own trace): `events`, the trace already read (judge.js)
// instead of `traceText`; `idPrefix`, put before every id of the controls
// (each control also has a class of the same word, so that a side finds its
// own); `sourceName` and `sourceText`, a source to show instead of the
// program's own files (without it and without `subsystem`, no source pane).
export async function openWatch(container, {
  program, subsystem, traceText, input, round, step, onStep, events, idPrefix = '', sourceName = '', sourceText = null,
} = {}) {
  ensureStyles(BASE, program);
  if (stoppers.has(container)) stoppers.get(container)();
  container.replaceChildren();
  const named = (word) => ({ id: `${idPrefix}${word}`, class: word });
  const { rounds, total, sent } = prepareRounds(events || parseTrace(traceText || ''));
  const root = element('section', {
    class: 'watch', tabindex: '0',
    'aria-label': `Run of ${program} step by step; space plays or pauses, the arrow keys step`,
  });
  container.append(root);

  if (total > sent) {
    root.append(element('p', { ...named('watch-notice') },
      `This run reported ${total.toLocaleString('en')} events in all; the program sends at most ` +
      `${sent.toLocaleString('en')}, so only their first part is shown here.`));
  }

  // ---- Controls -------------------------------------------------------------
  const controls = element('div', { class: 'watch-controls', role: 'group', 'aria-label': 'Steps' });
  const roundField = element('span', { class: 'watch-field' });
  const roundSelect = element('select', { ...named('round') });
  roundField.append(element('label', { for: `${idPrefix}round` }, 'Round'), roundSelect);
  rounds.forEach((round) => {
    roundSelect.append(element('option', { value: String(round.index) },
      `${round.index}${round.strategy ? `: ${round.strategy}` : ''}`));
  });
  if (rounds.length < 2) roundField.hidden = true;
  // A memoization is seen as its table or, switched, as its call tree.
  const treeField = element('span', { class: 'watch-field' });
  const treeBox = element('input', { ...named('view-tree'), type: 'checkbox' });
  treeField.append(treeBox, element('label', { for: `${idPrefix}view-tree` }, 'Call tree'));
  treeField.hidden = true;

  const back = element('button', { ...named('step-back'), type: 'button', 'aria-label': 'One step back' }, '◀');
  // A toggle: its name stays "Play", aria-pressed says whether it plays.
  const play = element('button', { ...named('play'), type: 'button', 'aria-pressed': 'false' }, 'Play');
  const forward = element('button', { ...named('step-forward'), type: 'button', 'aria-label': 'One step forward' }, '▶|');
  const speedField = element('span', { class: 'watch-field' });
  const speed = element('select', { ...named('speed') });
  for (const [value] of SPEEDS) speed.append(element('option', { value }, `${value}/s`));
  speed.value = DEFAULT_SPEED;
  speedField.append(element('label', { for: `${idPrefix}speed` }, 'Speed, steps per second'), speed);
  const slider = element('input', { ...named('slider'), type: 'range', min: '0', max: '0', value: '0', step: '1', 'aria-label': 'Step' });
  const counter = element('span', { class: 'watch-counter' });
  const index = element('span', { ...named('step-index') }, '0');
  const count = element('span', { ...named('step-count') }, '0');
  counter.append('Step ', index, ' of ', count);
  controls.append(roundField, treeField, back, play, forward, speedField, slider, counter);
  // Present lays the page's own view over the window; a second view beside it has none.
  if (!idPrefix) controls.append(presentButton(container));
  root.append(controls);

  // Predict: shown for views that can say which cell comes next.
  const predict = element('div', { class: 'watch-predict' });
  const predictBox = element('input', { ...named('predict'), type: 'checkbox' });
  const predictLabel = element('label', { for: `${idPrefix}predict` }, 'Predict the next cell');
  const guessForm = element('form', { class: 'watch-guess', 'aria-label': 'Your prediction' });
  const guess = element('input', { ...named('guess'), type: 'text', inputmode: 'numeric', autocomplete: 'off', size: '8', disabled: '' });
  const guessLabel = element('label', { for: `${idPrefix}guess` }, 'Value of the marked cell');
  const guessSubmit = element('button', { ...named('guess-submit'), type: 'submit', disabled: '' }, 'Check');
  const guessResult = element('p', { ...named('guess-result'), role: 'status' });
  guessForm.append(guessLabel, guess, guessSubmit);
  predict.append(predictBox, predictLabel, guessForm, guessResult);
  predict.hidden = true;
  root.append(predict);

  const stepText = element('p', { ...named('step-text'), 'aria-live': 'polite' });
  root.append(stepText);

  const panes = element('div', { class: 'watch-panes' });
  const viewBox = element('div', { class: 'watch-view' });
  const sourceBox = element('div', { class: 'watch-source' });
  // The program's own files, or the one a learner opened (shown under its own
  // name), which stands for the steps of its own file name, or of any file
  // when the trace names only one.
  let given = null;  // { name, lines, files }
  const fetchGiven = (folder, file) => Promise.resolve(given && (file === given.name || given.files.size === 1) ? given.lines : null);
  const makeSourcePane = () => createSourcePane(sourceBox, given
    ? { toggleId: `${idPrefix}show-trace-points`, fetchLines: fetchGiven, titleOf: () => given.name }
    : { toggleId: `${idPrefix}show-trace-points`, fetchLines: sourceLines });
  const sourceFolder = () => (given ? 'yours' : subsystem);
  let sourcePane = makeSourcePane();
  panes.append(viewBox, sourceBox);
  root.append(panes);

  sourceBox.hidden = !subsystem && sourceText === null;
  panes.classList.toggle('no-source', sourceBox.hidden);

  // ---- State ----------------------------------------------------------------
  let view = null, steps = [], k = 0, timer = null, token = 0;
  const context = { program, subsystem, total, sent, input };

  function stopPlaying() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    play.setAttribute('aria-pressed', 'false');
  }

  function tick() {
    if (k >= steps.length) { stopPlaying(); return; }
    go(k + 1);
    timer = k >= steps.length ? null : setTimeout(tick, 1000 / Number(speed.value));
    if (timer === null) stopPlaying();
  }

  function startPlaying() {
    if (!steps.length) return;
    if (k >= steps.length) go(0);
    clearPredictMarks();
    play.setAttribute('aria-pressed', 'true');
    timer = setTimeout(tick, 1000 / Number(speed.value));
  }

  // A source given as text (a learner's own file): shown instead of the
  // program's own files, its trace points folded as theirs are.
  function setSource(name, textOfFile) {
    given = textOfFile === null || textOfFile === undefined ? null
      : { name, lines: String(textOfFile).replace(/\n$/, '').split('\n'), files: new Set() };
    if (given) for (const round of rounds) for (const event of round.events) if (event.file) given.files.add(event.file);
    sourceBox.hidden = !given && !subsystem;
    panes.classList.toggle('no-source', sourceBox.hidden);
    sourceBox.replaceChildren();
    sourcePane = makeSourcePane();
    sourcePane.show(sourceFolder(), locOf(k > 0 ? steps[k - 1].loc : steps[0] && steps[0].loc));
  }

  function go(target) {
    k = Math.max(0, Math.min(steps.length, target));
    if (view) view.show(k);
    slider.value = String(k);
    slider.setAttribute('aria-valuetext', `step ${k} of ${steps.length}`);
    index.textContent = String(k);
    const step = k > 0 ? steps[k - 1] : null;
    stepText.textContent = step ? step.text
      : steps.length ? `Before the first of ${steps.length} steps.` : 'This round reported no steps.';
    sourcePane.show(sourceFolder(), locOf(step ? step.loc : steps[0] && steps[0].loc));
    preparePredict();
    markDiffering();
    if (onStep) onStep(Number(roundSelect.value), k);
  }

  // ---- Differences from another run ----------------------------------------
  // The elements of the view that differ from a run drawn beside this one,
  // given per round as selectors; marked data-differs at every step.
  let differing = new Map();  // round index -> selectors
  let shownRound = 0;
  function markDiffering() {
    for (const node of viewBox.querySelectorAll('[data-differs]')) node.removeAttribute('data-differs');
    for (const selector of differing.get(shownRound) || [])
      for (const node of viewBox.querySelectorAll(selector)) node.setAttribute('data-differs', '');
  }
  let remarking = false;
  viewBox.addEventListener('scroll', () => {
    if (remarking || !differing.size) return;
    remarking = true;
    requestAnimationFrame(() => { remarking = false; markDiffering(); });
  }, { capture: true, passive: true });

  // Stands at the step that reports `event` (an event of round `number`), or
  // the last step before it when the view has no step of its own for it.
  async function goToEvent(number, event) {
    if (shownRound !== number) await openRound(number);
    const round = rounds.find((r) => r.index === number);
    let target = steps.findIndex((step) => step.event === event) + 1;
    if (target === 0 && round) {
      const position = new Map(round.events.map((e, n) => [e, n]));
      const at = position.has(event) ? position.get(event) : -1;
      steps.forEach((step, n) => { if (position.get(step.event) <= at) target = n + 1; });
    }
    stopPlaying();
    go(target);
  }

  // ---- Predict --------------------------------------------------------------
  let picked = new Set();
  function cellNode(cell) {
    const table = cell.table !== undefined ? `[data-table="${CSS.escape(String(cell.table))}"]` : '';
    return viewBox.querySelector(`[data-row="${cell.row}"][data-col="${cell.col}"]${table}`);
  }
  function clearPredictMarks() {
    for (const node of viewBox.querySelectorAll('[data-next], .picked, .really-read'))
      node.removeAttribute('data-next'), node.classList.remove('picked', 'really-read');
    picked = new Set();
  }
  function preparePredict() {
    clearPredictMarks();
    const on = predictBox.checked && view && typeof view.next === 'function';
    const cell = on ? view.next(k) : null;
    guess.disabled = guessSubmit.disabled = !cell;
    if (!on) return;
    if (!cell) {
      guessResult.removeAttribute('data-correct');
      guessResult.textContent = k >= steps.length ? 'The round is complete.' : 'The next step writes no cell: step forward.';
      return;
    }
    const node = cellNode(cell);
    if (node) node.setAttribute('data-next', '');
  }
  function submitGuess() {
    const cell = view && view.next ? view.next(k) : null;
    if (!cell) return;
    const said = guess.value.trim();
    const right = said === String(cell.value);
    const reads = cell.reads || [];
    const readKeys = new Set(reads.map(([r, c]) => `${r},${c}`));
    const pickedRight = [...picked].filter((key) => readKeys.has(key)).length;
    const words = steps[k] ? steps[k].text : '';
    let about = '';
    if (picked.size) about = ` You marked ${picked.size} cell${picked.size === 1 ? '' : 's'}, ${pickedRight} of the ${reads.length} it read.`;
    guessResult.setAttribute('data-correct', String(right));
    if (right) {
      guessResult.textContent = `Right: ${said}. ${words}${about}`;
      guess.value = '';
      go(k + 1);
      guessResult.setAttribute('data-correct', 'true');
      guessResult.textContent = `Right: ${said}. ${words}${about}`;
    } else {
      guessResult.textContent = `Not ${said || 'an empty value'}: ${words}${about}`;
      clearPredictMarks();
      const node = cellNode(cell);
      if (node) node.setAttribute('data-next', '');
      for (const [r, c] of reads) {
        const read = cellNode({ row: r, col: c, table: cell.table });
        if (read) read.classList.add('really-read');
      }
    }
  }
  predictBox.addEventListener('change', () => {
    stopPlaying();
    guessResult.textContent = '';
    guessResult.removeAttribute('data-correct');
    root.classList.toggle('predicting', predictBox.checked);
    if (view) view.show(k);
    preparePredict();
    if (predictBox.checked && !guess.disabled) guess.focus();
  });
  guessForm.addEventListener('submit', (event) => { event.preventDefault(); submitGuess(); });
  viewBox.addEventListener('click', (event) => {
    if (!predictBox.checked) return;
    const node = event.target.closest('[data-row][data-col]');
    if (!node || node.hasAttribute('data-next')) return;
    const key = `${node.dataset.row},${node.dataset.col}`;
    if (picked.has(key)) picked.delete(key); else picked.add(key);
    node.classList.toggle('picked', picked.has(key));
  });

  // ---- Rounds ---------------------------------------------------------------
  // `at`: the event the view of the round should stand at, once open (the
  // step a switch between table and call tree was made from).
  async function openRound(number, at = null) {
    stopPlaying();
    const mine = ++token;
    const round = rounds.find((r) => r.index === number) || rounds[rounds.length - 1];
    roundSelect.value = String(round.index);
    shownRound = round.index;
    treeField.hidden = !hasTableAndTree(program, round);
    const file = viewModuleFor(program, round, { tree: !treeField.hidden && treeBox.checked });
    viewBox.replaceChildren(element('p', { class: 'watch-loading' }, 'Drawing the round…'));
    let module;
    try {
      module = await import(file);
    } catch (error) {
      if (mine !== token) return;
      viewBox.replaceChildren(element('p', { class: 'watch-notice' },
        `The view of this round (${file}) could not be loaded: ${error.message}`));
      view = null;
      steps = [];
      slider.max = '0';
      count.textContent = '0';
      go(0);
      stepText.textContent = '';
      return;
    }
    if (mine !== token) return;
    viewBox.replaceChildren();
    const source = round.events.map((event) => event.file).find((file) => file && !/^trace\./.test(file)) || '';
    view = module.createView(viewBox, round, { ...context, source, lastRound: rounds[rounds.length - 1].index });
    steps = view.steps;
    predict.hidden = typeof view.next !== 'function';
    if (predict.hidden && predictBox.checked) predictBox.checked = false;
    slider.max = String(steps.length);
    count.textContent = String(steps.length);
    go(at ? stepAt(round, at) : 0);
  }

  // The number of the last step that shows `at` or an event before it.
  function stepAt(round, at) {
    const order = new Map(round.events.map((event, n) => [event, n]));
    const limit = order.has(at) ? order.get(at) : -1;
    let k = 0;
    while (k < steps.length && steps[k].event && order.get(steps[k].event) <= limit) k += 1;
    return k;
  }

  // ---- Wiring ---------------------------------------------------------------
  play.addEventListener('click', () => (timer === null ? startPlaying() : stopPlaying()));
  forward.addEventListener('click', () => { stopPlaying(); go(k + 1); });
  back.addEventListener('click', () => { stopPlaying(); go(k - 1); });
  slider.addEventListener('input', () => { stopPlaying(); go(Number(slider.value)); });
  roundSelect.addEventListener('change', () => openRound(Number(roundSelect.value)));
  treeBox.addEventListener('change', () => openRound(Number(roundSelect.value), k > 0 ? steps[k - 1].event : null));
  speed.addEventListener('change', () => {
    if (timer === null) return;
    clearTimeout(timer);
    timer = setTimeout(tick, 1000 / Number(speed.value));
  });
  root.addEventListener('keydown', (event) => {
    const target = event.target;
    const typing = target.closest('input, select, textarea');
    if (typing || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === ' ' && !target.closest('button')) {
      event.preventDefault();
      play.click();
    } else if (event.key === 'ArrowRight') {
      event.preventDefault();
      forward.click();
    } else if (event.key === 'ArrowLeft') {
      event.preventDefault();
      back.click();
    } else if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      stopPlaying();
      go(event.key === 'Home' ? 0 : steps.length);
    }
  });

  stoppers.set(container, () => { token += 1; stopPlaying(); });
  if (sourceText !== null) setSource(sourceName, sourceText);
  await openRound(Number(round) || rounds[rounds.length - 1].index);
  if (Number(step) > 0) go(Math.floor(Number(step)));
  return {
    rounds: rounds.length, total, sent,
    get steps() { return steps; },
    get index() { return k; },
    get round() { return shownRound; },
    go, openRound, goToEvent, setSource,
    markDiffers(byRound) { differing = byRound; markDiffering(); },
  };
}
