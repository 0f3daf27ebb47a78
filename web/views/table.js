// views/table: a dynamic-programming table as the traced program fills it.
// The tables, their headers and every cell come from the program's own events:
// "table" declares name[rows][cols], "label" gives a row's or a column's header
// text, "cell" writes one cell (with the case of the recurrence it took and the
// cells it read), "hit" is a memo lookup that found a known value. One step per
// cell or hit, in the order the program reported them.
//
// Drawing a step touches only what changed since the step drawn before (the
// cells written in between, the marks of the old and the new step), so that a
// step costs the same on a 3 x 3 table as on one of the largest traces.

import { text } from '../trace_events.js';

// More cells than this are not put into the page: a table is cut to its
// first rows and columns, and a note says so.
const MOST_CELLS = 120000;

function element(tag, attributes = {}, content = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (content) node.textContent = content;
  return node;
}

function tableOf(tables, name) {
  if (!tables.has(name))
    tables.set(name, { name, rows: 0, cols: 0, declared: false, rowLabels: new Map(), colLabels: new Map() });
  return tables.get(name);
}

// The name of a cell as the program writes it: T[i][j], or T[j] in a table of one row.
export function cellName(table, i, j) {
  return table.rows === 1 && i === 0 ? `${table.name}[${j}]` : `${table.name}[${i}][${j}]`;
}

const quote = (label) => `'${label}'`;
const isChar = (label) => label !== undefined && [...label].length === 1;

// The step in words, from its case, the cells it read and their values.
function describe(table, step, readValues) {
  const target = cellName(table, step.i, step.j);
  if (step.kind === 'hit') return `${target} = ${step.value} is known already: a memo hit.`;
  const refs = step.reads.map(([r, c]) => cellName(table, r, c));
  const numbers = readValues.map(Number);
  const value = Number(step.value);
  const exact = readValues.every((v) => v !== '' && Number.isFinite(Number(v))) && Number.isFinite(value);
  let words;
  if (!refs.length) {
    words = step.how === 'base' ? `${target} = ${step.value}, a base case`
      : `${target} = ${step.value} (${step.how})`;
  } else if ((step.how === 'max' || step.how === 'min') && exact && Math[step.how](...numbers) === value) {
    words = `${target} = ${step.how}(${refs.join(', ')}) = ${step.how}(${readValues.join(', ')}) = ${step.value}`;
  } else if ((step.how === 'max' || step.how === 'min') && exact && Math[step.how](...numbers) + 1 === value) {
    words = `${target} = 1 + ${step.how}(${refs.join(', ')}) = 1 + ${step.how}(${readValues.join(', ')}) = ${step.value}`;
  } else if (refs.length === 1 && exact && (numbers[0] === value || numbers[0] + 1 === value)) {
    words = `${target} = ${refs[0]}${numbers[0] === value ? '' : ' + 1'} = ${readValues[0]}${numbers[0] === value ? '' : ' + 1'} = ${step.value}` +
      (step.how === 'match' ? '' : ` (${step.how})`);
  } else if (step.how === 'sum' && exact && numbers.reduce((a, b) => a + b, 0) === value) {
    words = `${target} = ${refs.join(' + ')} = ${readValues.join(' + ')} = ${step.value}`;
  } else {
    const from = refs.map((ref, n) => `${ref} = ${readValues[n] === '' ? '?' : readValues[n]}`);
    words = `${target} = ${step.value} by ${step.how}, from ${from.join(', ')}`;
  }
  const rowLabel = table.rowLabels.get(step.i), colLabel = table.colLabels.get(step.j);
  if (isChar(rowLabel) && isChar(colLabel) && table.rows > 1) {
    words += `, since ${quote(rowLabel)} ${rowLabel === colLabel ? '=' : '≠'} ${quote(colLabel)}`;
  } else if (rowLabel !== undefined && colLabel !== undefined && table.rows > 1) {
    words += ` (row ${rowLabel}, column ${colLabel})`;
  } else if (colLabel !== undefined && table.rows === 1) {
    words += ` (${colLabel})`;
  }
  return `${words}.`;
}

// A step this view draws nothing for, in words.
function otherText(event) {
  const f = event.fields;
  if (event.name === 'coin') return `The pass of coin ${f[0]} (value ${f[1]}) starts.`;
  if (event.name === 'result') return `The program prints ${text(f[0] || '%')}.`;
  return `${event.name} ${f.join(' ')}`;
}

export function createView(container, round, context = {}) {
  const tables = new Map();
  const steps = [], moves = [];
  const values = new Map();  // "name i j" -> value written so far, while the steps are read
  let answer = null, hits = 0, memoized = round.strategy === 'memoization';

  const fills = new Map();  // table name -> the value its fill gave every cell
  const valueOf = (name, i, j) => {
    const key = `${name} ${i} ${j}`;
    return values.has(key) ? values.get(key) : fills.has(name) ? fills.get(name) : '';
  };
  for (const event of round.events) {
    const f = event.fields;
    const loc = `${event.file}:${event.line}`;
    if (event.name === 'table') {
      const t = tableOf(tables, f[0]);
      t.rows = Math.max(t.rows, Number(f[1]));
      t.cols = Math.max(t.cols, Number(f[2]));
      t.declared = true;
    } else if (event.name === 'label') {
      const t = tableOf(tables, f[0]);
      (f[1] === 'row' ? t.rowLabels : t.colLabels).set(Number(f[2]), text(f[3] === undefined ? '%' : f[3]));
    } else if (event.name === 'answer') {
      answer = { table: f[0], i: Number(f[1]), j: Number(f[2]) };
    } else if (event.name === 'fill') {
      const t = tableOf(tables, f[0]);
      const value = text(f[1] === undefined ? '%' : f[1]);
      moves.push({ kind: 'fill', table: t.name, value, prev: fills.has(t.name) ? fills.get(t.name) : '', reads: [] });
      fills.set(t.name, value);
      steps.push({ text: `Every cell of ${t.name} starts as ${value}.`, loc });
    } else if (event.name === 'cell' || event.name === 'hit') {
      const t = tableOf(tables, f[0]);
      const i = Number(f[1]), j = Number(f[2]);
      if (!t.declared) {
        t.rows = Math.max(t.rows, i + 1);
        t.cols = Math.max(t.cols, j + 1);
      }
      const move = {
        kind: event.name, table: t.name, i, j, value: text(f[3]), how: event.name === 'cell' ? text(f[4] || '%') : 'hit',
        reads: [], prev: valueOf(t.name, i, j),
      };
      if (event.name === 'cell') {
        for (let n = 5; n + 1 < f.length; n += 2) move.reads.push([Number(f[n]), Number(f[n + 1])]);
      } else {
        hits += 1;
        memoized = true;
      }
      move.readValues = move.reads.map(([r, c]) => valueOf(t.name, r, c));
      if (event.name === 'cell') values.set(`${t.name} ${i} ${j}`, move.value);
      moves.push(move);
      steps.push({ text: '', loc });
    } else if (event.name !== 'call' && event.name !== 'return' && event.name !== 'round') {
      // Any other event of the round is a step in words only.
      moves.push({ kind: 'other', reads: [] });
      steps.push({ text: otherText(event), loc });
    }
  }
  for (let n = 0; n < moves.length; n += 1)
    if (moves[n].kind === 'cell' || moves[n].kind === 'hit') steps[n].text = describe(tables.get(moves[n].table), moves[n], moves[n].readValues);

  // The answer: the cell the program reports as its answer, or else the last
  // one it wrote, unless the run was cut at the bound before its end.
  const cut = context.total > context.sent && (context.lastRound === undefined || context.lastRound === round.index);
  if (!answer) {
    const last = [...moves].reverse().find((move) => move.kind === 'cell');
    if (last && !cut) answer = { table: last.table, i: last.i, j: last.j };
  }

  // ---- The page ---------------------------------------------------------------
  const root = element('div', { class: 'table-view' });
  const nodes = new Map();  // table name -> rows of cell nodes
  for (const t of tables.values()) {
    const box = element('div', { class: 'table-box', tabindex: '0', role: 'region', 'aria-label': `Table ${t.name}` });
    let rows = t.rows, cols = t.cols, note = '';
    if (rows * cols > MOST_CELLS) {
      cols = Math.min(cols, Math.max(1, Math.floor(MOST_CELLS / Math.max(1, rows))));
      rows = Math.min(rows, Math.floor(MOST_CELLS / cols));
      note = ` (the first ${rows} rows and ${cols} columns are shown)`;
    }
    const table = element('table', { class: 'trace-table', 'data-table': t.name });
    table.append(element('caption', {}, `${t.name}: ${t.rows === 1 ? `${t.cols} cells` : `${t.rows} × ${t.cols}`}${note}`));
    const head = element('tr');
    head.append(element('th', { scope: 'col', class: 'corner' }, t.rows === 1 ? '' : 'i \\ j'));
    for (let j = 0; j < cols; j += 1) {
      const th = element('th', { scope: 'col' });
      th.append(element('span', { class: 'index' }, String(j)));
      if (t.colLabels.has(j)) th.append(element('span', { class: 'label' }, t.colLabels.get(j)));
      head.append(th);
    }
    const thead = element('thead');
    thead.append(head);
    const tbody = element('tbody');
    const cells = [];
    for (let i = 0; i < rows; i += 1) {
      const tr = element('tr');
      const th = element('th', { scope: 'row' });
      if (t.rows === 1) th.append(element('span', { class: 'index' }, t.name));
      else th.append(element('span', { class: 'index' }, String(i)));
      if (t.rowLabels.has(i)) th.append(element('span', { class: 'label' }, t.rowLabels.get(i)));
      tr.append(th);
      const row = [];
      for (let j = 0; j < cols; j += 1) {
        const td = element('td', { 'data-table': t.name, 'data-row': String(i), 'data-col': String(j) });
        row.push(td);
        tr.append(td);
      }
      cells.push(row);
      tbody.append(tr);
    }
    table.append(thead, tbody);
    box.append(table);
    root.append(box);
    nodes.set(t.name, cells);
  }
  const summary = element('p', { class: 'table-summary' });
  root.append(summary);
  container.append(root);

  const nodeOf = (table, i, j) => {
    const rows = nodes.get(table);
    return rows && rows[i] ? rows[i][j] || null : null;
  };
  if (answer) {
    const node = nodeOf(answer.table, answer.i, answer.j);
    if (node) node.setAttribute('data-answer', '');
  }

  // Cells of a memoized round that no step wrote: the ones it never needed.
  const unneeded = [];
  if (memoized && !cut) {
    for (const [name, rows] of nodes)
      for (let i = 0; i < rows.length; i += 1)
        for (let j = 0; j < rows[i].length; j += 1) if (!values.has(`${name} ${i} ${j}`)) unneeded.push(rows[i][j]);
  }
  const cellCount = [...nodes.values()].reduce((sum, rows) => sum + rows.length * (rows[0] ? rows[0].length : 0), 0);

  // ---- Drawing ----------------------------------------------------------------
  let applied = 0, written = 0, hitsSoFar = 0, marked = [], unneededShown = false;
  const hitCount = new Map();

  const writes = new Map();  // "name i j" -> cell steps applied that wrote it
  function apply(move, forward) {
    if (move.kind === 'other') return;
    if (move.kind === 'fill') {
      // Every cell no step has written yet shows the fill's value.
      const value = forward ? move.value : move.prev;
      const rows = nodes.get(move.table) || [];
      for (let i = 0; i < rows.length; i += 1)
        for (let j = 0; j < rows[i].length; j += 1) {
          if (writes.get(`${move.table} ${i} ${j}`)) continue;
          rows[i][j].textContent = value;
          rows[i][j].classList.toggle('filled', value !== '');
        }
      return;
    }
    const node = nodeOf(move.table, move.i, move.j);
    if (move.kind === 'cell') {
      const key = `${move.table} ${move.i} ${move.j}`;
      const before = writes.get(key) || 0;
      writes.set(key, before + (forward ? 1 : -1));
      if (forward ? before === 0 : before === 1) written += forward ? 1 : -1;
      if (!node) return;
      const value = forward ? move.value : move.prev;
      node.textContent = value;
      node.classList.toggle('written', forward || before > 1);
    } else {
      hitsSoFar += forward ? 1 : -1;
      if (!node) return;
      const key = `${move.table} ${move.i} ${move.j}`;
      const count = (hitCount.get(key) || 0) + (forward ? 1 : -1);
      hitCount.set(key, count);
      if (count > 0) node.setAttribute('data-hits', String(count));
      else node.removeAttribute('data-hits');
    }
  }

  function show(k) {
    k = Math.max(0, Math.min(moves.length, k));
    while (applied < k) apply(moves[applied++], true);
    while (applied > k) apply(moves[--applied], false);
    for (const node of marked) node.classList.remove('current', 'read');
    marked = [];
    if (k > 0 && moves[k - 1].kind !== 'other' && moves[k - 1].kind !== 'fill') {
      const move = moves[k - 1];
      const node = nodeOf(move.table, move.i, move.j);
      if (node) { node.classList.add('current'); marked.push(node); keepInView(node); }
      for (const [r, c] of move.reads) {
        const read = nodeOf(move.table, r, c);
        if (read) { read.classList.add('read'); marked.push(read); }
      }
    }
    const end = k === moves.length && moves.length > 0;
    if (end !== unneededShown) {
      for (const node of unneeded) node.classList.toggle('unneeded', end);
      unneededShown = end;
    }
    let words = `${written} of ${cellCount} cells written`;
    if (memoized) words += `, ${hitsSoFar} memo hit${hitsSoFar === 1 ? '' : 's'}`;
    if (end && unneeded.length) words += `; ${unneeded.length} never needed (shaded)`;
    summary.textContent = `${words}.`;
  }

  // Scrolls the cell's own box (never the page) so that the cell is seen.
  function keepInView(node) {
    const box = node.closest('.table-box');
    if (!box || box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight) return;
    const table = node.offsetParent === box ? { offsetLeft: 0, offsetTop: 0 } : box.firstChild;
    const left = node.offsetLeft + table.offsetLeft, top = node.offsetTop + table.offsetTop;
    if (left < box.scrollLeft || left + node.offsetWidth > box.scrollLeft + box.clientWidth)
      box.scrollLeft = Math.max(0, left - box.clientWidth / 2);
    if (top < box.scrollTop || top + node.offsetHeight > box.scrollTop + box.clientHeight)
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
  }

  // The cell step k + 1 writes, for Predict; null when that step is a hit or there is none.
  function next(k) {
    const move = moves[k];  // step k + 1
    if (!move || move.kind !== 'cell') return null;
    return { table: move.table, row: move.i, col: move.j, value: move.value, reads: move.reads.map((read) => [...read]) };
  }

  show(0);
  return { steps, show, next };
}
