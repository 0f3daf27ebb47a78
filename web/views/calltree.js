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
// steps back, so that a step costs the same however large the run.
import '../vendor/d3-hierarchy/d3-hierarchy.min.js';
import { element, svgElement } from '../dom.js';

const d3 = globalThis.d3;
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
  const tree = drawn ? drawTree(box, calls) : null;
  box.append(list);
  container.append(root);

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
    current = n < 0 ? [] : [calls[n].label, tree && tree.nodeOf(n)].filter(Boolean);
    for (const node of current) node.classList.add('current');
    if (tree && n >= 0) {
      tree.reveal(n);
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

  show(0);
  return { steps, show };
}

// The SVG drawing of the calls: the layout of all of them at once, each node
// made when its call is first shown.
function drawTree(box, calls) {
  const tops = calls.map((call, n) => n).filter((n) => calls[n].parent < 0);
  const data = { index: -1, children: tops.map(function nest(n) { return { index: n, children: calls[n].children.map(nest) }; }) };
  let widest = 0;
  for (const call of calls) widest = Math.max(widest, callText(call.fn, call.args).length, String(call.value).length + 2);
  const boxWidth = Math.ceil(widest * CHAR) + 14;
  const hierarchy = d3.hierarchy(data);
  d3.tree().nodeSize([boxWidth + 10, LEVEL]).separation((a, b) => (a.parent === b.parent ? 1 : 1.25))(hierarchy);
  const place = new Array(calls.length);
  let left = Infinity, right = -Infinity, bottom = 0;
  hierarchy.each((node) => {
    if (node.data.index < 0) return;
    place[node.data.index] = node;
    left = Math.min(left, node.x);
    right = Math.max(right, node.x);
    bottom = Math.max(bottom, node.y);
  });
  const pad = 6;
  const width = right - left + boxWidth + 2 * pad;
  const height = bottom - LEVEL + BOX_HEIGHT + 2 * pad;
  const x = (n) => place[n].x - left + pad + boxWidth / 2;
  const y = (n) => place[n].y - LEVEL + pad;  // the invisible root stands one level above
  const svg = svgElement('svg', {
    class: 'calltree-svg', width, height, viewBox: `0 0 ${width} ${height}`, 'aria-hidden': 'true', 'data-calls': calls.length,
  });
  const edges = svgElement('g', { class: 'tree-edges' });
  const nodes = svgElement('g', { class: 'tree-nodes' });
  svg.append(edges, nodes);
  box.append(svg);

  const made = new Array(calls.length);
  function nodeOf(n) {
    if (made[n]) return made[n].group;
    const call = calls[n];
    const group = svgElement('g', { class: 'tree-node', transform: `translate(${x(n)},${y(n)})`, 'data-call': call.args, 'data-index': String(n) });
    if (call.repeat) group.setAttribute('data-repeat', '');
    if (call.hit) group.setAttribute('data-hit', '');
    group.append(
      svgElement('rect', { x: -boxWidth / 2, y: 0, width: boxWidth, height: BOX_HEIGHT, rx: 5 }),
      svgElement('text', { class: 'tree-call', x: 0, y: 13 }, callText(call.fn, call.args)),
      svgElement('text', { class: 'tree-value', x: 0, y: 28 }, ''));
    nodes.append(group);
    let edge = null;
    if (call.parent >= 0) {
      const [px, py, cx, cy] = [x(call.parent), y(call.parent) + BOX_HEIGHT, x(n), y(n)];
      const mid = (py + cy) / 2;
      edge = svgElement('path', { d: `M${px},${py}C${px},${mid} ${cx},${mid} ${cx},${cy}`, 'data-to': n });
      edges.append(edge);
    }
    made[n] = { group, edge, value: group.lastChild };
    return group;
  }

  return {
    nodeOf: (n) => (made[n] ? made[n].group : null),
    showCall(n, shown) {
      if (shown) nodeOf(n);
      if (!made[n]) return;
      made[n].group.style.display = shown ? '' : 'none';
      if (made[n].edge) made[n].edge.style.display = shown ? '' : 'none';
    },
    showReturn(n, shown) {
      if (!made[n]) return;
      made[n].value.textContent = shown ? `→ ${calls[n].value}` : '';
      made[n].group.classList.toggle('returned', shown);
    },
    // Scrolls the box (never the page) so that call n stands inside it.
    reveal(n) {
      const cx = x(n), cy = y(n);
      if (cx - boxWidth / 2 < box.scrollLeft || cx + boxWidth / 2 > box.scrollLeft + box.clientWidth)
        box.scrollLeft = Math.max(0, cx - box.clientWidth / 2);
      if (cy < box.scrollTop || cy + BOX_HEIGHT > box.scrollTop + box.clientHeight)
        box.scrollTop = Math.max(0, cy - box.clientHeight / 2);
    },
  };
}
