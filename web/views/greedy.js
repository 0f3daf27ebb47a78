// greedy: the view of the greedy programs (job_deadlines, fraction_fill,
// activity_pick), drawn from what the traced program reported: for the test
// case of the current step, its list in the order after sorting and each
// decision with its reason (the slot a job took or none, an item taken whole
// or cut to what fits, an activity picked or overlapping), and the printed
// result. The reasons are read off the reported items and decisions; nothing
// of the greedy rule is worked out here.
import { text } from '../trace_events.js';
import { element, ensureStylesheet } from '../dom.js';

const SLOTS_SHOWN = 40;   // slots listed by name; past that their number
const ROWS_SHOWN = 200;   // rows drawn at a time: the part of the list around the current step

const COLUMNS = {
  job_deadlines: ['deadline', 'profit'],
  fraction_fill: ['weight', 'value'],
  activity_pick: ['start', 'finish'],
};
const DECISIONS = new Set(['slot', 'noslot', 'whole', 'cut', 'pick', 'skip']);

export function createView(container, round, context) {
  ensureStylesheet(new URL('./graph.css', import.meta.url).href);
  const program = context.program;
  const [first, second] = COLUMNS[program] || ['first', 'second'];
  const events = round.events.filter((event) => event.name !== 'trace' && event.name !== 'end');

  // The test cases: where each starts, its sorted items, and per step the
  // position it is about and the words for it.
  const cases = [];
  let current = null;
  const posOfStep = new Int32Array(events.length).fill(-1);
  const replacedOfStep = new Int32Array(events.length).fill(-1);   // the job a slot step put out
  const takenAfter = new Int32Array(events.length);                 // slots holding a job after the step
  const caseOfStep = new Int32Array(events.length);
  const steps = [];
  for (let k = 0; k < events.length; ++k) {
    const event = events[k], f = event.fields;
    if (event.name === 'case' || !current) {
      current = { number: event.name === 'case' ? f[0] : '1', start: k, items: [], itemStep: [], decisionStep: [],
                  slots: new Map(), lastPicked: -1, result: null, resultStep: -1, replacedBy: [],
                  firstDecision: -1, taken: 0 };
      cases.push(current);
    }
    caseOfStep[k] = cases.length - 1;
    const pos = Number(f[0]);
    if (event.name === 'item') {
      current.items[pos] = [f[1], f[2]];
      current.itemStep[pos] = k;
      posOfStep[k] = pos;
    } else if (DECISIONS.has(event.name)) {
      current.decisionStep[pos] = k;
      posOfStep[k] = pos;
      if (current.firstDecision < 0) current.firstDecision = k;
      if (event.name === 'slot') {
        const held = current.slots.get(Number(f[1]));
        if (held !== undefined) { replacedOfStep[k] = held; current.replacedBy[held] = [k, pos]; }
        else current.taken++;
      }
    } else if (event.name === 'result') {
      current.result = text(f[0]);
      current.resultStep = k;
    }
    takenAfter[k] = current.taken;
    steps.push({ text: describe(event, current, first, second), loc: `${event.file}:${event.line}`, event });
  }

  const root = element('div', { class: 'greedy-view' });
  const heading = element('p', { class: 'greedy-case' });
  const box = element('div', { class: 'matrix-box' });
  const table = element('table', { class: 'greedy-items' });
  const caption = element('caption', {}, 'The list after sorting, and each decision');
  const head = element('tr');
  for (const name of ['position', first, second, 'decision']) head.append(element('th', { scope: 'col' }, name));
  const body = element('tbody');
  table.append(caption, element('thead'), body);
  table.tHead.append(head);
  box.append(table);
  const more = element('p', { class: 'greedy-more' });
  const facts = element('dl', { class: 'walk-facts' });
  const slotsText = element('dd', { class: 'slots' });
  const resultText = element('dd', { class: 'result' });
  if (program === 'job_deadlines') facts.append(element('dt', {}, 'Slots'), slotsText);
  facts.append(element('dt', {}, 'Printed result'), resultText);
  root.append(heading, box, more, facts);
  container.append(root);

  // The rows drawn: positions firstRow to firstRow + ROWS_SHOWN - 1 of case shownCase.
  let shownCase = -1, firstRow = 0, shown = 0, rows = [], markedRow = null;

  function buildRows(c, from) {
    shownCase = c;
    firstRow = from;
    body.replaceChildren();
    rows = [];
    const item = cases[c];
    heading.textContent = `Test case ${item.number}`;
    root.dataset.case = item.number;
    const end = Math.min(item.items.length, from + ROWS_SHOWN);
    for (let pos = from; pos < end; ++pos) {
      const row = element('tr', { 'data-pos': String(pos) });
      row.append(element('td', {}, String(pos)), element('td'), element('td'), element('td', { class: 'decision' }));
      body.append(row);
      rows.push(row);
    }
    more.textContent = item.items.length > ROWS_SHOWN
      ? `Positions ${from} to ${end - 1} of ${item.items.length} are drawn: the part around the current step.` : '';
  }

  function drawRow(c, pos, k) {
    const row = rows[pos - firstRow];
    if (!row) return;
    const item = cases[c];
    const [, cellFirst, cellSecond, cellDecision] = row.children;
    const listed = item.itemStep[pos] !== undefined && item.itemStep[pos] < k;
    cellFirst.textContent = listed ? text(item.items[pos][0]) : '';
    cellSecond.textContent = listed ? text(item.items[pos][1]) : '';
    const step = item.decisionStep[pos];
    if (step !== undefined && step < k) {
      row.setAttribute('data-decision', events[step].name);
      const replaced = item.replacedBy[pos];
      const later = replaced && replaced[0] < k ? `, then put out by job ${replaced[1]}` : '';
      if (later) row.setAttribute('data-replaced', 'true');
      else row.removeAttribute('data-replaced');
      cellDecision.textContent = decisionWords(events[step], item) + later;
    } else {
      row.removeAttribute('data-decision');
      cellDecision.textContent = '';
    }
  }

  // The slots that hold a job after step k, in slot order; past SLOTS_SHOWN
  // of them only their number.
  function slotsAt(c, k) {
    const item = cases[c];
    const taken = k > item.start ? takenAfter[k - 1] : 0;
    if (taken === 0) return '(none taken)';
    if (taken > SLOTS_SHOWN) return `${taken} slots taken`;
    const slots = new Map();
    for (let s = item.firstDecision; s < k && caseOfStep[s] === c; ++s) {
      const event = events[s];
      if (event.name === 'slot') slots.set(Number(event.fields[1]), Number(event.fields[0]));
    }
    if (slots.size === 0) return '(none taken)';
    const held = [...slots.entries()].sort((a, b) => a[0] - b[0]);
    return held.map(([slot, pos]) => `${slot}: profit ${text(item.items[pos]?.[1] ?? '?')}`).join(', ');
  }

  function show(k) {
    k = Math.max(0, Math.min(events.length, Math.trunc(k) || 0));
    const c = k === 0 ? 0 : caseOfStep[k - 1];
    if (cases.length === 0) { heading.textContent = 'No test case'; resultText.textContent = ''; shown = k; return; }
    const at = k > 0 && posOfStep[k - 1] >= 0 ? posOfStep[k - 1] : -1;
    const from = at >= 0 ? at - (at % ROWS_SHOWN) : c === shownCase ? firstRow : 0;
    if (c !== shownCase || from !== firstRow) {
      buildRows(c, from);
      for (let pos = from; pos < from + rows.length; ++pos) drawRow(c, pos, k);
    } else {
      const [low, high] = shown < k ? [shown, k] : [k, shown];
      for (let s = low; s < high; ++s) {
        if (caseOfStep[s] !== c) continue;
        if (posOfStep[s] >= 0) drawRow(c, posOfStep[s], k);
        if (replacedOfStep[s] >= 0) drawRow(c, replacedOfStep[s], k);
      }
    }
    shown = k;
    if (markedRow) markedRow.removeAttribute('data-current');
    markedRow = at >= 0 ? rows[at - firstRow] || null : null;
    if (markedRow) markedRow.setAttribute('data-current', 'true');
    if (program === 'job_deadlines') slotsText.textContent = slotsAt(c, k);
    const item = cases[c];
    resultText.textContent = item.resultStep >= 0 && item.resultStep < k ? item.result : '(not yet printed)';
  }

  show(0);
  return { steps, show };
}

// The decision in a few words for the table's column.
function decisionWords(event, item) {
  const f = event.fields;
  switch (event.name) {
    case 'slot': return `slot ${f[1]}`;
    case 'noslot': return 'no slot free';
    case 'whole': return `whole, total ${text(f[1])}`;
    case 'cut': return `cut to ${text(f[1])}, total ${text(f[2])}`;
    case 'pick': return 'picked';
    case 'skip': return 'overlaps, skipped';
    default: return event.name;
  }
}

// The step in words. `item` is the test case so far (its sorted items, the
// slots and the last picked activity), updated here as the steps go by.
function describe(event, item, first, second) {
  const f = event.fields;
  const pos = Number(f[0]);
  const entry = item.items[pos];
  const pair = entry ? `(${first} ${text(entry[0])}, ${second} ${text(entry[1])})` : '';
  switch (event.name) {
    case 'case': return `Test case ${f[0]} starts`;
    case 'item': return `Position ${f[0]} after sorting: ${first} ${text(f[1])}, ${second} ${text(f[2])}`;
    case 'slot': {
      const slot = Number(f[1]);
      const held = item.slots.get(slot);
      item.slots.set(slot, pos);
      let why;
      if (pos === 0) why = 'the most profitable job takes slot 0 whatever its deadline';
      else if (entry && slot === Number(text(entry[0])) - 1) why = `slot ${slot} was free`;
      else if (entry && slot === Number(text(entry[0]))) why = `slot ${slot - 1} was taken, so slot ${slot} is used`;
      else why = `slot ${slot}`;
      const replaced = held !== undefined ? `, replacing the job at position ${held}` : '';
      return `Job ${pos} ${pair} takes slot ${slot}: ${why}${replaced}`;
    }
    case 'noslot': {
      const d = entry ? Number(text(entry[0])) : NaN;
      const why = d < 1 ? 'its deadline is below 1, and there is no slot below 0'
                        : `slot ${d - 1} is taken and slot ${d} lies past the last slot`;
      return `Job ${pos} ${pair} is not placed: no slot free, ${why}`;
    }
    case 'whole': return `Item ${pos} ${pair} fits: taken whole, the total is now ${text(f[1])}`;
    case 'cut': return `Item ${pos} ${pair} does not fit whole: it is cut to the fraction ${text(f[1])} that fills the capacity, the total is now ${text(f[2])}`;
    case 'pick': {
      const last = item.lastPicked >= 0 ? item.items[item.lastPicked] : null;
      item.lastPicked = pos;
      if (!last) return `Activity ${pos} ${pair} is picked: it finishes first`;
      return `Activity ${pos} ${pair} is picked: it starts at ${text(entry?.[0] ?? '?')}, not before the last picked one finishes at ${text(last[1])}`;
    }
    case 'skip': {
      const last = item.lastPicked >= 0 ? item.items[item.lastPicked] : null;
      return `Activity ${pos} ${pair} overlaps: it starts at ${text(entry?.[0] ?? '?')}, before the last picked one finishes at ${last ? text(last[1]) : '?'}`;
    }
    case 'result': return `Test case ${item.number} prints ${text(f[0])}`;
    default: return [event.name, ...f].join(' ');
  }
}
