// views/calltree: the call tree of a recursion, as the traced program entered
// and left its calls ("call <fn> <depth> <args>", "return <fn> <depth>
// <value>"). One step per call and per return. A call whose arguments an
// earlier call of the same function already had is a repeated sub-problem,
// marked data-repeat: the work memoization would have saved. In a memoized
// round, a call answered from the memo (a "hit" while it was open) is marked
// data-hit: a leaf where plain recursion would have grown a branch.
//
// Up to MOST_NODES calls the tree is drawn as a tree: SVG, laid out once for
// the whole run by the bundled d3-hierarchy (a tidy tree, each call below its
// caller, siblings in call order), each call a box with its arguments and,
// once it returned, its result. The indented list of the same calls stays
// beside it for screen readers (the drawing is hidden from them), and is the
// view itself for a larger run, where it stops growing at MOST_NODES (a run
// that large is no tree to read); the steps go on in words.
//
// Nodes are made as the steps reach them and hidden again when the learner
// steps back, so that a step costs the same however large the run; the
// drawing makes only the nodes in and near the part of the box in view.
import { element, svgElement } from '../dom.js';
import { loadLibraries, missingNotice } from './libraries.js';

// Without its library the tree is not drawn: the list is the view, under a notice.
const libraries = await loadLibraries(['d3-hierarchy']);
const d3 = libraries.d3;
const MOST_NODES = 4000;
const CHAR = 7.3;     // px per character of the tree's 12 px monospace labels
const LEVEL = 52;     // px from a call to the calls it makes
const BOX_HEIGHT = 34;
// Lists nest no deeper than this: a call below it is listed beside its caller
// (its depth still in data-depth and in the step's words), since a browser
// cannot lay out lists nested thousands deep.
const MOST_LEVELS = 200;

// "3,2" as the program's call reads: reclcs(3, 2).
const callText = (fn, args) => `${fn}(${args.split(',').join(', ')})`;

export function createView(container, round, context = {}) {
  const calls = [];   // { fn, args, depth, parent, repeat, hit, value }
  const moves = [];   // { kind: 'call' | 'return', call }
  const steps = [];
  const seen = new Set();
  const open = [];
  let repeats = 0, hits = 0;
  for (const event of round.events) {
    const f = event.fields;
    if (event.name === 'call') {
      const args = f[2] === undefined || f[2] === '%' ? '' : f[2];
      const key = `${f[0]} ${args}`;
      const call = { fn: f[0], args, depth: Number(f[1]), parent: open.length ? open[open.length - 1] : -1,
        repeat: seen.has(key), hit: false, value: null, node: null, children: [] };
      seen.add(key);
      if (call.repeat) repeats += 1;
      if (call.parent >= 0) calls[call.parent].children.push(calls.length);
      calls.push(call);
      open.push(calls.length - 1);
      moves.push({ kind: 'call', call: calls.length - 1 });
      steps.push({
        text: `${callText(call.fn, args)} is called, depth ${call.depth}` +
          (call.repeat ? ': a repeated sub-problem, computed before.' : '.'),
        loc: `${event.file}:${event.line}`, event,
      });
    } else if (event.name === 'hit' && open.length && !calls[open[open.length - 1]].hit) {
      calls[open[open.length - 1]].hit = true;
      hits += 1;
    } else if (event.name === 'return' && open.length) {
      const index = open.pop();
      const call = calls[index];
      call.value = f[2] === undefined ? '' : f[2];
      moves.push({ kind: 'return', call: index });
      steps.push({
        text: `${callText(call.fn, call.args)} returns ${call.value}${call.hit ? ', read from the memo: a hit, no calls below it' : ''}.`,
        loc: `${event.file}:${event.line}`, event,
      });
    }
  }

  const drawn = calls.length > 0 && calls.length <= MOST_NODES && Boolean(d3 && d3.tree);
  const root = element('div', { class: 'calltree-view' });
  const summary = element('p', { class: 'calltree-summary' });
  const box = element('div', { class: 'calltree-box', tabindex: '0', role: 'region', 'aria-label': 'Call tree' });
  // The list: what a screen reader reads, and the view itself beyond the tree's cap.
  const list = element('ul', { class: drawn ? 'calltree visually-hidden' : 'calltree' });
  root.append(summary, box);
  if (libraries.missing.length && calls.length > 0 && calls.length <= MOST_NODES)
    root.insertBefore(missingNotice('call tree', libraries.missing), box);
  const tree = drawn ? drawTree(box, calls) : null;
  box.append(list);
  container.append(root);
  if (tree) tree.measure();

  // The list entry of call n, made when first needed (its parent's exists by then).
  function itemOf(n) {
    const call = calls[n];
    if (call.item || n >= MOST_NODES) return call.item;
    const li = element('li');
    const label = element('span', { class: 'call', 'data-call': call.args, 'data-depth': String(call.depth), 'data-index': String(n) });
    if (call.repeat) label.setAttribute('data-repeat', '');
    if (call.hit) label.setAttribute('data-hit', '');
    label.append(element('span', { class: 'call-name' }, callText(call.fn, call.args)), element('span', { class: 'call-value' }));
    li.append(label);
    call.item = li;
    call.label = label;
    const parent = call.parent >= 0 ? calls[call.parent] : null;
    call.level = parent && parent.item ? Math.min(parent.level + 1, MOST_LEVELS) : 0;
    if (parent && parent.item && parent.level === MOST_LEVELS) {
      parent.item.parentNode.append(li);
    } else if (parent && parent.item) {
      if (!parent.sublist) parent.item.append(parent.sublist = element('ul'));
      parent.sublist.append(li);
    } else {
      list.append(li);
    }
    return li;
  }

  let applied = 0, current = [], shownCalls = 0;
  function apply(move, forward) {
    const call = calls[move.call];
    if (move.kind === 'call') {
      shownCalls += forward ? 1 : -1;
      const item = forward ? itemOf(move.call) : call.item;
      if (item) item.hidden = !forward;
      if (tree) tree.showCall(move.call, forward);
    } else {
      if (call.label) {
        call.label.lastChild.textContent = forward ? ` → ${call.value}` : '';
        call.label.classList.toggle('returned', forward);
      }
      if (tree) tree.showReturn(move.call, forward);
    }
  }

  function show(k) {
    k = Math.max(0, Math.min(moves.length, k));
    while (applied < k) apply(moves[applied++], true);
    while (applied > k) apply(moves[--applied], false);
    for (const node of current) node.classList.remove('current');
    const n = k > 0 ? moves[k - 1].call : -1;
    // The current call is lit in the drawing and in the list both.
    current = n < 0 || !calls[n].label ? [] : [calls[n].label];
    for (const node of current) node.classList.add('current');
    if (tree) {
      tree.current(n);
    } else if (current.length) {
      const top = current[0].offsetTop;  // the box is positioned: offsets are within it
      if (top < box.scrollTop || top > box.scrollTop + box.clientHeight - current[0].offsetHeight)
        box.scrollTop = Math.max(0, top - box.clientHeight / 2);
    }
    let words = `${shownCalls} of ${calls.length} calls made so far; `;
    words += hits ? `${hits} of all ${calls.length} are answered from the memo (hits, leaves of the tree)`
      : `${repeats} of all ${calls.length} repeat a sub-problem computed before (marked)`;
    if (calls.length > MOST_NODES) words += `; the list shows the first ${MOST_NODES}`;
    if (context.total > context.sent) words += `; the run went on beyond what it reported`;
    summary.textContent = `${words}.`;
  }

  // Under a drawn tree the list is made whole at once, each entry hidden until
  // its call is made, so that a jump across the run redraws no more than the
  // tree's part in view and toggles the list's entries.
  if (tree) for (let n = 0; n < calls.length; n += 1) itemOf(n).hidden = true;
  show(0);
  return { steps, show };
}

// The SVG drawing of the calls: the layout of all of them at once; a node
// (and the edge from its caller) is made only while its call is shown and
// stands within a box's width and height of the part of the box in view, so
// that a tree of thousands of calls costs what its visible part costs.
function drawTree(box, calls) {
  const tops = calls.map((call, n) => n).filter((n) => calls[n].parent < 0);
  const data = { index: -1, children: tops.map(function nest(n) { return { index: n, children: calls[n].children.map(nest) }; }) };
  let widest = 0;
  for (const call of calls) widest = Math.max(widest, callText(call.fn, call.args).length, String(call.value).length + 2);
  const boxWidth = Math.ceil(widest * CHAR) + 14;
  const hierarchy = d3.hierarchy(data);
  d3.tree().nodeSize([boxWidth + 10, LEVEL]).separation((a, b) => (a.parent === b.parent ? 1 : 1.25))(hierarchy);
  const xs = new Float64Array(calls.length), ys = new Float64Array(calls.length);
  let left = Infinity, right = -Infinity, bottom = 0;
  hierarchy.each((node) => {
    if (node.data.index < 0) return;
    xs[node.data.index] = node.x;
    ys[node.data.index] = node.y;
    left = Math.min(left, node.x);
    right = Math.max(right, node.x);
    bottom = Math.max(bottom, node.y);
  });
  const pad = 6;
  for (let n = 0; n < calls.length; n += 1) {
    xs[n] = xs[n] - left + pad + boxWidth / 2;  // the middle of the node's box
    ys[n] = ys[n] - LEVEL + pad;                // its top; the unseen root stands one level above
  }
  const width = right - left + boxWidth + 2 * pad;
  const height = bottom - LEVEL + BOX_HEIGHT + 2 * pad;
  const svg = svgElement('svg', {
    class: 'calltree-svg', width, height, viewBox: `0 0 ${width} ${height}`, 'aria-hidden': 'true', 'data-calls': calls.length,
  });
  const edges = svgElement('g', { class: 'tree-edges' });
  const nodes = svgElement('g', { class: 'tree-nodes' });
  svg.append(edges, nodes);
  box.append(svg);

  const shown = new Uint8Array(calls.length), returned = new Uint8Array(calls.length);
  const made = new Map();      // call -> its node
  const madeEdges = new Map(); // call -> the edge from its caller
  let current = -1;
  let view = { x0: 0, x1: 0, y0: 0, y1: 0 };

  function measure() {
    const w = box.clientWidth || 1200, h = box.clientHeight || 800;
    view = { x0: box.scrollLeft - w, x1: box.scrollLeft + 2 * w, y0: box.scrollTop - h, y1: box.scrollTop + 2 * h };
  }
  const nodeInView = (n) => xs[n] + boxWidth / 2 >= view.x0 && xs[n] - boxWidth / 2 <= view.x1 &&
    ys[n] + BOX_HEIGHT >= view.y0 && ys[n] <= view.y1;
  const edgeInView = (n) => {
    const p = calls[n].parent;
    return Math.max(xs[p], xs[n]) >= view.x0 && Math.min(xs[p], xs[n]) <= view.x1 && ys[n] >= view.y0 && ys[p] <= view.y1;
  };

  function makeNode(n) {
    const call = calls[n];
    const group = svgElement('g', {
      class: 'tree-node', transform: `translate(${xs[n]},${ys[n]})`, 'data-call': call.args, 'data-node': n, 'data-parent': call.parent,
    });
    if (call.repeat) group.setAttribute('data-repeat', '');
    if (call.hit) group.setAttribute('data-hit', '');
    const value = svgElement('tspan', { class: 'tree-value', x: 0, dy: 15 }, returned[n] ? `→ ${call.value}` : '');
    const label = svgElement('text', { x: 0, y: 13 });
    label.append(callText(call.fn, call.args), value);
    group.append(svgElement('rect', { x: -boxWidth / 2, y: 0, width: boxWidth, height: BOX_HEIGHT, rx: 5 }), label);
    if (returned[n]) group.classList.add('returned');
    if (n === current) group.classList.add('current');
    nodes.append(group);
    made.set(n, { group, value });
  }
  function makeEdge(n) {
    const p = calls[n].parent;
    const [px, py, cx, cy] = [xs[p], ys[p] + BOX_HEIGHT, xs[n], ys[n]];
    const mid = (py + cy) / 2;
    const edge = svgElement('path', { d: `M${px},${py}C${px},${mid} ${cx},${mid} ${cx},${cy}` });
    edges.append(edge);
    madeEdges.set(n, edge);
  }
  // Makes what is shown and in view, and drops what is not.
  function render() {
    measure();
    for (const [n, node] of made) if (!shown[n] || !nodeInView(n)) { node.group.remove(); made.delete(n); }
    for (const [n, edge] of madeEdges) if (!shown[n] || !edgeInView(n)) { edge.remove(); madeEdges.delete(n); }
    for (let n = 0; n < calls.length; n += 1) {
      if (!shown[n]) continue;
      if (!made.has(n) && nodeInView(n)) makeNode(n);
      if (calls[n].parent >= 0 && !madeEdges.has(n) && edgeInView(n)) makeEdge(n);
    }
  }
  let pending = false;
  box.addEventListener('scroll', () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => { pending = false; render(); });
  }, { passive: true });

  return {
    nodeOf: (n) => (made.has(n) ? made.get(n).group : null),
    showCall(n, on) {
      shown[n] = on ? 1 : 0;
      if (!on) {
        if (made.has(n)) { made.get(n).group.remove(); made.delete(n); }
        if (madeEdges.has(n)) { madeEdges.get(n).remove(); madeEdges.delete(n); }
      } else {
        if (nodeInView(n)) makeNode(n);
        if (calls[n].parent >= 0 && edgeInView(n)) makeEdge(n);
      }
    },
    showReturn(n, on) {
      returned[n] = on ? 1 : 0;
      if (!made.has(n)) return;
      made.get(n).value.textContent = on ? `→ ${calls[n].value}` : '';
      made.get(n).group.classList.toggle('returned', on);
    },
    // Marks call n as the current one (-1: none), scrolls the box (never the
    // page) so that it stands inside it, and draws what came into view.
    current(n) {
      if (made.has(current)) made.get(current).group.classList.remove('current');
      current = n;
      if (n < 0) return;
      const w = box.clientWidth, h = box.clientHeight;
      let scrolled = false;
      if (xs[n] - boxWidth / 2 < box.scrollLeft || xs[n] + boxWidth / 2 > box.scrollLeft + w) {
        box.scrollLeft = Math.max(0, xs[n] - w / 2);
        scrolled = true;
      }
      if (ys[n] < box.scrollTop || ys[n] + BOX_HEIGHT > box.scrollTop + h) {
        box.scrollTop = Math.max(0, ys[n] - h / 2);
        scrolled = true;
      }
      if (scrolled || !made.has(n)) render();
      if (made.has(n)) made.get(n).group.classList.add('current');
    },
    measure,
  };
}
