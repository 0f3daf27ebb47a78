// views/calltree: the call tree of a plain recursion, as the traced program
// entered and left its calls ("call <fn> <depth> <args>", "return <fn> <depth>
// <value>"). One step per call and per return. A call whose arguments an
// earlier call of the same function already had is a repeated sub-problem,
// marked data-repeat: the work memoization would have saved.
//
// The tree's nodes are made as the steps reach them and hidden again when the
// learner steps back, so that a step costs the same however large the run.
// Beyond MOST_NODES calls the tree stops growing (a run that large is no tree
// to read); the steps go on in words.
import { element } from '../dom.js';

const MOST_NODES = 4000;
// Lists nest no deeper than this: a call below it is listed beside its caller
// (its depth still in data-depth and in the step's words), since a browser
// cannot lay out lists nested thousands deep.
const MOST_LEVELS = 200;

// "3,2" as the program's call reads: reclcs(3, 2).
const callText = (fn, args) => `${fn}(${args.split(',').join(', ')})`;

export function createView(container, round, context = {}) {
  const calls = [];   // { fn, args, depth, parent, repeat, value, returnStep }
  const moves = [];   // { kind: 'call' | 'return', call }
  const steps = [];
  const seen = new Set();
  const open = [];
  let repeats = 0;
  for (const event of round.events) {
    const f = event.fields;
    if (event.name === 'call') {
      const args = f[2] === undefined || f[2] === '%' ? '' : f[2];
      const key = `${f[0]} ${args}`;
      const call = { fn: f[0], args, depth: Number(f[1]), parent: open.length ? open[open.length - 1] : -1,
        repeat: seen.has(key), value: null, node: null };
      seen.add(key);
      if (call.repeat) repeats += 1;
      calls.push(call);
      open.push(calls.length - 1);
      moves.push({ kind: 'call', call: calls.length - 1 });
      steps.push({
        text: `${callText(call.fn, args)} is called, depth ${call.depth}` +
          (call.repeat ? ': a repeated sub-problem, computed before.' : '.'),
        loc: `${event.file}:${event.line}`,
        event,
      });
    } else if (event.name === 'return' && open.length) {
      const index = open.pop();
      const call = calls[index];
      call.value = f[2] === undefined ? '' : f[2];
      moves.push({ kind: 'return', call: index });
      steps.push({ text: `${callText(call.fn, call.args)} returns ${call.value}.`, loc: `${event.file}:${event.line}`, event });
    }
  }

  const root = element('div', { class: 'calltree-view' });
  const summary = element('p', { class: 'calltree-summary' });
  const box = element('div', { class: 'calltree-box', tabindex: '0', role: 'region', 'aria-label': 'Call tree' });
  const top = element('ul', { class: 'calltree' });
  box.append(top);
  root.append(summary, box);
  container.append(root);

  // The node of call n, made when first needed (its parent's node exists by then).
  function nodeOf(n) {
    const call = calls[n];
    if (call.node || n >= MOST_NODES) return call.node;
    const li = element('li');
    const label = element('span', { class: 'call', 'data-call': call.args, 'data-depth': String(call.depth), 'data-index': String(n) });
    if (call.repeat) label.setAttribute('data-repeat', '');
    label.append(element('span', { class: 'call-name' }, callText(call.fn, call.args)), element('span', { class: 'call-value' }));
    li.append(label);
    call.node = li;
    call.label = label;
    const parent = call.parent >= 0 ? calls[call.parent] : null;
    call.level = parent && parent.node ? Math.min(parent.level + 1, MOST_LEVELS) : 0;
    if (parent && parent.node && parent.level === MOST_LEVELS) {
      parent.node.parentNode.append(li);
    } else if (parent && parent.node) {
      if (!parent.children) parent.node.append(parent.children = element('ul'));
      parent.children.append(li);
    } else {
      top.append(li);
    }
    return li;
  }

  let applied = 0, current = null, shownCalls = 0;
  function apply(move, forward) {
    const call = calls[move.call];
    if (move.kind === 'call') {
      shownCalls += forward ? 1 : -1;
      const node = forward ? nodeOf(move.call) : call.node;
      if (node) node.hidden = !forward;
    } else if (call.label) {
      call.label.lastChild.textContent = forward ? ` → ${call.value}` : '';
      call.label.classList.toggle('returned', forward);
    }
  }

  function show(k) {
    k = Math.max(0, Math.min(moves.length, k));
    while (applied < k) apply(moves[applied++], true);
    while (applied > k) apply(moves[--applied], false);
    if (current) current.classList.remove('current');
    current = k > 0 ? calls[moves[k - 1].call].label || null : null;
    if (current) {
      current.classList.add('current');
      const top = current.offsetTop;  // the box is positioned: offsets are within it
      if (top < box.scrollTop || top > box.scrollTop + box.clientHeight - current.offsetHeight)
        box.scrollTop = Math.max(0, top - box.clientHeight / 2);
    }
    let words = `${shownCalls} of ${calls.length} calls made so far; ${repeats} of all ${calls.length} repeat a sub-problem computed before (marked)`;
    if (calls.length > MOST_NODES) words += `; the tree draws the first ${MOST_NODES}`;
    if (context.total > context.sent) words += `; the run went on beyond what it reported`;
    summary.textContent = `${words}.`;
  }

  show(0);
  return { steps, show };
}
