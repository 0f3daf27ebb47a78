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
import { element } from '../dom.js';

// A table of more cells than this is drawn as a window: only the cells in
// sight of its box are elements.
const MOST_CELLS = 3000;
// Tables drawn at most; a trace may declare thousands (a learner's own), whose
// steps beyond these go on in words.
const MOST_TABLES = 20;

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
  const notes = [];
  if (!refs.length) {
    words = step.how === 'base' ? `${target} = ${step.value}, a base case` : `${target} = ${step.value}`;
    if (step.how !== 'base') notes.push(step.how);
  } else if ((step.how === 'max' || step.how === 'min') && exact && Math[step.how](...numbers) === value) {
    words = `${target} = ${step.how}(${refs.join(', ')}) = ${step.how}(${readValues.join(', ')}) = ${step.value}`;
  } else if (refs.length === 1 && exact && numbers[0] === value) {
    words = `${target} = ${refs[0]} = ${step.value}`;
    notes.push(step.how);
  } else if (step.how === 'sum' && exact && numbers.reduce((a, b) => a + b, 0) === value) {
    words = `${target} = ${refs.join(' + ')} = ${readValues.join(' + ')} = ${step.value}`;
  } else {
    const from = refs.map((ref, n) => `${ref} = ${readValues[n] === '' ? '?' : readValues[n]}`);
    const last = from.length > 1 ? `${from.slice(0, -1).join(', ')} and ${from[from.length - 1]}` : from[0];
    words = `${target} = ${step.value} by ${step.how} of ${last}`;
  }
  const rowLabel = table.rowLabels.get(step.i), colLabel = table.colLabels.get(step.j);
  // Two words compared character by character: the case says whether they matched.
  if (isChar(rowLabel) && isChar(colLabel) && table.rows > 1 && ['match', 'max', 'min'].includes(step.how)) {
    words += `, since ${quote(rowLabel)} ${rowLabel === colLabel ? '=' : '≠'} ${quote(colLabel)}`;
  } else {
    // Headers that say more than the index: an item, a height, a denomination.
    if (rowLabel !== undefined && rowLabel !== String(step.i)) notes.push(`row ${rowLabel}`);
    if (colLabel !== undefined && colLabel !== String(step.j)) notes.push(table.rows === 1 ? colLabel : `column ${colLabel}`);
  }
  if (notes.length) words += ` (${notes.join('; ')})`;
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
      steps.push({ text: `Every cell of ${t.name} starts as ${value}.`, loc, event });
    } else if ((event.name === 'cell' && f.length >= 5) || (event.name === 'hit' && f.length >= 4)) {
      const t = tableOf(tables, f[0]);
      const i = Number(f[1]), j = Number(f[2]);
      if (!t.declared) {
        t.rows = Math.max(t.rows, i + 1);
        t.cols = Math.max(t.cols, j + 1);
      }
      const move = {
        kind: event.name, table: t.name, i, j, value: text(f[3]), how: event.name === 'cell' ? text(f[4] || '%') : 'hit',
        reads: [], prev: valueOf(t.name, i, j),
        prevWritten: values.has(`${t.name} ${i} ${j}`) ? values.get(`${t.name} ${i} ${j}`) : '',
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
      steps.push({ text: '', loc, event });
    } else if (event.name !== 'call' && event.name !== 'return' && event.name !== 'round') {
      // Any other event of the round is a step in words only.
      moves.push({ kind: 'other', reads: [] });
      steps.push({ text: otherText(event), loc, event });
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

  // ---- The model: what every cell shows after the steps applied ----------------
  const models = new Map();
  for (const t of tables.values())
    models.set(t.name, { t, values: new Map(), writes: new Map(), hits: new Map(), fill: '', written: 0 });
  const indexOf = (t, i, j) => i * t.cols + j;
  const shown = (m, index) => ((m.writes.get(index) || 0) > 0 ? m.values.get(index) : m.fill);
  let hitsSoFar = 0;

  // ---- The page -----------------------------------------------------------------
  const root = element('div', { class: 'table-view' });
  const renderers = new Map();
  const widestValue = new Map();  // table name -> the longest value any step writes into it
  for (const move of moves)
    if (move.value !== undefined) widestValue.set(move.table, Math.max(widestValue.get(move.table) || 0, move.value.length));
  for (const t of [...tables.values()].slice(0, MOST_TABLES)) {
    const m = models.get(t.name);
    let widest = Math.max(2, widestValue.get(t.name) || 0), headerWidest = 5;
    for (const label of t.colLabels.values()) widest = Math.max(widest, label.length);
    for (const label of t.rowLabels.values()) headerWidest = Math.max(headerWidest, label.length);
    widest = Math.max(widest, String(t.cols - 1).length);
    if (t.rows === 1) headerWidest = Math.max(headerWidest, t.name.length);
    const box = element('div', { class: 'table-box', tabindex: '0', role: 'region', 'aria-label': `Table ${t.name}` });
    root.append(element('p', { class: 'table-caption' }, `${t.name}: ${t.rows === 1 ? `${t.cols} cells` : `${t.rows} × ${t.cols}`}`), box);
    const make = t.rows * t.cols <= MOST_CELLS ? wholeTable : windowedTable;
    renderers.set(t.name, make(box, t, m, { widest: widest + 1.5, header: headerWidest + 1.5 }));
  }
  if (tables.size > MOST_TABLES)
    root.append(element('p', { class: 'table-caption' }, `${tables.size.toLocaleString('en')} tables in all: the first ${MOST_TABLES} are drawn.`));
  const summary = element('p', { class: 'table-summary' });
  root.append(summary);
  container.append(root);

  // Cells of a memoized round that no step wrote: the ones it never needed.
  const showUnneeded = memoized && !cut;
  const cellCount = [...tables.values()].reduce((sum, t) => sum + t.rows * t.cols, 0);

  // State of the marks, read by the renderers.
  const marks = { table: null, i: -1, j: -1, reads: new Set(), end: false, answer };

  // A table drawn whole: every cell a <td>, columns of one width known before
  // the first value is written, so that the layout never depends on the contents.
  function wholeTable(box, t, m, width) {
    const table = element('table', { class: 'trace-table', 'data-table': t.name });
    table.style.setProperty('--cell', `${width.widest}ch`);
    table.style.setProperty('--header', `${width.header}ch`);
    table.style.width = `calc(${t.cols} * (${width.widest}ch + 1px) + ${width.header}ch + 1px)`;
    const head = element('tr');
    head.append(element('th', { scope: 'col', class: 'corner' }, t.rows === 1 ? '' : 'i \\ j'));
    for (let j = 0; j < t.cols; j += 1) {
      const th = element('th', { scope: 'col' });
      th.append(element('span', { class: 'index' }, String(j)));
      if (t.colLabels.has(j)) th.append(element('span', { class: 'label' }, t.colLabels.get(j)));
      head.append(th);
    }
    const thead = element('thead');
    thead.append(head);
    const tbody = element('tbody');
    const cells = [];
    for (let i = 0; i < t.rows; i += 1) {
      const tr = element('tr');
      const th = element('th', { scope: 'row' });
      th.append(element('span', { class: 'index' }, t.rows === 1 ? t.name : String(i)));
      if (t.rowLabels.has(i)) th.append(element('span', { class: 'label' }, t.rowLabels.get(i)));
      tr.append(th);
      for (let j = 0; j < t.cols; j += 1) {
        const td = element('td', { 'data-table': t.name, 'data-row': String(i), 'data-col': String(j) });
        cells.push(td);
        tr.append(td);
      }
      tbody.append(tr);
    }
    table.append(thead, tbody);
    box.append(table);
    if (answer && answer.table === t.name && cells[indexOf(t, answer.i, answer.j)])
      cells[indexOf(t, answer.i, answer.j)].setAttribute('data-answer', '');
    let marked = [], unneededShown = false;
    const draw = (index) => {
      const node = cells[index];
      if (!node) return;
      const writes = m.writes.get(index) || 0, hits = m.hits.get(index) || 0;
      node.textContent = shown(m, index);
      node.classList.toggle('written', writes > 0);
      node.classList.toggle('filled', writes === 0 && m.fill !== '');
      if (hits > 0) node.setAttribute('data-hits', String(hits));
      else node.removeAttribute('data-hits');
    };
    return {
      cell: (i, j) => draw(indexOf(t, i, j)),
      all: () => { for (let index = 0; index < cells.length; index += 1) draw(index); },
      marks() {
        for (const node of marked) node.classList.remove('current', 'read');
        marked = [];
        if (marks.table === t.name) {
          for (const key of marks.reads) {
            const node = cells[key];
            if (node) { node.classList.add('read'); marked.push(node); }
          }
          const node = cells[indexOf(t, marks.i, marks.j)];
          if (node) { node.classList.add('current'); marked.push(node); keepInView(box, node.offsetLeft + table.offsetLeft, node.offsetTop + table.offsetTop, node.offsetWidth, node.offsetHeight); }
        }
        if (showUnneeded && marks.end !== unneededShown) {
          unneededShown = marks.end;
          cells.forEach((node, index) => node.classList.toggle('unneeded', unneededShown && !m.writes.get(index)));
        }
      },
    };
  }

  // A table too large to put into the page whole: only the cells in sight
  // are elements, drawn again from the model as the box scrolls or a step is
  // taken; the box scrolls over a canvas of the table's whole size.
  function windowedTable(box, t, m, width) {
    box.classList.add('windowed');
    const probe = element('span', { class: 'trace-probe' }, '0000000000');
    box.append(probe);
    const ch = probe.offsetWidth / 10 || 8;
    probe.remove();
    const cw = Math.ceil(width.widest * ch + 8), hw = Math.ceil(width.header * ch + 8), rh = 32, hh = 40;
    const canvas = element('div', { class: 'trace-canvas', 'data-table': t.name });
    canvas.style.width = `${hw + t.cols * cw}px`;
    canvas.style.height = `${hh + t.rows * rh}px`;
    box.append(canvas);
    const pool = [], heads = [], rowHeads = [];
    const corner = element('div', { class: 'trace-head corner' }, t.rows === 1 ? '' : 'i \\ j');
    canvas.append(corner);
    const place = (node, left, top, w, h) => {
      node.style.left = `${left}px`; node.style.top = `${top}px`; node.style.width = `${w}px`; node.style.height = `${h}px`;
    };
    const take = (list, n, cls) => {
      while (list.length <= n) { const node = element('div', { class: cls }); canvas.append(node); list.push(node); }
      return list[n];
    };
    function render() {
      const left = box.scrollLeft, top = box.scrollTop;
      const c0 = Math.max(0, Math.floor((left) / cw) - 1), c1 = Math.min(t.cols - 1, Math.ceil((left + box.clientWidth) / cw));
      const r0 = Math.max(0, Math.floor(top / rh) - 1), r1 = Math.min(t.rows - 1, Math.ceil((top + box.clientHeight) / rh));
      let n = 0, h = 0, v = 0;
      for (let i = r0; i <= r1; i += 1) {
        const head = take(rowHeads, v++, 'trace-head row');
        head.hidden = false;
        place(head, left, hh + i * rh, hw, rh);
        head.textContent = t.rows === 1 ? t.name : `${i}${t.rowLabels.has(i) ? ` ${t.rowLabels.get(i)}` : ''}`;
        for (let j = c0; j <= c1; j += 1) {
          const node = take(pool, n++, 'trace-cell');
          const index = indexOf(t, i, j);
          const key = `${i} ${j}`;
          if (node.dataset.key !== key) {
            node.dataset.key = key;
            node.setAttribute('data-table', t.name);
            node.setAttribute('data-row', String(i));
            node.setAttribute('data-col', String(j));
            node.removeAttribute('data-next');
            node.removeAttribute('data-differs');
            node.classList.remove('picked', 'really-read');
            place(node, hw + j * cw, hh + i * rh, cw, rh);
          }
          node.hidden = false;
          const writes = m.writes.get(index) || 0, hits = m.hits.get(index) || 0;
          const value = shown(m, index);
          if (node.firstChild ? node.firstChild.data !== value : value !== '') node.textContent = value;
          node.classList.toggle('written', writes > 0);
          node.classList.toggle('filled', writes === 0 && m.fill !== '');
          node.classList.toggle('current', marks.table === t.name && marks.i === i && marks.j === j);
          node.classList.toggle('read', marks.table === t.name && marks.reads.has(index));
          node.classList.toggle('unneeded', showUnneeded && marks.end && writes === 0);
          if (hits > 0) node.setAttribute('data-hits', String(hits)); else node.removeAttribute('data-hits');
          if (answer && answer.table === t.name && answer.i === i && answer.j === j) node.setAttribute('data-answer', '');
          else node.removeAttribute('data-answer');
        }
      }
      for (let j = c0; j <= c1; j += 1) {
        const head = take(heads, h++, 'trace-head col');
        head.hidden = false;
        place(head, hw + j * cw, top, cw, hh);
        head.textContent = `${j}${t.colLabels.has(j) ? ` ${t.colLabels.get(j)}` : ''}`;
      }
      place(corner, left, top, hw, hh);
      for (; n < pool.length; n += 1) pool[n].hidden = true;
      for (; h < heads.length; h += 1) heads[h].hidden = true;
      for (; v < rowHeads.length; v += 1) rowHeads[v].hidden = true;
    }
    let pending = false;
    box.addEventListener('scroll', () => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => { pending = false; render(); });
    }, { passive: true });
    return {
      cell() {},
      all() {},
      marks() {
        if (marks.table === t.name) keepInView(box, hw + marks.j * cw, hh + marks.i * rh, cw, rh, hw, hh);
        render();
      },
    };
  }

  // Scrolls a table's own box (never the page) so that a cell is in sight.
  function keepInView(box, left, top, w, h, stickLeft = 0, stickTop = 0) {
    if (box.scrollWidth <= box.clientWidth && box.scrollHeight <= box.clientHeight) return;
    if (left - stickLeft < box.scrollLeft || left + w > box.scrollLeft + box.clientWidth)
      box.scrollLeft = Math.max(0, left - box.clientWidth / 2);
    if (top - stickTop < box.scrollTop || top + h > box.scrollTop + box.clientHeight)
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
  }

  // ---- Drawing ------------------------------------------------------------------
  let applied = 0;
  function apply(move, forward) {
    if (move.kind === 'other') return;
    const m = models.get(move.table), draw = renderers.get(move.table);
    if (move.kind === 'fill') {
      m.fill = forward ? move.value : move.prev;
      if (draw) draw.all();
      return;
    }
    const index = indexOf(m.t, move.i, move.j);
    if (move.kind === 'cell') {
      const before = m.writes.get(index) || 0;
      m.writes.set(index, before + (forward ? 1 : -1));
      if (forward ? before === 0 : before === 1) m.written += forward ? 1 : -1;
      m.values.set(index, forward ? move.value : move.prevWritten);
    } else {
      hitsSoFar += forward ? 1 : -1;
      m.hits.set(index, (m.hits.get(index) || 0) + (forward ? 1 : -1));
    }
    if (draw) draw.cell(move.i, move.j);
  }

  function show(k) {
    k = Math.max(0, Math.min(moves.length, k));
    while (applied < k) apply(moves[applied++], true);
    while (applied > k) apply(moves[--applied], false);
    const move = k > 0 ? moves[k - 1] : null;
    const previous = marks.table;
    marks.end = k === moves.length && moves.length > 0;
    if (move && (move.kind === 'cell' || move.kind === 'hit')) {
      const t = tables.get(move.table);
      marks.table = move.table;
      marks.i = move.i;
      marks.j = move.j;
      marks.reads = new Set(move.reads.map(([r, c]) => indexOf(t, r, c)));
    } else {
      marks.table = null;
      marks.reads = new Set();
    }
    for (const [name, draw] of renderers) if (name === marks.table || name === previous || renderers.size === 1) draw.marks();
    let written = 0;
    for (const m of models.values()) written += m.written;
    let words = `${written} of ${cellCount} cells written`;
    if (memoized) words += `, ${hitsSoFar} memo hit${hitsSoFar === 1 ? '' : 's'}`;
    if (marks.end && showUnneeded && cellCount > written) words += `; ${cellCount - written} never needed (shaded)`;
    summary.textContent = cellCount ? `${words}.` : 'This run made no table.';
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
