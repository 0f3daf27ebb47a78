// source_view: a program's source beside a traced run, as the exercise reads
// it. The trace points are folded away: a line that holds only a trace point
// (a statement TRACE, TRACE_IF or TRACE_CALL, on one line or spread over more)
// is hidden, and so is the trace header's include; a code line that carries
// one inside its code shows that code alone (`return TRACE_RETURN(x);` as
// `return x;`, `TRACE_RESULT(x)` as `x`, `TRACE_FRAME_BOUND(a, b)` as `a`).
// Line numbers stay the file's, so that a step's file:line still names its
// line. A toggle shows the file as it is.
//
// A step lights the code lines that did its work (litLines): walking up from
// the trace point, without leaving its block, to the previous trace point, a
// blank line or the block's opening line. Trace points that stand together are
// alternatives of one step (TRACE_IF(match, …) above TRACE_IF(!match, …)), so
// the walk starts above all of them. Where that walk finds nothing, the step's
// work stands in the block's opening line (a call's signature, a hit's test,
// an else's chain of conditions) and in the code below up to the next trace
// point. A TRACE_IF whose condition is tested again on the code just below
// (`TRACE_IF(d < 1, …)` above `if (d < 1) continue;`) lights that code instead.
import { element } from './dom.js';

const STATEMENT = new Set(['TRACE', 'TRACE_IF', 'TRACE_CALL']);
const EXPRESSION = new Set(['TRACE_RETURN', 'TRACE_RESULT', 'TRACE_FRAME_BOUND']);
const INCLUDE = /^\s*#\s*include\s*["<][^">]*\btrace\.h[">]/;
const TRIVIAL = /^\s*(?:[{}]\s*)*;?\s*(?:\/\/.*)?$/;  // blank, braces alone or a comment alone

// The end (index past it) of the string or character literal opening at `at`.
function literalEnd(text, at) {
  const quote = text[at];
  let k = at + 1;
  while (k < text.length && text[k] !== quote && text[k] !== '\n') k += text[k] === '\\' ? 2 : 1;
  return k + 1;
}

// The end of the comment opening at `at` ("//" or "/*"), or -1 when none opens there.
function commentEnd(text, at) {
  if (text[at] !== '/') return -1;
  if (text[at + 1] === '/') { const end = text.indexOf('\n', at); return end < 0 ? text.length : end; }
  if (text[at + 1] === '*') { const end = text.indexOf('*/', at + 2); return end < 0 ? text.length : end + 2; }
  return -1;
}

// The arguments of the call whose "(" is at `open`: their texts (split at the
// commas outside brackets) and the index of its ")".
function argumentsAt(text, open) {
  const args = [];
  let depth = 0, start = open + 1, k = open;
  for (; k < text.length; k += 1) {
    const c = text[k];
    const comment = commentEnd(text, k);
    if (comment >= 0) { k = comment - 1; continue; }
    if (c === '"' || c === '\'') { k = literalEnd(text, k) - 1; continue; }
    if (c === '(' || c === '[' || c === '{') depth += 1;
    else if (c === ')' || c === ']' || c === '}') {
      depth -= 1;
      if (depth === 0) break;
    } else if (c === ',' && depth === 1) {
      args.push(text.slice(start, k));
      start = k + 1;
    }
  }
  args.push(text.slice(start, k));
  return { args, close: k };
}

const newlines = (text) => text.replace(/[^\n]/g, '');
const lineAt = (starts, offset) => {
  let lo = 0, hi = starts.length - 1;
  while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (starts[mid] <= offset) lo = mid; else hi = mid - 1; }
  return lo + 1;
};

// The file as the exercise reads it: for each line (numbered from 1) its text
// with the trace points taken out, whether it is folded away, and the trace
// points with the lines they span.
export function readSource(lines) {
  const text = lines.join('\n');
  const starts = [0];
  for (let k = 0; k < text.length; k += 1) if (text[k] === '\n') starts.push(k + 1);
  const points = [];

  // Rewrites text[from, to) with the trace points taken out; the newlines of
  // what it takes out are kept, so that every line keeps its number.
  function rewrite(from, to, top) {
    let out = '';
    let k = from;
    while (k < to) {
      const comment = commentEnd(text, k);
      if (comment >= 0) { out += text.slice(k, Math.min(comment, to)); k = comment; continue; }
      const c = text[k];
      if (c === '"' || c === '\'') { const end = Math.min(literalEnd(text, k), to); out += text.slice(k, end); k = end; continue; }
      const word = /^[A-Za-z_]\w*/.exec(text.slice(k, Math.min(to, k + 40)));
      if (!word || (k > 0 && /\w/.test(text[k - 1]))) { out += c; k += 1; continue; }
      const name = word[0];
      let open = k + name.length;
      while (open < to && /[ \t]/.test(text[open])) open += 1;
      if ((!STATEMENT.has(name) && !EXPRESSION.has(name)) || text[open] !== '(') { out += name; k += name.length; continue; }
      const { args, close } = argumentsAt(text, open);
      const point = { name, first: lineAt(starts, k), last: lineAt(starts, close), statement: STATEMENT.has(name),
        condition: name === 'TRACE_IF' ? args[0].trim() : null, argument: args.join(',').trim() };
      if (top) points.push(point);
      if (point.statement) {
        let end = close + 1;
        if (text[end] === ';') end += 1;
        out += newlines(text.slice(k, end));
        k = end;
      } else {
        const kept = name === 'TRACE_FRAME_BOUND' ? args[0] : args.join(',');
        const lead = kept.length - kept.trimStart().length;
        const argsFrom = open + 1 + lead;
        out += newlines(text.slice(k, argsFrom)) + rewrite(argsFrom, argsFrom + kept.trim().length, false) +
          newlines(text.slice(argsFrom + kept.trim().length, close + 1));
        k = close + 1;
      }
    }
    return out;
  }

  const shown = rewrite(0, text.length, true).split('\n');
  const pointAt = new Map();  // line -> the trace point that spans it
  for (const point of points) for (let n = point.first; n <= point.last; n += 1) if (!pointAt.has(n)) pointAt.set(n, point);
  const result = lines.map((raw, n) => {
    const number = n + 1;
    const include = INCLUDE.test(raw);
    const touched = points.some((p) => p.statement && p.first <= number && number <= p.last);
    return { number, raw, text: include ? '' : shown[n], folded: include || (touched && !shown[n].trim()) };
  });
  return { lines: result, points, pointAt };
}

// The braces of a line's code, in order, its literals and comments left out.
function braces(text) {
  const out = [];
  for (let k = 0; k < text.length; k += 1) {
    const comment = commentEnd(text, k);
    if (comment >= 0) { k = comment - 1; continue; }
    if (text[k] === '"' || text[k] === '\'') { k = literalEnd(text, k) - 1; continue; }
    if (text[k] === '{' || text[k] === '}') out.push(text[k]);
  }
  return out;
}

// The lines (numbers, ascending) the step at `line` lights; [line] where no
// trace point stands there.
export function litLines(reading, line) {
  const { lines, pointAt } = reading;
  const point = pointAt.get(line);
  if (!point) return lines[line - 1] ? [line] : [];
  const folded = (n) => lines[n - 1].folded;
  const holdsPoint = (n) => pointAt.has(n) || folded(n);
  const blank = (n) => !folded(n) && !lines[n - 1].text.trim();
  // The run of trace-only lines around the point.
  let top = point.first, bottom = point.last;
  if (folded(top)) while (top > 1 && folded(top - 1)) top -= 1;
  if (folded(bottom)) while (bottom < lines.length && folded(bottom + 1)) bottom += 1;
  const own = [];
  for (let n = point.first; n <= point.last; n += 1) if (!folded(n)) own.push(n);

  // Up: the lines to the previous trace point, a blank line or the block's
  // opening line, which is kept apart. A nested block passed on the way is
  // part of the work, unless it holds a trace point: then the walk ends below
  // it, as at a trace point.
  let above = [];
  let opening = null;
  for (let n = top - 1, depth = 0, closed = 0; n >= 1; n -= 1) {
    if (holdsPoint(n) || (blank(n) && depth === 0)) {
      if (depth > 0) above = above.filter((m) => m > closed);
      break;
    }
    const marks = braces(lines[n - 1].text);
    for (let b = marks.length - 1; b >= 0 && opening === null; b -= 1) {
      if (marks[b] === '}' && depth === 0) closed = n;
      depth += marks[b] === '}' ? 1 : -1;
      if (depth < 0) opening = n;
    }
    if (opening !== null) break;
    above.unshift(n);
  }
  // Down: the lines to the next trace point, a blank line, the block's end or
  // the next block that opens (which is work of its own).
  const below = [];
  for (let n = bottom + 1; n <= lines.length; n += 1) {
    if (holdsPoint(n) || blank(n)) break;
    let depth = 0, ended = false;
    for (const mark of braces(lines[n - 1].text)) {
      depth += mark === '{' ? 1 : -1;
      if (depth < 0) ended = true;
    }
    if (ended || depth > 0) break;
    below.push(n);
  }
  const trim = (list) => {
    const kept = list.slice();
    while (kept.length && TRIVIAL.test(lines[kept[0] - 1].text)) kept.shift();
    while (kept.length && TRIVIAL.test(lines[kept[kept.length - 1] - 1].text)) kept.pop();
    return kept;
  };
  const up = trim(above), down = trim(below);
  // A printed result is the line that prints it and, when it prints a name,
  // the line above that gives the name its value.
  if (point.name === 'TRACE_RESULT') {
    const name = point.argument;
    const given = /^[A-Za-z_]\w*$/.test(name) ? new RegExp(`\\b${name}\\s*=[^=]`) : null;
    const from = given ? up.filter((n) => given.test(lines[n - 1].text)).pop() : undefined;
    return from === undefined ? own : [from, ...own];
  }
  const condition = point.condition && point.condition.replace(/\s+/g, ' ');
  const tested = condition ? down.findIndex((n) => lines[n - 1].text.replace(/\s+/g, ' ').includes(condition)) : -1;
  if (tested >= 0) return [...own, ...down.slice(0, tested + 1)];
  if (up.length) return [...up, ...own];
  if (own.length) return own;
  return [...chainOf(lines, opening), ...down].sort((a, b) => a - b);
}

// The opening line of a block and, where it is an else (it starts by closing
// the block before it), the opening lines of the conditions before it.
function chainOf(lines, opening) {
  const chain = [];
  let n = opening;
  while (n) {
    chain.unshift(n);
    if (!/^\s*}/.test(lines[n - 1].text)) break;
    let depth = 0, found = null;
    for (let m = n; m >= 1 && found === null; m -= 1) {
      const marks = braces(lines[m - 1].text);
      // On the else line itself only the closing brace that starts it counts.
      const counted = m === n ? marks.slice(0, 1) : marks;
      for (let b = counted.length - 1; b >= 0; b -= 1) {
        depth += counted[b] === '}' ? 1 : -1;
        if (depth === 0) { found = m; break; }
      }
    }
    n = found;
  }
  return chain;
}

// The source pane: a title, the toggle that shows the trace points, the lines.
// show(folder, loc) shows the file of `loc` and lights the lines of its step;
// `titleOf(folder, file)` names it above (folder/file unless given).
export function createSourcePane(container, { toggleId = 'show-trace-points', fetchLines, titleOf = (folder, file) => `${folder}/${file}` } = {}) {
  const title = element('p', { class: 'watch-source-title' });
  const toggleField = element('span', { class: 'watch-source-toggle' });
  const toggle = element('input', { id: toggleId, type: 'checkbox' });
  toggleField.append(toggle, element('label', { for: toggleId }, 'Show the trace points'));
  const head = element('div', { class: 'watch-source-head' });
  head.append(title, toggleField);
  const pre = element('pre', { tabindex: '0', 'aria-label': 'The program\'s source' });
  container.append(head, pre);

  let shownFile = null, reading = null, nodes = [], lit = [], lastLoc = null;

  function render() {
    const raw = toggle.checked;
    for (const line of reading ? reading.lines : []) {
      const node = nodes[line.number - 1];
      node.hidden = !raw && line.folded;
      node.textContent = `${raw ? line.raw : line.text}\n`;
    }
  }

  function light(loc) {
    for (const node of lit) node.classList.remove('current-line');
    lit = [];
    if (!reading || !loc || !reading.lines[loc.line - 1]) return;
    const numbers = new Set(litLines(reading, loc.line));
    const point = reading.pointAt.get(loc.line);
    if (toggle.checked && point) for (let n = point.first; n <= point.last; n += 1) numbers.add(n);
    lit = [...numbers].sort((a, b) => a - b).map((n) => nodes[n - 1]).filter((node) => !node.hidden);
    for (const node of lit) node.classList.add('current-line');
    if (!lit.length) return;
    // Scroll the source box only, never the page.
    const first = lit[0].offsetTop, last = lit[lit.length - 1];  // the box is positioned: offsets are within it
    const end = last.offsetTop + last.offsetHeight;
    if (first < pre.scrollTop || end > pre.scrollTop + pre.clientHeight)
      pre.scrollTop = Math.max(0, Math.min(first, end - pre.clientHeight / 2) - pre.clientHeight / 4);
  }

  async function show(folder, loc) {
    lastLoc = loc;
    if (!loc || !folder) return;
    if (loc.file !== shownFile) {
      shownFile = loc.file;
      reading = null;
      lit = [];
      pre.setAttribute('aria-busy', 'true');
      const lines = await fetchLines(folder, loc.file);
      if (shownFile !== loc.file) return;
      pre.removeAttribute('aria-busy');
      title.textContent = lines ? titleOf(folder, loc.file) : '';
      reading = lines ? readSource(lines) : null;
      nodes = (reading ? reading.lines : []).map((line) => element('span', { class: 'line', 'data-line': String(line.number) }));
      pre.replaceChildren(...nodes);
      render();
    }
    // The latest step asked for, which may have come while the file loaded.
    if (reading && lastLoc && lastLoc.file === shownFile) light(lastLoc);
  }

  toggle.addEventListener('change', () => { render(); light(lastLoc); });
  return { show, toggle };
}
