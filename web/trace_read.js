// trace_read: the page's reader of a trace file it did not make itself (a
// learner's own trace, or a collection.trace brought along with it). The file
// is hostile input: each line is checked in a fixed order (the file's bounds,
// the line's own form, its fields against the event's layout, then its indices
// against the tables, graph and open calls declared before it), so that a bad
// file is refused with its first bad line ("line 12: ...") before any view is
// drawn. The judge's reader (check/trace/trace_read.cpp) gives the same line and the
// same words for every file of tests/traces/readers.tsv.
//
// The events come out as trace_events.js makes them ({ name, file, line,
// fields }), fields still escaped, plus `at`, their line in the file.

export const MOST_BYTES = 16 * 1024 * 1024;   // the whole file
export const MOST_LINE_BYTES = 65536;           // one line, without its line end
export const MOST_EVENTS = 100000;              // lines between `trace` and `end`

export class TraceError extends Error {
  constructor(line, reason) {
    super(`line ${line}: ${reason}`);
    this.line = line;
    this.reason = reason;
  }
}

// The fields of each event after its location: n an integer, t a text, a a
// comma-separated list of integers (a call's arguments), p any number of
// integer pairs (a cell's reads). Some events have two layouts.
const LAYOUTS = {
  trace: ['tn'], end: ['nn'], round: ['nt'], table: ['tnn'], fill: ['tn'], label: ['ttnt'], cell: ['tnnntp'],
  hit: ['tnnn'], answer: ['tnn'], call: ['tna'], return: ['tnn'], case: ['n'], item: ['nnn'], result: ['t'],
  graph: ['nn'], edge: ['nn'], push: ['n'], pop: ['n'], visit: ['n'], distance: ['nn'], component: ['nn'],
  neighbour: ['nn'], corner: ['nn'], count: ['n', 'nn'], slot: ['nn'], noslot: ['n'], whole: ['nt'], cut: ['ntt'],
  pick: ['n'], skip: ['n'], coin: ['n'], digit: ['nn', 'nnnn'], group: ['nnt'], pair: ['ntt'], vote: ['nt'],
  tally: ['ttn'], scan: ['nn'], match: ['nnn'], op: ['tt'], add: ['nnn'],
};
const STRATEGIES = ['recursion', 'memoization', 'tabulation', 'dp'];

class Bad {
  constructor(what) { this.what = what; }
}

const INT_MAX = '9223372036854775807', INT_MIN = '9223372036854775808';

// A decimal integer of 64 bits, without a sign but '-' and without leading zeros.
function isInteger(field) {
  const digits = field[0] === '-' ? field.slice(1) : field;
  if (!/^(0|[1-9][0-9]*)$/.test(digits)) return false;
  const most = field[0] === '-' ? INT_MIN : INT_MAX;
  return digits.length < 19 || (digits.length === 19 && digits <= most);
}

const fieldName = (k, event) => `field ${k} of ${event}`;

function numberField(field, k, event) {
  if (!isInteger(field)) throw new Bad(`${fieldName(k, event)} is not a whole number`);
  return Number(field);
}

function textField(field, k, event) {
  if (field === '%') return;
  for (let at = 0; at < field.length; at += 1) {
    const byte = field.charCodeAt(at);
    if (byte <= 0x20 || byte >= 0x7f) throw new Bad(`${fieldName(k, event)} has a byte that must be escaped`);
    if (byte !== 0x25) continue;
    if (at + 3 > field.length || !/^[0-9A-F]{2}$/.test(field.slice(at + 1, at + 3)))
      throw new Bad(`${fieldName(k, event)} has a wrong escape`);
    at += 2;
  }
}

function listField(field, k, event) {
  if (field === '') return;   // a call without arguments
  for (const part of field.split(','))
    if (part === '' || !isInteger(part)) throw new Bad(`${fieldName(k, event)} is not a list of whole numbers`);
}

// "takes 3 fields", "takes 1 or 2 fields", "takes 5 fields and pairs of indices".
function layoutWords(alternatives) {
  const counts = alternatives.map((layout) => layout.length - (layout.endsWith('p') ? 1 : 0)).join(' or ');
  const last = alternatives[alternatives.length - 1];
  if (last.endsWith('p')) return `${counts} fields and pairs of indices`;
  return `${counts}${alternatives.length === 1 && last.length === 1 ? ' field' : ' fields'}`;
}

function fittingLayout(alternatives, count) {
  for (const layout of alternatives) {
    if (layout.endsWith('p')) {
      const fixed = layout.length - 1;
      if (count >= fixed && (count - fixed) % 2 === 0) return layout;
    } else if (layout.length === count) return layout;
  }
  return null;
}

function checkLocation(where) {
  const colon = where.lastIndexOf(':');
  const good = colon > 0 && colon + 1 < where.length && where[colon + 1] !== '0' && where.length - colon - 1 <= 9 &&
    /^[!-~]+$/.test(where.slice(0, colon)) && /^[0-9]+$/.test(where.slice(colon + 1));
  if (!good) throw new Bad('the location is not <file>:<line>');
}

// One event line: its name, location and fields against the layout.
function parseLine(line) {
  const fields = line.split(' ');
  const name = fields[0];
  if (!/^[a-z]+$/.test(name)) throw new Bad('the event name is not a lower-case word');
  const known = Object.hasOwn(LAYOUTS, name) ? LAYOUTS[name] : null;   // never a property every object has
  if (!known) throw new Bad(`unknown event ${name}`);
  if (fields.length < 2 || fields[1] === '') throw new Bad(`${name} has no location`);
  const where = fields[1];
  checkLocation(where);
  const raw = fields.slice(2);
  const layout = fittingLayout(known, raw.length);
  if (!layout) throw new Bad(`${name} takes ${layoutWords(known)}, not ${raw.length}`);
  const numbers = [];
  for (let k = 0; k < raw.length; k += 1) {
    const field = raw[k], kind = k < layout.length ? layout[k] : 'p';
    if (field === '' && kind !== 'a') throw new Bad(`${fieldName(k + 1, name)} is empty`);
    if (kind === 'n' || kind === 'p') numbers.push(numberField(field, k + 1, name));
    else if (kind === 't') textField(field, k + 1, name);
    else listField(field, k + 1, name);
  }
  const colon = where.lastIndexOf(':');
  return { name, file: where.slice(0, colon), line: Number(where.slice(colon + 1)), fields: raw, numbers };
}

const decoded = (field) => (field === '%' ? '' : !field.includes('%') ? field : field.replace(/%([0-9A-F]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))));

// What the lines declared so far: tables, the graph, the open calls.
class Declared {
  constructor() { this.tables = new Map(); this.vertices = -1; this.open = []; }
  check(e) {
    const n = e.name, raw = e.fields, num = e.numbers;
    if (n === 'round') {
      if (!STRATEGIES.includes(decoded(raw[1]))) throw new Bad('field 2 of round is not a strategy (recursion, memoization, tabulation, dp)');
    } else if (n === 'table') {
      if (num[0] < 0 || num[1] < 0) throw new Bad(`table ${raw[0]} has a negative size`);
      this.tables.set(decoded(raw[0]), { rows: num[0], cols: num[1] });
    } else if (n === 'fill') {
      this.table(raw[0]);
    } else if (n === 'label') {
      const s = this.table(raw[0]);
      const axis = decoded(raw[1]);
      if (axis !== 'row' && axis !== 'col') throw new Bad('field 2 of label is neither row nor col');
      const bound = axis === 'row' ? s.rows : s.cols;
      if (num[0] < 0 || num[0] >= bound) throw new Bad(`label ${axis} ${raw[2]} lies outside table ${raw[0]}, declared ${s.rows} x ${s.cols}`);
    } else if (n === 'cell' || n === 'hit' || n === 'answer') {
      const s = this.table(raw[0]);
      Declared.inside(s, raw[0], num[0], num[1]);
      if (n === 'cell') for (let k = 3; k + 1 < num.length; k += 2) Declared.inside(s, raw[0], num[k], num[k + 1]);
    } else if (n === 'call') {
      if (num[0] !== this.open.length) throw new Bad(`call of ${raw[0]} at depth ${raw[1]}, where the depth is ${this.open.length}`);
      this.open.push(raw[0]);
    } else if (n === 'return') {
      if (!this.open.length) throw new Bad(`return of ${raw[0]} with no call open`);
      const top = this.open[this.open.length - 1];
      if (top !== raw[0] || num[0] !== this.open.length - 1)
        throw new Bad(`return of ${raw[0]} at depth ${raw[1]} does not close the open call of ${top} at depth ${this.open.length - 1}`);
      this.open.pop();
    } else if (n === 'graph') {
      if (num[0] < 0 || num[1] < 0) throw new Bad('the graph has a negative size');
      this.vertices = num[0];
    } else if (n === 'push' || n === 'pop' || n === 'visit' || n === 'distance') {
      this.vertex(num[0]);
    } else if (n === 'component') {
      this.vertex(num[1]);
    } else if (n === 'edge') {
      this.vertex(num[0]);
      this.vertex(num[1]);
    }
  }
  table(raw) {
    const found = this.tables.get(decoded(raw));
    if (!found) throw new Bad(`table ${raw} is not declared`);
    return found;
  }
  static inside(s, raw, i, j) {
    if (i < 0 || j < 0 || i >= s.rows || j >= s.cols)
      throw new Bad(`${raw}[${i}][${j}] lies outside table ${raw}, declared ${s.rows} x ${s.cols}`);
  }
  vertex(v) {
    if (this.vertices >= 0 && (v < 0 || v >= this.vertices))
      throw new Bad(`vertex ${v} lies outside the graph of ${this.vertices} vertices`);
  }
}

// The bytes as a string of one character per byte. The decoder behind the
// label 'latin1' (windows-1252) gives some bytes above 0x7F other characters,
// but each stays one character of its own above 0x7E, which is all the reader
// asks of them: such a byte is never in a good trace.
function byteString(bytes) {
  return new TextDecoder('latin1').decode(bytes);
}

// Reads a whole trace file, given as its bytes (Uint8Array; a file's first
// MOST_BYTES + 1 bytes are enough to refuse a larger one) or as a string of
// one character per byte. Returns { program, events, total, sent }; throws a
// TraceError naming the first bad line.
export function readTrace(data) {
  const bytes = typeof data === 'string' ? data : byteString(data);
  const events = [];
  const declared = new Declared();
  let number = 0, ended = null, program = '';
  try {
    if (bytes.length === 0) {
      number = 1;
      throw new Bad('the trace is empty');
    }
    for (let from = 0; from < bytes.length;) {
      number += 1;
      if (ended) throw new Bad('a line after the end line');
      const newline = bytes.indexOf('\n', from);
      const length = (newline < 0 ? bytes.length : newline) - from;
      if (from + length + 1 > MOST_BYTES + (newline < 0 ? 1 : 0)) throw new Bad(`the trace is larger than ${MOST_BYTES} bytes`);
      if (length > MOST_LINE_BYTES) throw new Bad(`longer than ${MOST_LINE_BYTES} bytes`);
      if (newline < 0) throw new Bad('the last line has no line end');
      const line = bytes.slice(from, newline);
      from = newline + 1;
      if (line === '') throw new Bad('an empty line');
      if (line.endsWith('\r')) throw new Bad('a carriage return before the line end (write the trace in binary mode)');
      if (number === 1) {
        if (!line.startsWith('trace ')) throw new Bad('the first line is not a trace line');
        const first = parseLine(line);
        if (first.numbers[0] !== 1) throw new Bad(`unknown version ${first.fields[1]} (this reader knows version 1)`);
        program = decoded(first.fields[0]);
        continue;
      }
      const e = parseLine(line);
      if (e.name === 'trace') throw new Bad('a second trace line');
      if (e.name === 'end') {
        if (e.numbers[1] !== events.length) throw new Bad(`the end line counts ${e.fields[1]} events sent, the trace has ${events.length}`);
        if (e.numbers[0] < e.numbers[1]) throw new Bad(`the end line counts ${e.fields[0]} events reported, fewer than the ${e.fields[1]} sent`);
        ended = { total: e.numbers[0], sent: e.numbers[1] };
        continue;
      }
      if (events.length === MOST_EVENTS) throw new Bad(`more than ${MOST_EVENTS} events`);
      declared.check(e);
      delete e.numbers;
      e.at = number;
      events.push(e);
    }
    if (!ended) {
      number += 1;
      throw new Bad('the trace ends without its end line');
    }
  } catch (error) {
    if (error instanceof Bad) throw new TraceError(number, error.what);
    throw error;
  }
  return { program, events, total: ended.total, sent: ended.sent };
}
