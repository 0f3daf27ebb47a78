// trace_compare: where a learner's run first parts from the collection's, on
// the same input, read from the two traces alone. It matches what the judge
// matches (exercise_check's report names the same step in the same words,
// tests/traces/parting.tsv):
// - rounds: a learner's trace without `round` is held against the round of
//   the collection's run that does the same kind of work (a table, or calls
//   only), the menu choice's; a trace with rounds, round by round;
// - tables: the table of the same name, or the only table against the only
//   table; final values in the collection's order of writing (the learner's
//   order does not count); a table without the collection's border row or
//   column is compared with that shift, and the shift is named;
// - calls: call by call, their arguments and their results;
// - walks: the vertices queued, visited and given a distance, in order;
// - greedy: the list after sorting by its key (equal keys may come in any
//   order), then each decision by its item.
// What the learner reports that the collection does not know (a table, an
// event) is named in one line and left out.
//
// The result says where each side stands at the parting (its round and event,
// for the views to step to) and what differs (selectors of the views'
// elements, marked data-differs).
import { prepareRounds, viewModuleFor } from './watch.js';
import { text } from './trace_events.js';

const esc = (value) => String(value).replace(/["\\]/g, '\\$&');
const cellSelector = (table, i, j) => `[data-table="${esc(table)}"][data-row="${i}"][data-col="${j}"]`;

// The name of a cell as the program writes it: T[i][j], or T[j] in a table of one row.
function cellName(table, i, j) {
  return table.rows === 1 && i === 0 ? `${table.name}[${j}]` : `${table.name}[${i}][${j}]`;
}

function listWords(parts) {
  return parts.length > 1 ? `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}` : parts[0] || '';
}

const isTableRound = (round) => round.events.some((event) => event.name === 'cell' || event.name === 'hit');

// The pairs of rounds compared: { c, y } with c and y rounds of the two runs.
function pairRounds(collection, yours, yoursHasRounds) {
  if (yoursHasRounds) return yours.filter((round) => round.index <= collection.length).map((y) => ({ c: collection[y.index - 1], y }));
  const y = yours[0];
  const c = collection.find((round) => isTableRound(round) === isTableRound(y)) || collection[collection.length - 1];
  return [{ c, y }];
}

// ---- Tables ----------------------------------------------------------------

// The tables of a round: name -> { name, rows, cols, fill, cells: Map "i j" ->
// { value, event, reads, readValues } of the last write, order: first writes }.
function tablesOf(round) {
  const tables = new Map();
  const get = (name) => {
    if (!tables.has(name)) tables.set(name, { name, rows: 0, cols: 0, declared: false, fill: null, cells: new Map(), order: [] });
    return tables.get(name);
  };
  for (const event of round.events) {
    const f = event.fields;
    if (event.name === 'table') {
      const t = get(f[0]);
      t.rows = Number(f[1]); t.cols = Number(f[2]); t.declared = true;
    } else if (event.name === 'fill') {
      get(f[0]).fill = text(f[1]);
    } else if (event.name === 'cell') {
      const t = get(f[0]);
      const i = Number(f[1]), j = Number(f[2]);
      if (!t.declared) { t.rows = Math.max(t.rows, i + 1); t.cols = Math.max(t.cols, j + 1); }
      const reads = [];
      for (let n = 5; n + 1 < f.length; n += 2) reads.push([Number(f[n]), Number(f[n + 1])]);
      const valueAt = ([r, c]) => {
        const cell = t.cells.get(`${r} ${c}`);
        return cell ? cell.value : t.fill !== null ? t.fill : '?';
      };
      const key = `${i} ${j}`;
      if (!t.cells.has(key)) t.order.push(key);
      t.cells.set(key, { i, j, value: text(f[3]), how: text(f[4]), event, reads, readValues: reads.map(valueAt) });
    }
  }
  return tables;
}

// "(rule max, from T[1][3] = 1 and T[2][2] = 1)"
function ruleWords(table, cell) {
  const parts = [];
  if (cell.how) parts.push(`rule ${cell.how}`);
  if (cell.reads.length) parts.push(`from ${listWords(cell.reads.map(([r, c], n) => `${cellName(table, r, c)} = ${cell.readValues[n]}`))}`);
  return parts.join(', ');
}

function compareTables(c, y, notes) {
  const ct = tablesOf(c), yt = tablesOf(y);
  const pairs = [];
  for (const [name, table] of ct) if (yt.has(name)) pairs.push([table, yt.get(name)]);
  if (!pairs.length && ct.size === 1 && yt.size === 1) pairs.push([[...ct.values()][0], [...yt.values()][0]]);
  const paired = new Set(pairs.map(([, mine]) => mine.name));
  for (const name of yt.keys())
    if (!paired.has(name)) notes.push(`Your table ${name} is not one the collection writes here; it is left out.`);
  let best = null;
  for (const [theirs, mine] of pairs) {
    let shift = [0, 0];
    if (mine.rows !== theirs.rows || mine.cols !== theirs.cols) {
      const dr = theirs.rows - mine.rows, dc = theirs.cols - mine.cols;
      if ((dr === 0 || dr === 1) && (dc === 0 || dc === 1)) shift = [dr, dc];
      const border = [];
      const held = (cells) => [...new Set(cells.map((cell) => cell.value))].join(', ') || 'nothing';
      if (shift[0]) border.push(`its row 0 holds ${held([...theirs.cells.values()].filter((cell) => cell.i === 0))}`);
      if (shift[1]) border.push(`its column 0 holds ${held([...theirs.cells.values()].filter((cell) => cell.j === 0))}`);
      notes.push(`Table ${theirs.name}: yours is ${mine.rows} × ${mine.cols}, the collection's ${theirs.rows} × ${theirs.cols}` +
        (border.length ? `; ${border.join(' and ')}, and yours is compared shifted by ${shift[0]} row${shift[0] === 1 ? '' : 's'} and ${shift[1]} column${shift[1] === 1 ? '' : 's'}` : '') + '.');
    }
    const differs = { collection: [], yours: [] };
    let first = null;
    for (const key of theirs.order) {
      const cell = theirs.cells.get(key);
      const i = cell.i - shift[0], j = cell.j - shift[1];
      if (i < 0 || j < 0) continue;   // the border the learner's table leaves out
      const own = mine.cells.get(`${i} ${j}`);
      const value = own ? own.value : mine.fill;
      if (value === cell.value) continue;
      differs.collection.push(cellSelector(theirs.name, cell.i, cell.j));
      if (own || mine.fill !== null) differs.yours.push(cellSelector(mine.name, i, j));
      if (first) continue;
      const where = shift[0] || shift[1] ? `${cellName(theirs, cell.i, cell.j)} (yours ${cellName(mine, i, j)})` : cellName(theirs, cell.i, cell.j);
      const rule = ruleWords(theirs, cell);
      let words = `${where}: ${value === null ? 'yours never written' : `yours ${value}`}, the collection's ${cell.value}${rule ? ` (${rule})` : ''}`;
      if (own && own.reads.length) words += `; yours ${ruleWords(mine, own)}`;
      first = { words, at: c.events.indexOf(cell.event), collection: cell.event, yours: own ? own.event : null };
    }
    if (first && (!best || first.at < best.at)) best = { ...first, differs };
    else if (best && first) {
      best.differs.collection.push(...differs.collection);
      best.differs.yours.push(...differs.yours);
    }
  }
  return best;
}

// ---- Calls -----------------------------------------------------------------

const callText = (fn, args) => `${fn}(${args === '%' ? '' : args.split(',').join(', ')})`;

function compareCalls(c, y) {
  const pick = (round) => round.events.filter((event) => event.name === 'call' || event.name === 'return');
  const ce = pick(c), ye = pick(y);
  if (!ce.length && !ye.length) return null;
  const names = (list) => new Set(list.filter((e) => e.name === 'call').map((e) => e.fields[0]));
  const anyName = names(ce).size === 1 && names(ye).size === 1;   // one function each: its name does not count
  const count = (list) => list.filter((e) => e.name === 'call').length;
  const counts = `calls: yours ${count(ye)}, the collection's ${count(ce)}`;
  // The open calls of each side (their event and their number from 0), so
  // that a return finds its call.
  const open = [];
  let made = 0;
  const callIndex = (list, event) => list.slice(0, list.indexOf(event) + 1).filter((e) => e.name === 'call').length - 1;
  for (let n = 0; n < Math.max(ce.length, ye.length); n += 1) {
    const a = ce[n], b = ye[n];
    const sameCall = a && b && a.name === 'call' && b.name === 'call' && a.fields[2] === b.fields[2] && (anyName || a.fields[0] === b.fields[0]);
    if (sameCall) { open.push({ call: a, index: made }); made += 1; continue; }
    if (a && b && a.name === 'return' && b.name === 'return') {
      const { call, index } = open.pop();
      if (a.fields[2] === b.fields[2]) continue;
      const words = `${callText(call.fields[0], call.fields[2])}: yours returns ${text(b.fields[2])}, the collection's ${text(a.fields[2])}; ${counts}`;
      const mark = [`[data-index="${index}"]`];
      return { words, at: c.events.indexOf(a), collection: a, yours: b, differs: { collection: mark, yours: mark } };
    }
    // A call made by one and not the other.
    const does = (event) => (event && event.name === 'call' ? `calls ${callText(event.fields[0], event.fields[2])}`
      : event ? 'returns' : 'makes no more calls');
    const words = `call ${made + 1}: yours ${does(b)}, the collection ${does(a)}; ${counts}`;
    const differs = { collection: [], yours: [] };
    if (a && a.name === 'call') differs.collection.push(`[data-index="${callIndex(ce, a)}"]`);
    if (b && b.name === 'call') differs.yours.push(`[data-index="${callIndex(ye, b)}"]`);
    return { words, at: a ? c.events.indexOf(a) : c.events.length, collection: a || null, yours: b || null, differs };
  }
  return null;
}

// ---- Walks -----------------------------------------------------------------

const WALK = new Set(['component', 'push', 'visit', 'pop', 'distance']);

function compareWalks(program, c, y) {
  const ce = c.events.filter((e) => WALK.has(e.name)), ye = y.events.filter((e) => WALK.has(e.name));
  const stack = program === 'depth_walk';
  const frontier = (list, n) => {
    const held = [];
    for (const event of list.slice(0, n)) {
      const v = event.fields[event.name === 'component' ? 1 : 0];
      if (event.name === 'push' || (stack && event.name === 'visit')) held.push(v);
      else if (event.name === 'pop' || (!stack && event.name === 'visit')) {
        const at = stack ? held.lastIndexOf(v) : held.indexOf(v);
        if (at >= 0) held.splice(at, 1);
      }
    }
    return held.length ? held.join(' ') : '(empty)';
  };
  const verb = (event) => {
    if (!event) return 'does nothing more';
    const f = event.fields;
    switch (event.name) {
      case 'push': return `queues ${f[0]}`;
      case 'visit': return stack ? `visits ${f[0]}` : `visits ${f[0]}`;
      case 'pop': return stack ? `takes ${f[0]} off the stack` : `takes ${f[0]} from the queue`;
      case 'distance': return `gives ${f[0]} distance ${f[1]}`;
      case 'component': return `starts component ${f[0]} at ${f[1]}`;
      default: return event.name;
    }
  };
  const vertex = (event) => (event ? event.fields[event.name === 'component' ? 1 : 0] : null);
  for (let n = 0; n < Math.max(ce.length, ye.length); n += 1) {
    const a = ce[n], b = ye[n];
    if (a && b && a.name === b.name && a.fields.join(' ') === b.fields.join(' ')) continue;
    const what = stack ? 'stack' : 'queue';
    const words = `step ${n + 1} of the walk: yours ${verb(b)}, the collection's ${verb(a)}; the ${what} just before: yours ${frontier(ye, n)}, the collection's ${frontier(ce, n)}`;
    const differs = { collection: [], yours: [] };
    if (a) differs.collection.push(`[data-vertex="${vertex(a)}"]`);
    if (b) differs.yours.push(`[data-vertex="${vertex(b)}"]`);
    return { words, at: a ? c.events.indexOf(a) : c.events.length, collection: a || null, yours: b || null, differs };
  }
  return null;
}

// ---- Greedy ----------------------------------------------------------------

const GREEDY = {
  job_deadlines: { first: 'deadline', second: 'profit', key: ([, p]) => Number(p), thing: 'job' },
  fraction_fill: { first: 'weight', second: 'value', key: ([w, v]) => Number(v) / Number(w), thing: 'item' },
  activity_pick: { first: 'start', second: 'finish', key: ([, f]) => Number(f), thing: 'activity' },
};
const DECIDES = new Set(['slot', 'noslot', 'whole', 'cut', 'pick', 'skip']);

// The cases of a round: { number, items: [[first, second]], itemEvents, decisions: [event] }.
function casesOf(round) {
  const cases = [];
  let current = null;
  for (const event of round.events) {
    if (event.name === 'case' || (!current && (event.name === 'item' || DECIDES.has(event.name)))) {
      current = { number: event.name === 'case' ? event.fields[0] : '1', items: [], itemEvents: [], decisions: [] };
      cases.push(current);
    }
    if (!current) continue;
    if (event.name === 'item') {
      current.items[Number(event.fields[0])] = [text(event.fields[1]), text(event.fields[2])];
      current.itemEvents[Number(event.fields[0])] = event;
    } else if (DECIDES.has(event.name)) current.decisions.push(event);
  }
  return cases;
}

function compareGreedy(program, c, y) {
  const rule = GREEDY[program];
  const cc = casesOf(c), yc = casesOf(y);
  const pair = ([a, b]) => `(${rule.first} ${a}, ${rule.second} ${b})`;
  const row = (number, pos) => `.greedy-view[data-case="${esc(number)}"] tr[data-pos="${pos}"]`;
  for (let k = 0; k < cc.length; k += 1) {
    const theirs = cc[k], mine = yc[k];
    if (!mine) continue;
    // The list after sorting: the same keys position by position.
    for (let pos = 0; pos < Math.max(theirs.items.length, mine.items.length); pos += 1) {
      const a = theirs.items[pos], b = mine.items[pos];
      if (a && b && rule.key(a) === rule.key(b)) continue;
      const words = `case ${theirs.number}, position ${pos} after sorting: yours ${b ? pair(b) : 'nothing'}, the collection's ${a ? pair(a) : 'nothing'}`;
      return { words, at: a ? c.events.indexOf(theirs.itemEvents[pos]) : c.events.length,
        collection: a ? theirs.itemEvents[pos] : null, yours: b ? mine.itemEvents[pos] : null,
        differs: { collection: a ? [row(theirs.number, pos)] : [], yours: b ? [row(mine.number, pos)] : [] } };
    }
    // Each decision by its item; an item whose equal-key group the two lists
    // order differently may be decided differently.
    const same = (pos) => {
      const key = rule.key(theirs.items[pos]);
      for (let p = 0; p < theirs.items.length; p += 1)
        if (rule.key(theirs.items[p]) === key && theirs.items[p].join(' ') !== (mine.items[p] || []).join(' ')) return false;
      return true;
    };
    const totals = { c: totalsOf(program, theirs), y: totalsOf(program, mine) };
    const byPos = new Map(mine.decisions.map((event) => [Number(event.fields[0]), event]));
    for (const a of theirs.decisions) {
      const pos = Number(a.fields[0]);
      if (!same(pos)) continue;
      const b = byPos.get(pos);
      if (b && b.name === a.name && b.fields.join(' ') === a.fields.join(' ')) continue;
      const item = theirs.items[pos];
      const words = `case ${theirs.number}, ${rule.thing} ${pos} ${pair(item)}: yours ${b ? decisionWords(b) : 'no decision'}, ` +
        `the collection's ${decisionWords(a)}; the total so far: yours ${b ? totals.y.get(b) : totals.y.last}, the collection's ${totals.c.get(a)}`;
      return { words, at: c.events.indexOf(a), collection: a, yours: b || null,
        differs: { collection: [row(theirs.number, pos)], yours: b ? [row(mine.number, pos)] : [] } };
    }
    const extra = mine.decisions.find((b) => !theirs.decisions.some((a) => a.fields[0] === b.fields[0]));
    if (extra) {
      const pos = Number(extra.fields[0]);
      const words = `case ${theirs.number}, ${rule.thing} ${pos} ${mine.items[pos] ? pair(mine.items[pos]) : ''}: yours ${decisionWords(extra)}, the collection's no decision`;
      return { words, at: c.events.length, collection: null, yours: extra, differs: { collection: [], yours: [row(mine.number, pos)] } };
    }
  }
  return null;
}

function decisionWords(event) {
  const f = event.fields;
  switch (event.name) {
    case 'slot': return `slot ${f[1]}`;
    case 'noslot': return 'no slot';
    case 'whole': return 'taken whole';
    case 'cut': return `cut to ${text(f[1])}`;
    case 'pick': return 'picked';
    case 'skip': return 'skipped';
    default: return event.name;
  }
}

// The total after each decision of a case: the profit in the slots, the
// weight's value taken, or the activities picked. Map event -> total, and last.
function totalsOf(program, item) {
  const totals = new Map();
  const slots = new Map();
  let total = '0', picked = 0;
  for (const event of item.decisions) {
    const f = event.fields;
    if (event.name === 'slot') {
      slots.set(f[1], Number(f[0]));
      total = String([...slots.values()].reduce((sum, pos) => sum + Number((item.items[pos] || [0, 0])[1]), 0));
    } else if (event.name === 'whole') total = text(f[1]);
    else if (event.name === 'cut') total = text(f[2]);
    else if (event.name === 'pick') total = String(++picked);
    totals.set(event, total);
  }
  totals.last = total;
  return totals;
}

// ---- Any other program: event by event ------------------------------------

function compareSteps(c, y) {
  const ce = c.events, ye = y.events;
  for (let n = 0; n < Math.max(ce.length, ye.length); n += 1) {
    const a = ce[n], b = ye[n];
    if (a && b && a.name === b.name && a.fields.join(' ') === b.fields.join(' ')) continue;
    const shown = (event) => (event ? `"${[event.name, ...event.fields.map(text)].join(' ')}"` : 'nothing more');
    return { words: `step ${n + 1}: yours ${shown(b)}, the collection's ${shown(a)}`, at: a ? n : ce.length,
      collection: a || null, yours: b || null,
      differs: { collection: a ? [`li[data-step="${n + 1}"]`] : [], yours: b ? [`li[data-step="${n + 1}"]`] : [] } };
  }
  return null;
}

// ---- The whole comparison --------------------------------------------------

// Compares the learner's events with the collection's (both as trace_read or
// trace_events give them). Returns { notes, parting } where parting, null when
// the runs agree, is { words, collection: { round, event }, yours: { round,
// event }, differs: { collection: Map round -> selectors, yours: ... } }.
export function compareRuns(program, collectionEvents, yourEvents) {
  const collection = prepareRounds(collectionEvents).rounds;
  const yoursHasRounds = yourEvents.some((event) => event.name === 'round');
  const yours = prepareRounds(yourEvents).rounds;
  const notes = [];

  // Events the collection never reports are named once and left out.
  const known = new Set(collectionEvents.map((event) => event.name));
  const unknown = [...new Set(yourEvents.map((event) => event.name))].filter((name) => !known.has(name) && name !== 'round');
  if (unknown.length) notes.push(`Your trace reports ${listWords(unknown.map((name) => `"${name}"`))}, which the collection's run does not; left out.`);
  const keep = (round) => ({ ...round, events: round.events.filter((event) => known.has(event.name)) });

  for (const { c, y } of pairRounds(collection, yours, yoursHasRounds)) {
    const mine = keep(y);
    const view = viewModuleFor(program, c);
    const found = [];
    if (view === './views/table.js') {
      found.push(compareTables(c, mine, notes));
      if (c.events.some((e) => e.name === 'call') && mine.events.some((e) => e.name === 'call')) found.push(compareCalls(c, mine));
    } else if (view === './views/calltree.js') found.push(compareCalls(c, mine));
    else if (view === './views/greedy.js' && GREEDY[program]) found.push(compareGreedy(program, c, mine));
    else if (view === './views/graph.js' && ['breadth_walk', 'depth_walk', 'hop_distance'].includes(program)) found.push(compareWalks(program, c, mine));
    else found.push(compareSteps(c, mine));
    const first = found.filter(Boolean).sort((a, b) => a.at - b.at)[0];
    if (!first) continue;
    return {
      notes,
      parting: {
        words: first.words,
        collection: { round: c.index, event: first.collection },
        yours: { round: y.index, event: first.yours },
        differs: { collection: new Map([[c.index, first.differs.collection]]), yours: new Map([[y.index, first.differs.yours]]) },
      },
    };
  }
  return { notes, parting: null };
}
