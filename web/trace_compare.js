// trace_compare: where a learner's run first parts from the collection's, on
// the same input, read from the two traces alone. It finds the step the judge
// finds (check/trace/trace_compare.cpp) and says it in the same words (both held to
// tests/traces/parting.tsv):
// - rounds: a learner's trace without `round` stands for the collection's
//   first round (the one the menu choice selected); with rounds, round by round;
// - tables by name, or the learner's only table for the collection's only one:
//   final values cell by cell in the collection's order of writing, through a
//   border row or column the learner's table lacks (named), or a one-row table
//   standing for the collection's last row or column;
// - calls call by call and return by return (functions by name, or the only
//   one for the only one); walks vertex by vertex; a sorted order (`item`)
//   position by position, where an order of equal keys is no parting, and
//   where the orders agree greedy decisions by position and results, case by
//   case; the rest event by event.
// Of the first partings of each kind the one that comes first in the
// collection's trace is reported. What the learner reports that the collection
// does not know (a table, a function, an event) is named in a note and left out.
//
// Besides the words, the result says where each side stands at the parting
// (its event, for the views to step to) and what differs there (selectors of
// the views' elements, marked data-differs).
import { text, prepareRounds } from './trace_events.js';

const esc = (value) => String(value).replace(/["\\]/g, '\\$&');
const cellSelector = (table, i, j) => `[data-table="${esc(table)}"][data-row="${i}"][data-col="${j}"]`;
const callSelector = (n) => `[data-index="${n}"], [data-node="${n}"]`;   // the call's list entry and tree node
const rowSelector = (number, pos) => `.greedy-view[data-case="${esc(number)}"] tr[data-pos="${pos}"]`;
const num = (field) => Number(field);
const FILLED_CELLS = 1000000;   // a fill counts cell by cell up to this size
const SHOWN_VALUES = 12;         // values of a border row or column shown

// "A", "A and B", "A, B and C".
const listed = (parts) => parts.map((part, k) => (k === 0 ? '' : k + 1 === parts.length ? ' and ' : ', ') + part).join('');
const cellName = (table, i, j) => `${table}[${i}][${j}]`;
// A parting found, or none; `compared`: both traces had steps of its kind.
const none = (compared = false) => ({ at: Infinity, step: '', compared });
function keepEarliest(best, found) {
  const compared = best.compared || found.compared;
  const kept = found.step && found.at < best.at ? found : best;
  return { ...kept, compared };
}

// Rounds as the judge splits them: a first round of what comes before any
// `round` line, unless that is empty. A learner's trace with rounds against
// the collection's without any is compared as one round.
function roundsOf(events) {
  const rounds = [{ strategy: '', events: [] }];
  let has = false;
  for (const e of events) {
    if (e.name === 'trace' || e.name === 'end') continue;
    if (e.name === 'round') {
      if (has || rounds[rounds.length - 1].events.length) rounds.push({ strategy: '', events: [] });
      has = true;
      rounds[rounds.length - 1].strategy = text(e.fields[1]);
      continue;
    }
    rounds[rounds.length - 1].events.push(e);
  }
  return { rounds, has };
}

// ---- Tables ----------------------------------------------------------------

// The cells of a table by key: an array up to a few million cells, else a map.
function cellStore(size) {
  if (size > 1 << 22) return new Map();
  const cells = new Array(size);
  return { get: (key) => cells[key], has: (key) => cells[key] !== undefined, set: (key, cell) => { cells[key] = cell; } };
}

// The tables of a round, each cell's last write kept by its key i * cols + j
// (the reader has held every index inside its table), `order` the keys in
// the order of their first writing.
function tablesOf(round) {
  // By name, in the order of their declaring (a table declared again starts
  // afresh, last in the order).
  const tables = new Map();
  round.events.forEach((e, k) => {
    const f = e.fields;
    if (e.name === 'table') {
      const name = text(f[0]);
      tables.delete(name);
      const [rows, cols] = [num(f[1]), num(f[2])];
      tables.set(name, { name, rows, cols, declared: k, cells: cellStore(rows * cols), order: [], fill: null });
      return;
    }
    if (e.name !== 'fill' && e.name !== 'cell') return;
    const t = tables.get(text(f[0]));
    if (!t) return;
    if (e.name === 'fill') {
      t.fill = num(f[1]);
      if (t.cols > 0 && t.rows > Math.floor(FILLED_CELLS / t.cols)) return;
      const filled = { value: t.fill, how: '', reads: [], at: k, event: e, filled: true };
      for (let key = 0; key < t.rows * t.cols; key += 1) {
        if (!t.cells.has(key)) t.order.push(key);
        t.cells.set(key, filled);
      }
      return;
    }
    const key = num(f[1]) * t.cols + num(f[2]);
    const cell = { value: num(f[3]), how: text(f[4]), reads: [], at: k, event: e, filled: false };
    for (let r = 5; r + 1 < f.length; r += 2) {
      const [i, j] = [num(f[r]), num(f[r + 1])];
      const read = t.cells.get(i * t.cols + j);
      cell.reads.push({ at: [i, j], value: read ? read.value : t.fill });
    }
    if (!t.cells.has(key)) t.order.push(key);
    t.cells.set(key, cell);
  });
  for (const t of tables.values()) {
    t.find = (i, j) => t.cells.get(i * t.cols + j) || null;
    t.value = (i, j) => { const c = t.find(i, j); return c ? c.value : t.fill; };
    t.index = (key) => [Math.floor(key / t.cols), key % t.cols];
  }
  return tables;
}

// How the learner's cells stand for the collection's: a shift, or a one-row
// table standing for the last column or row.
function yoursOf(m, [i0, j0], coll, mine) {
  let i = i0 - m.di, j = j0 - m.dj;
  if (m.kind === 'last_column') {
    if (j0 !== coll.cols - 1) return null;
    i = 0; j = i0;
  } else if (m.kind === 'last_row') {
    if (i0 !== coll.rows - 1) return null;
    i = 0; j = j0;
  }
  if (i < 0 || j < 0 || i >= mine.rows || j >= mine.cols) return null;
  return [i, j];
}

function partsAt(coll, mine, m, at) {
  const y = yoursOf(m, at, coll, mine);
  if (!y) return false;
  const c = coll.find(...at);
  const v = mine.value(...y);
  if (v === null) return !c.filled;
  return v !== c.value;
}

// The cells on which a mapping finds the learner's table agreeing with the collection's.
function agreements(coll, mine, m) {
  let count = 0;
  for (const key of coll.order) {
    const y = yoursOf(m, coll.index(key), coll, mine);
    const v = y ? mine.value(...y) : null;
    if (v !== null && v === coll.cells.get(key).value) count += 1;
  }
  return count;
}

function valuesOf(t, row, index) {
  const count = row ? t.cols : t.rows;
  const parts = [];
  for (let k = 0; k < count && k < SHOWN_VALUES; k += 1) {
    const v = row ? t.value(index, k) : t.value(k, index);
    parts.push(v === null ? '?' : String(v));
  }
  return parts.join(' ') + (count > SHOWN_VALUES ? ' ...' : '');
}

const shape = (t) => `${t.rows} x ${t.cols}`;

function mapTables(coll, mine) {
  let best = { kind: 'shift', di: 0, dj: 0, explained: true };
  if (coll.rows === mine.rows && coll.cols === mine.cols) return { m: best, words: '' };
  const yours = `your ${mine.name} is ${shape(mine)}, the collection's ${coll.name} ${shape(coll)}`;
  if (mine.rows === 1 && coll.rows > 1 && coll.cols > 1 && (mine.cols === coll.rows || mine.cols === coll.cols)) {
    const column = mine.cols === coll.rows;
    best = { kind: column ? 'last_column' : 'last_row', di: 0, dj: 0, explained: true };
    const last = (column ? coll.cols : coll.rows) - 1;
    const words = `${yours} (one row, compared with its last ${column ? 'column' : 'row'}: your ${mine.name}[0][k] is its ` +
      `${column ? `${coll.name}[k][${last}]` : `${coll.name}[${last}][k]`})`;
    return { m: best, words };
  }
  const rowShort = mine.rows === coll.rows - 1, colShort = mine.cols === coll.cols - 1;
  if ((rowShort || mine.rows === coll.rows) && (colShort || mine.cols === coll.cols)) {
    // The shift under which most cells agree; a border row or column first on a tie.
    let most = -1;
    for (let di = rowShort ? 1 : 0; di >= 0; di -= 1)
      for (let dj = colShort ? 1 : 0; dj >= 0; dj -= 1) {
        const m = { kind: 'shift', di, dj, explained: true };
        const count = agreements(coll, mine, m);
        if (count > most) { most = count; best = m; }
      }
    const borders = [];
    if (rowShort) {
      const r = best.di === 1 ? 0 : coll.rows - 1;
      borders.push(`row ${r} holds ${valuesOf(coll, true, r)}`);
    }
    if (colShort) {
      const c = best.dj === 1 ? 0 : coll.cols - 1;
      borders.push(`${borders.length ? 'its column ' : 'column '}${c} holds ${valuesOf(coll, false, c)}`);
    }
    let words = `${yours}: its ${listed(borders)}, which yours has not`;
    if (best.di || best.dj) words += ` (your ${mine.name}[i][j] is its ${coll.name}[i${best.di ? '+1' : ''}][j${best.dj ? '+1' : ''}])`;
    return { m: best, words };
  }
  const extra = [];
  if (coll.rows > mine.rows) {
    const one = coll.rows - mine.rows === 1;
    extra.push(`${one ? 'row ' : 'rows '}${mine.rows}${one ? '' : ` to ${coll.rows - 1}`} (${valuesOf(coll, true, mine.rows)}${one ? '' : ', ...'})`);
  }
  if (coll.cols > mine.cols) {
    const one = coll.cols - mine.cols === 1;
    extra.push(`${one ? 'column ' : 'columns '}${mine.cols}${one ? '' : ` to ${coll.cols - 1}`} (${valuesOf(coll, false, mine.cols)}${one ? '' : ', ...'})`);
  }
  best.explained = false;
  return { m: best, words: yours + (extra.length ? `: its extra ${listed(extra)}` : ': yours is larger') };
}

const readsWords = (reads, prefix, table) => listed(reads.map((r) =>
  `${prefix}${cellName(table, r.at[0], r.at[1])}${r.value !== null ? ` = ${r.value}` : ', not yet written'}`));

function howWords(c, prefix, table) {
  const parts = [];
  if (c.how) parts.push(`rule ${c.how}`);
  if (c.reads.length) parts.push(`from ${readsWords(c.reads, prefix, table)}`);
  return parts.join(', ');
}

function compareTable(coll, mine, notes) {
  const { m, words: shapeWords } = mapTables(coll, mine);
  const differs = { collection: [], yours: [] };
  let found = none();
  for (const key of coll.order) {
    const at = coll.index(key);
    if (!partsAt(coll, mine, m, at)) continue;
    const y = yoursOf(m, at, coll, mine);
    differs.collection.push(cellSelector(coll.name, ...at));
    differs.yours.push(cellSelector(mine.name, ...y));
    if (found.step) continue;
    const c = coll.find(...at);
    let step = cellName(coll.name, ...at);
    if (y[0] !== at[0] || y[1] !== at[1] || mine.name !== coll.name) step += ` (your ${cellName(mine.name, ...y)})`;
    let own = mine.find(...y);
    if (own && own.filled) own = null;   // made with the fill, never written
    if (own) step += `: yours ${own.value}`;
    else if (mine.fill !== null) step += `: you never write it (it keeps your fill, ${mine.fill})`;
    else step += ': you never write it';
    step += `, the collection's ${c.value}`;
    let why = c.filled ? `the fill of ${coll.name}` : howWords(c, '', coll.name);
    const ownWhy = own ? howWords(own, 'your ', mine.name) : '';
    if (ownWhy) why += (why ? '; yours: ' : 'yours: ') + ownWhy;
    if (why) step += ` (${why})`;
    if (shapeWords) step = `${shapeWords}; ${step}`;
    found = { at: c.at, step, collection: c.event, yours: own ? own.event : null, differs };
  }
  if (found.step || !shapeWords) return found;
  // Shapes no border explains part only where the collection wrote a cell the
  // learner's table has no room for; a larger table of the learner's (the
  // collection's may be cut to what its answer needs) is a note.
  const outside = coll.order.some((key) => { const [i, j] = coll.index(key); return i >= mine.rows || j >= mine.cols; });
  if (m.explained || !outside) {
    notes.push(shapeWords);
    return found;
  }
  return { at: coll.declared, step: shapeWords, collection: null, yours: null, differs };
}

function compareTables(coll, mine, notes) {
  const theirs = tablesOf(coll), yours = tablesOf(mine);
  let best = none();
  for (const y of yours.values()) {
    let match = theirs.get(y.name) || null;
    if (!match && theirs.size === 1 && yours.size === 1) match = [...theirs.values()][0];
    if (!match) {
      notes.push(`your table ${y.name} is not one the collection's trace has; it is left out`);
      continue;
    }
    best = keepEarliest(best, { ...compareTable(match, y, notes), compared: true });
  }
  return best;
}

// ---- Calls -----------------------------------------------------------------

const functionsOf = (round) => new Set(round.events.filter((e) => e.name === 'call').map((e) => text(e.fields[0])));

function callsOf(round, kept) {
  const steps = [];
  let count = 0;
  round.events.forEach((e, k) => {
    if ((e.name !== 'call' && e.name !== 'return') || !kept.has(text(e.fields[0]))) return;
    steps.push({ e, k, call: e.name === 'call' ? count : -1 });
    if (e.name === 'call') count += 1;
  });
  return { steps, count };
}

const argsOf = (e) => (e.fields[2] === '' ? [] : e.fields[2].split(',').map(Number));
const callWords = (fn, args) => `${fn}(${args.join(', ')})`;
const countWords = (count, trace) => (trace.cut || trace.total > trace.sent
  ? `at least ${count} (the trace stops before the run's end)` : String(count));

function compareCalls(coll, mine, collTrace, mineTrace, notes) {
  const theirs = functionsOf(coll), yours = functionsOf(mine);
  if (!yours.size || !theirs.size) return none();
  const asTheirs = new Map();
  for (const f of yours) if (theirs.has(f)) asTheirs.set(f, f);
  if (yours.size === 1 && theirs.size === 1) asTheirs.set([...yours][0], [...theirs][0]);
  const keptYours = new Set(), keptTheirs = new Set();
  for (const f of [...yours].sort()) {
    if (asTheirs.has(f)) { keptYours.add(f); keptTheirs.add(asTheirs.get(f)); }
    else notes.push(`your function ${f} is not one the collection's trace has; its calls are left out`);
  }
  const a = callsOf(coll, keptTheirs), b = callsOf(mine, keptYours);
  const compared = a.steps.length > 0 && b.steps.length > 0;
  const stackA = [], stackB = [];
  const nameOf = (e, learner) => (learner ? asTheirs.get(text(e.fields[0])) : text(e.fields[0]));
  for (let k = 0; ; k += 1) {
    const sa = a.steps[k], sb = b.steps[k];
    const ea = sa ? sa.e : null, eb = sb ? sb.e : null;
    if (!ea && !eb) return none(compared);
    if (ea && eb && ea.name === eb.name) {
      if (ea.name === 'call' && nameOf(ea, false) === nameOf(eb, true) && argsOf(ea).join() === argsOf(eb).join()) {
        stackA.push({ fn: nameOf(ea, false), args: argsOf(ea), call: sa.call });
        stackB.push({ fn: nameOf(eb, true), args: argsOf(eb), call: sb.call });
        continue;
      }
      if (ea.name === 'return' && num(ea.fields[2]) === num(eb.fields[2])) {
        stackA.pop();
        stackB.pop();
        continue;
      }
    }
    const counts = `; calls: yours ${countWords(b.count, mineTrace)}, the collection's ${countWords(a.count, collTrace)}`;
    const caller = (s) => (s.length ? `inside ${callWords(s[s.length - 1].fn, s[s.length - 1].args)}` : 'from main');
    const doing = (e, learner, index) => {
      if (!e) return 'makes no more calls';
      if (e.name === 'call') return `calls ${callWords(nameOf(e, learner), argsOf(e))}`;
      let words = `returns ${num(e.fields[2])}`;
      const r = learner ? mine : coll;
      const before = index > 0 ? r.events[index - 1] : null;
      if (before && before.name === 'hit')
        words += ` (found in its table: ${cellName(text(before.fields[0]), num(before.fields[1]), num(before.fields[2]))} = ${num(before.fields[3])})`;
      return words;
    };
    const ia = ea ? sa.k : coll.events.length, ib = eb ? sb.k : mine.events.length;
    let step;
    const differs = { collection: [], yours: [] };
    if (ea && eb && ea.name === 'return' && eb.name === 'return') {
      const top = stackA[stackA.length - 1];
      step = `${callWords(top.fn, top.args)} returns yours ${num(eb.fields[2])}, the collection's ${num(ea.fields[2])}`;
      differs.collection.push(callSelector(top.call));
      differs.yours.push(callSelector(stackB[stackB.length - 1].call));
    } else {
      const yoursFirst = eb && eb.name === 'call' && !(ea && ea.name === 'call');
      const aWords = `the collection's ${doing(ea, false, ia)}`, bWords = `yours ${doing(eb, true, ib)}`;
      step = `${caller(stackA.length >= stackB.length ? stackA : stackB)}: ${yoursFirst ? `${bWords}, ${aWords}` : `${aWords}, ${bWords}`}`;
      if (ea && ea.name === 'call') differs.collection.push(callSelector(sa.call));
      else if (stackA.length) differs.collection.push(callSelector(stackA[stackA.length - 1].call));
      if (eb && eb.name === 'call') differs.yours.push(callSelector(sb.call));
      else if (stackB.length) differs.yours.push(callSelector(stackB[stackB.length - 1].call));
      // A return of a memo hit: its cell, for a round drawn as its table.
      for (const [e, index, r, list] of [[ea, ia, coll, differs.collection], [eb, ib, mine, differs.yours]]) {
        const before = e && e.name === 'return' && index > 0 ? r.events[index - 1] : null;
        if (before && before.name === 'hit') list.push(cellSelector(text(before.fields[0]), num(before.fields[1]), num(before.fields[2])));
      }
    }
    return { at: ia, step: step + counts, collection: ea, yours: eb, differs, compared };
  }
}

// ---- Walks -----------------------------------------------------------------

const isWalkEvent = (n) => ['push', 'visit', 'pop', 'distance', 'component'].includes(n);

// The queue (from `head`) or the stack of a walk, replayed step by step: a
// vertex leaves a queue from its front and a stack from its top, found there
// at once; only a walk that takes out another vertex searches.
class Container {
  constructor(program) {
    this.program = program;
    this.stack = program === 'depth_walk';
    this.held = [];
    this.head = 0;
    this.visited = new Set();
  }
  step(e) {
    const v = num(e.fields[e.name === 'component' ? 1 : 0]);
    const depth = this.program === 'depth_walk';
    const adds = depth ? e.name === 'visit' : e.name === 'push';
    const removes = depth || this.program === 'hop_distance' ? e.name === 'pop' : e.name === 'visit';
    if (e.name === 'visit') this.visited.add(v);
    if (adds) this.held.push(v);
    if (!removes) return;
    if (this.stack) {
      const at = this.held.lastIndexOf(v);
      if (at >= 0) this.held.splice(at, 1);
    } else if (this.held[this.head] === v) {
      this.head += 1;
    } else {
      const at = this.held.indexOf(v, this.head);
      if (at >= 0) this.held.splice(at, 1);
    }
  }
  holds(v) { return this.held.indexOf(v, this.head) >= 0; }
  shown() { return `[${this.held.slice(this.head).join(' ')}]`; }
}

function walkWords(e, program, side) {
  if (!e) return 'ends its walk';
  const v = num(e.fields[0]);
  if (e.name === 'push') {
    let words = `queues ${v}`;
    if (side.holds(v)) words += ' a second time (it is in the queue already)';
    else if (side.visited.has(v)) words += ' again (it was visited already)';
    return words;
  }
  if (e.name === 'visit') return `visits ${v}`;
  if (e.name === 'pop') return program === 'depth_walk' ? `leaves ${v}` : `takes ${v} from the queue`;
  if (e.name === 'distance') return `gives ${v} the distance ${num(e.fields[1])}`;
  return `starts component ${v} at ${num(e.fields[1])}`;
}

const namesOf = (round) => new Set(round.events.map((e) => e.name));
const shared = (a, b, kind) => new Set([...a].filter((n) => b.has(n) && kind(n)));
const eventsNamed = (round, names) => round.events.map((e, k) => ({ e, k })).filter(({ e }) => names.has(e.name));

function compareWalks(program, coll, mine) {
  const names = shared(namesOf(coll), namesOf(mine), isWalkEvent);
  if (!names.size) return none();
  const a = eventsNamed(coll, names), b = eventsNamed(mine, names);
  const ca = new Container(program), cb = new Container(program);
  const vertexOf = (e) => e.fields[e.name === 'component' ? 1 : 0];
  for (let k = 0; ; k += 1) {
    const ea = a[k] ? a[k].e : null, eb = b[k] ? b[k].e : null;
    if (!ea && !eb) return none(true);
    if (ea && eb && ea.name === eb.name && ea.fields.map(Number).join() === eb.fields.map(Number).join()) {
      ca.step(ea);
      cb.step(eb);
      continue;
    }
    const what = program === 'depth_walk' ? 'stack' : 'queue';
    const step = `step ${k + 1} of the walk: the collection's ${walkWords(ea, program, ca)}, yours ${walkWords(eb, program, cb)}; ` +
      `the ${what} just before: the collection's ${ca.shown()}, yours ${cb.shown()}`;
    return { at: ea ? a[k].k : coll.events.length, step, collection: ea, yours: eb, compared: true,
      differs: { collection: ea ? [`[data-vertex="${num(vertexOf(ea))}"]`] : [], yours: eb ? [`[data-vertex="${num(vertexOf(eb))}"]`] : [] } };
  }
}

// ---- Sorted orders and greedy decisions -------------------------------------

const isDecision = (n) => ['slot', 'noslot', 'whole', 'cut', 'pick', 'skip'].includes(n);
const GREEDY = ['job_deadlines', 'fraction_fill', 'activity_pick'];

// The programs whose trace reports their sorted array as `item pos first
// second`: how the collection's program sorts it, in words, and the names of
// an element, of many and of the pair's two numbers.
const SORT_RULES = {
  job_deadlines: { rule: 'sorts by profit, highest first', noun: 'job', nouns: 'jobs', first: 'deadline', second: 'profit' },
  fraction_fill: { rule: 'sorts by value per unit of weight, highest first', noun: 'item', nouns: 'items', first: 'weight', second: 'value' },
  activity_pick: { rule: 'sorts by finish time, earliest first', noun: 'activity', nouns: 'activities', first: 'start', second: 'finish' },
  tie_ranks: { rule: 'sorts the values, lowest first', noun: 'value', nouns: 'values', first: 'value', second: 'input position' },
};

// Whether two elements have equal keys, which the collection's sort leaves in
// any order (fraction_fill's key: its ratio, as the program computes it, 0/0
// counted as 0).
const ratio = ([weight, value]) => (weight === 0 && value === 0 ? 0 : value / weight);
function equalKeys(program, a, b) {
  if (program === 'fraction_fill') return ratio(a) === ratio(b);
  return program === 'tie_ranks' ? a[0] === b[0] : a[1] === b[1];
}

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", ...
function ordinal(n) {
  const tens = n % 100, ones = n % 10;
  return `${n}${tens >= 11 && tens <= 13 ? 'th' : ones === 1 ? 'st' : ones === 2 ? 'nd' : ones === 3 ? 'rd' : 'th'}`;
}

function pairWords(program, [a, b]) {
  if (program === 'tie_ranks') return `${a} (input position ${b})`;
  const r = SORT_RULES[program];
  return `(${r.first} ${a}, ${r.second} ${b})`;
}
const itemWords = (program, item) => `${SORT_RULES[program].noun} ${pairWords(program, item)}`;

// The test cases of a round, each begun by `case`; a round without any is one
// case (tie_ranks has one array; a learner's trace may leave `case` out).
function casesOf(round) {
  const numbered = round.events.some((e) => e.name === 'case');
  const fresh = (number, start, isNumbered) => ({ number, numbered: isNumbered, items: [], itemAt: [], decisions: [],
    result: null, resultAt: 0, start, end: 0 });
  const cases = numbered ? [] : [fresh(1, 0, false)];
  round.events.forEach((e, k) => {
    if (e.name === 'case') cases.push(fresh(num(e.fields[0]), k, true));
    if (!cases.length) return;
    const c = cases[cases.length - 1];
    if (e.name === 'item') {
      if (num(e.fields[0]) === c.items.length) { c.items.push([num(e.fields[1]), num(e.fields[2])]); c.itemAt.push(k); }
    } else if (isDecision(e.name)) c.decisions.push({ e, k });
    else if (e.name === 'result' && !c.result) { c.result = e; c.resultAt = k; }
    c.end = k + 1;
  });
  return cases;
}

const caseWords = (c) => (c.numbered ? `case ${c.number}` : '');
const pairKey = ([a, b]) => `${a} ${b}`;

// The first position where the learner's order parts from the collection's
// beyond an order of equal keys: within each run of equal keys of the
// collection's order, the learner's holds items of that key, and the same
// ones. Returns 'same', 'ties' or the parting found.
function compareOrder(program, a, b, coll, mine) {
  const n = a.items.length, m = b.items.length;
  if (n === m && a.items.every((item, k) => pairKey(item) === pairKey(b.items[k]))) return 'same';
  const r = SORT_RULES[program];
  const all = new Set(a.items.map(pairKey));
  let at = -1;
  for (let s = 0; s < n && at < 0;) {
    let e = s + 1;
    while (e < n && equalKeys(program, a.items[e], a.items[s])) e += 1;
    const run = new Map();
    for (let k = s; k < e; k += 1) run.set(pairKey(a.items[k]), (run.get(pairKey(a.items[k])) || 0) + 1);
    for (let k = s; k < e && at < 0; k += 1) {
      const key = k < m ? pairKey(b.items[k]) : '';
      if (k >= m || !equalKeys(program, b.items[k], a.items[s]) || !run.get(key)) at = k;
      else run.set(key, run.get(key) - 1);
    }
    s = e;
  }
  if (at < 0 && m === n) return 'ties';
  if (at < 0) at = n;
  const where = caseWords(a);
  let step = `${where ? `${where}: ` : ''}the collection ${r.rule}: `;
  let atEvent;
  if (at >= n) {
    step += `it has ${n === 0 ? `no ${r.nouns}` : `${n} ${n === 1 ? r.noun : r.nouns}`}; your ${ordinal(at + 1)} ${r.noun} is ${pairWords(program, b.items[at])}`;
    atEvent = n === 0 ? a.start : a.itemAt[n - 1] + 1;
  } else {
    step += `its ${ordinal(at + 1)} ${r.noun} is ${pairWords(program, a.items[at])}; yours `;
    if (at >= m) step += 'has none';
    else step += `is ${pairWords(program, b.items[at])}${all.has(pairKey(b.items[at])) ? '' : `, which is not among its ${r.nouns}`}`;
    atEvent = a.itemAt[at];
  }
  // The elements that differ: a greedy view's rows, or tie_ranks's steps.
  const greedy = GREEDY.includes(program);
  const mark = (round, c, pos) => {
    if (pos >= c.items.length) return [];
    return [greedy ? rowSelector(c.number, pos) : `li[data-step="${c.itemAt[pos] + 1}"]`];
  };
  return { at: atEvent, step, collection: at < n ? coll.events[a.itemAt[at]] : null,
    yours: at < m ? mine.events[b.itemAt[at]] : null,
    differs: { collection: mark(coll, a, at), yours: mark(mine, b, at) } };
}

function totals(program, c) {
  const out = [];
  const slots = new Map();   // job_deadlines: slot -> the profit it holds
  let picks = 0, sum = 0;
  for (const { e } of c.decisions) {
    if (program === 'job_deadlines') {
      const pos = num(e.fields[0]);
      if (e.name === 'slot' && pos >= 0 && pos < c.items.length) {
        const slot = num(e.fields[1]);
        sum += c.items[pos][1] - (slots.get(slot) || 0);
        slots.set(slot, c.items[pos][1]);
      }
      out.push(`total so far ${sum}`);
    } else if (program === 'fraction_fill') {
      const texts = e.name === 'whole' ? [e.fields[1]] : e.name === 'cut' ? [e.fields[1], e.fields[2]] : [];
      out.push(texts.length ? `total so far ${text(texts[texts.length - 1])}` : '');
    } else {
      picks += e.name === 'pick' ? 1 : 0;
      out.push(`${picks} picked so far`);
    }
  }
  return out;
}

function decisionWords(e) {
  if (!e) return 'never looks at it';
  if (e.name === 'slot') return `puts it into slot ${num(e.fields[1])}`;
  if (e.name === 'noslot') return 'finds no slot for it';
  if (e.name === 'whole') return 'takes it whole';
  if (e.name === 'cut') return `takes ${text(e.fields[1])} of it`;
  if (e.name === 'pick') return 'picks it';
  return 'skips it';
}

function sameDecision(a, b) {
  if (a.name !== b.name) return false;
  if (a.name === 'slot') return num(a.fields[1]) === num(b.fields[1]);
  if (a.name === 'cut') return text(a.fields[1]) === text(b.fields[1]);
  return true;
}

// One test case: its order where the learner reports one, then, where the
// orders agree, its decisions position by position and its result. A case in
// another order of equal keys is no parting, and its decisions and result may
// differ as the dialogue allows: they are not compared.
function compareCase(program, a, b, ordered, decides, coll, mine) {
  if (ordered) {
    const order = compareOrder(program, a, b, coll, mine);
    if (order === 'ties') return none();
    if (order !== 'same') return order;
  }
  if (!GREEDY.includes(program)) return none();
  const items = b.items.length ? b.items : a.items;
  const decided = new Map();
  b.decisions.forEach(({ e }, k) => { if (!decided.has(num(e.fields[0]))) decided.set(num(e.fields[0]), k); });
  const ta = totals(program, a), tb = totals(program, b);
  const matched = new Set();
  const where = caseWords(a);
  const prefix = where ? `${where}, ` : '';
  for (let k = 0; decides && k < a.decisions.length; k += 1) {
    const d = a.decisions[k].e;
    const pos = num(d.fields[0]);
    if (pos < 0 || pos >= a.items.length) continue;
    const own = decided.has(pos) ? decided.get(pos) : -1;
    const e = own >= 0 ? b.decisions[own].e : null;
    if (own >= 0) matched.add(own);
    if (e && sameDecision(d, e)) continue;
    const step = `${prefix}${itemWords(program, a.items[pos])}: the collection's ${decisionWords(d)} (${ta[k]}), yours ${decisionWords(e)}` +
      (e ? ` (${tb[own]})` : '');
    return { at: a.decisions[k].k, step, collection: d, yours: e,
      differs: { collection: [rowSelector(a.number, pos)], yours: e ? [rowSelector(b.number, pos)] : [] } };
  }
  for (let k = 0; k < b.decisions.length; k += 1) {
    if (matched.has(k)) continue;
    const e = b.decisions[k].e;
    const pos = num(e.fields[0]);
    if (pos < 0 || pos >= items.length) continue;
    const step = `${prefix}${itemWords(program, items[pos])}: yours ${decisionWords(e)} (${tb[k]}), the collection's never looks at it`;
    return { at: a.end, step, collection: null, yours: e, differs: { collection: [], yours: [rowSelector(b.number, pos)] } };
  }
  if (a.result && b.result && text(a.result.fields[0]) !== text(b.result.fields[0])) {
    const result = (c) => `.greedy-view[data-case="${esc(c.number)}"] dd.result`;
    return { at: a.resultAt, step: `${where ? `${where}: ` : ''}the collection's result is ${text(a.result.fields[0])}, yours ${text(b.result.fields[0])}`,
      collection: a.result, yours: b.result, differs: { collection: [result(a)], yours: [result(b)] } };
  }
  return none();
}

// The sorted orders of the programs that report one, and the greedy programs'
// decisions and results, case by case.
function compareGreedy(program, coll, mine) {
  if (!SORT_RULES[program]) return none();
  const a = casesOf(coll), b = casesOf(mine);
  const ordered = b.some((c) => c.items.length), decides = b.some((c) => c.decisions.length);
  const results = b.some((c) => c.result);
  if (!ordered && !((decides || results) && GREEDY.includes(program))) return none();
  for (let k = 0; k < a.length && k < b.length; k += 1) {
    const found = { ...compareCase(program, a[k], b[k], ordered, decides, coll, mine), compared: true };
    if (found.step) return found;
  }
  return none(a.length > 0 && b.length > 0);
}

// ---- Everything else, event by event ----------------------------------------

const ELSEWHERE = new Set(['table', 'fill', 'label', 'cell', 'hit', 'answer', 'call', 'return', 'push', 'visit', 'pop',
  'distance', 'component', 'slot', 'noslot', 'whole', 'cut', 'pick', 'skip', 'item']);
const eventWords = (e) => (e ? `"${[e.name, ...e.fields].join(' ')}"` : 'ends');

function compareOthers(program, coll, mine) {
  const names = shared(namesOf(coll), namesOf(mine), (n) => !ELSEWHERE.has(n));
  if (GREEDY.includes(program)) {   // compared case by case above
    names.delete('case');
    names.delete('result');
  }
  if (!names.size) return none();
  const a = eventsNamed(coll, names), b = eventsNamed(mine, names);
  for (let k = 0; ; k += 1) {
    const ea = a[k] ? a[k].e : null, eb = b[k] ? b[k].e : null;
    if (!ea && !eb) return none(true);
    if (ea && eb && ea.name === eb.name && ea.fields.join(' ') === eb.fields.join(' ')) continue;
    const step = `event ${k + 1} of the kinds both report: the collection's ${eventWords(ea)}, yours ${eventWords(eb)}`;
    const item = (round, e) => `li[data-step="${round.events.indexOf(e) + 1}"]`;
    return { at: ea ? a[k].k : coll.events.length, step, collection: ea, yours: eb, compared: true,
      differs: { collection: ea ? [item(coll, ea)] : [], yours: eb ? [item(mine, eb)] : [] } };
  }
}

// ---- One round against another ----------------------------------------------

// The events each program of the collection reports (docs/trace.md), and
// `result` anywhere (a learner may report what it prints wherever it prints);
// for a name not among them, those its round has.
const VOCABULARY = {
  subsequence_menu: 'table label cell hit answer call return',
  edit_distance_menu: 'table label cell hit answer call return',
  knapsack_menu: 'table fill label cell hit answer call return',
  fibonacci_menu: 'table cell hit answer call return',
  coin_ways_menu: 'table label cell answer call return',
  min_coins: 'table fill label cell coin answer',
  frog_hops: 'table label cell answer result',
  breadth_walk: 'graph edge component push visit',
  depth_walk: 'graph edge component visit pop',
  hop_distance: 'graph edge distance push pop',
  matrix_links: 'table cell edge neighbour',
  island_tally: 'table cell count corner',
  job_deadlines: 'case item slot noslot result',
  fraction_fill: 'case item whole cut result',
  activity_pick: 'case item pick skip result',
  least_number: 'case digit result',
  quirky_add: 'digit result',
  tie_ranks: 'item group',
  vote_tally: 'pair vote tally result',
  interval_chains: 'scan match result',
  string_ops: 'op',
  char_overlap: 'count add result',
};
function vocabulary(program, coll) {
  if (!VOCABULARY[program]) return namesOf(coll);
  return new Set([...VOCABULARY[program].split(' '), 'result']);
}

function compareRounds(program, coll, mine, collTrace, mineTrace, notes) {
  let best = none();
  best = keepEarliest(best, compareTables(coll, mine, notes));
  best = keepEarliest(best, compareCalls(coll, mine, collTrace, mineTrace, notes));
  best = keepEarliest(best, compareWalks(program, coll, mine));
  best = keepEarliest(best, compareGreedy(program, coll, mine));
  best = keepEarliest(best, compareOthers(program, coll, mine));
  const theirs = vocabulary(program, coll);
  const unknown = [...namesOf(mine)].sort().filter((n) => !theirs.has(n));
  if (unknown.length) notes.push(`your trace has events the collection's ${program} does not report (${listed(unknown)}); they are left out`);
  return best;
}

// The round of a view (watch.js's rounds) that holds an event.
function viewRound(viewRounds, event) {
  if (!event) return null;
  const round = viewRounds.find((r) => r.events.includes(event));
  return round ? round.index : null;
}

// Compares the learner's trace with the collection's (both as trace_read.js
// reads them: { events, total, sent }). Returns { notes, compared, parting }, parting
// null when the runs agree, else { words, collection: { round, event },
// yours: { round, event }, differs: { collection, yours } }, the rounds those
// of watch.js's views, differs a Map from such a round to selectors.
export function compareRuns(program, collectionTrace, yourTrace) {
  const theirs = roundsOf(collectionTrace.events), mine = roundsOf(yourTrace.events);
  let pairs;
  if (mine.has && !theirs.has) {
    // The learner's rounds as one, where the collection's trace has none.
    pairs = [[theirs.rounds[0], { strategy: '', events: mine.rounds.flatMap((round) => round.events) }]];
  } else if (!mine.has) {
    // Every pass of a menu solves the same instance: the learner's trace stands for each in turn.
    pairs = theirs.rounds.map((c) => [c, mine.rounds[0]]);
  } else {
    pairs = theirs.rounds.slice(0, mine.rounds.length).map((c, k) => [c, mine.rounds[k]]);
  }
  const viewsOf = (events) => prepareRounds(events).rounds;
  const theirViews = viewsOf(collectionTrace.events), myViews = viewsOf(yourTrace.events);
  // The notes of the round that parts; where none does, of the first that had steps in common.
  let kept = [], keptCompared = false, compared = false, parting = null;
  for (let k = 0; k < pairs.length; k += 1) {
    const [c, y] = pairs[k];
    const notes = [];
    if (mine.has && theirs.has && c.strategy !== y.strategy) notes.push(`your round ${k + 1} is ${y.strategy}, the collection's ${c.strategy}`);
    const found = compareRounds(program, c, y, collectionTrace, yourTrace, notes);
    if (mine.has || k === 0 || (found.compared && !keptCompared)) {
      if (!mine.has) kept = [];
      kept.push(...notes);
      keptCompared = keptCompared || found.compared;
    }
    compared = compared || found.compared;
    if (!found.step) continue;
    if (!mine.has) kept = notes;
    const words = pairs.length > 1 && theirs.has ? `round ${k + 1} (${c.strategy}): ${found.step}` : found.step;
    // Where a side has no event of its own at the parting, it stands at the
    // end of its round.
    const collectionEvent = found.collection || c.events[c.events.length - 1] || null;
    const yourEvent = found.yours || y.events[y.events.length - 1] || null;
    const cr = viewRound(theirViews, collectionEvent) || theirViews[theirViews.length - 1].index;
    const yr = viewRound(myViews, yourEvent) || myViews[myViews.length - 1].index;
    parting = {
      words,
      collection: { round: cr, event: collectionEvent },
      yours: { round: yr, event: yourEvent },
      differs: { collection: new Map([[cr, found.differs.collection]]), yours: new Map([[yr, found.differs.yours]]) },
    };
    break;
  }
  return { notes: [...new Set(kept)], compared, parting };
}
