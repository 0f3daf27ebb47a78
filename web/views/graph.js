// graph: the view of the graph walks (breadth_walk, depth_walk, hop_distance),
// of the adjacency matrix (matrix_links) and of the island grid (island_tally),
// drawn only from what the traced program reported.
//
// The graph is laid out once, for all its edges, by the bundled force-directed
// layout (d3-force, run to rest synchronously: no timer, the same picture on
// every run) and drawn as SVG by this module. Each vertex carries data-vertex,
// data-state (unseen, queued: in the queue or on the stack and not yet printed,
// visited: printed by the walk) and data-distance once it has one; the walk's
// components are coloured.
//
// Stepping is incremental: every step is applied or undone by itself, so show(k)
// costs the steps between the shown one and k, and only the vertices, edges and
// cells those steps touched are redrawn.
import { text } from '../trace_events.js';
import { element, svgElement, ensureStylesheet } from '../dom.js';
import { loadLibraries, missingNotice } from './libraries.js';

// The layout's libraries; a site without them draws no graph (the island grid needs none).
const libraries = await loadLibraries(['d3-dispatch', 'd3-quadtree', 'd3-timer', 'd3-force']);
const d3 = libraries.d3;
const COLOURS = 6;           // component colours in graph.css, reused in turn
const LAYOUT_LIMIT = 400;    // above this many vertices they sit on a grid, unlaid
const EDGE_LIMIT = 4000;     // above this many distinct edges none is drawn
const DRAW_LIMIT = 40000;    // above this many vertices only those the trace names are drawn
const SHOWN = 40;            // entries of the queue and the order shown in full

// The views' stylesheet, linked once (a file of the site: the page's policy
// allows no <style> element).

const int = (field) => Number(field);
const loc = (event) => `${event.file}:${event.line}`;

// The events that are steps: all but the run's first and last lines.
function stepEvents(round) {
  return round.events.filter((event) => event.name !== 'trace' && event.name !== 'end');
}

export function createView(container, round, context) {
  ensureStylesheet(new URL('./graph.css', import.meta.url).href);
  const events = stepEvents(round);
  if (context.program === 'island_tally') return createGridView(container, events, context);
  if (libraries.missing.length) {
    // The steps in words and their source lines still go on; only the drawing is missing.
    container.append(missingNotice('graph view', libraries.missing));
    return { steps: events.map((event) => ({ text: describeGraphStep(event, context.program), loc: loc(event) })), show() {} };
  }
  return createGraphView(container, events, context);
}

// ---- Graphs ------------------------------------------------------------------

// Positions for V vertices and the distinct edges, in layout units.
function layout(V, pairs) {
  const nodes = Array.from({ length: V }, (_, index) => ({ index }));
  if (V > LAYOUT_LIMIT || !d3 || !d3.forceSimulation) {
    const side = Math.ceil(Math.sqrt(V));
    nodes.forEach((node, v) => { node.x = (v % side) * 40; node.y = Math.floor(v / side) * 40; });
    return nodes;
  }
  const links = pairs.filter(([u, v]) => u !== v).map(([source, target]) => ({ source, target }));
  const simulation = d3.forceSimulation(nodes)
    .force('link', d3.forceLink(links).distance(50).strength(0.7))
    .force('charge', d3.forceManyBody().strength(-160))
    .force('x', d3.forceX(0).strength(0.06))
    .force('y', d3.forceY(0).strength(0.06))
    .force('collide', d3.forceCollide(18))
    .stop();
  const ticks = Math.ceil(Math.log(simulation.alphaMin()) / Math.log(1 - simulation.alphaDecay()));
  simulation.tick(ticks);
  return nodes;
}

function createGraphView(container, events, context) {
  const program = context.program;
  const stack = program === 'depth_walk';

  // The graph as the run reported it: its vertex count and every edge added.
  let V = 0;
  const pairs = new Map();       // "u v" (u <= v) -> index in `edges`
  const edges = [];
  const edgeOfStep = new Int32Array(events.length).fill(-1);
  let matrix = null;             // matrix_links: the table and its size
  const noteVertex = (v) => { if (Number.isInteger(v) && v >= 0 && v + 1 > V) V = v + 1; };
  events.forEach((event, k) => {
    const f = event.fields;
    let u = -1, v = -1;
    if (event.name === 'graph') V = Math.max(V, int(f[0]));
    else if (event.name === 'table' && !matrix) {
      matrix = { name: f[0], rows: int(f[1]), cols: int(f[2]) };
      V = Math.max(V, matrix.rows, matrix.cols);
    } else if (event.name === 'edge') [u, v] = [int(f[0]), int(f[1])];
    else if (event.name === 'cell' && matrix && f[0] === matrix.name && int(f[3]) !== 0) [u, v] = [int(f[1]), int(f[2])];
    else if (['push', 'pop', 'visit', 'distance'].includes(event.name)) noteVertex(int(f[0]));
    else if (event.name === 'component') noteVertex(int(f[1]));
    if (u >= 0 && v >= 0) {
      noteVertex(u); noteVertex(v);
      const key = u <= v ? `${u} ${v}` : `${v} ${u}`;
      if (!pairs.has(key)) { pairs.set(key, edges.length); edges.push(u <= v ? [u, v] : [v, u]); }
      edgeOfStep[k] = pairs.get(key);
    }
  });
  const hasVisits = events.some((event) => event.name === 'visit');

  // Vertices are kept by index: the vertex itself, or, for a graph of more
  // than DRAW_LIMIT vertices (its walk cut at the trace's bound), the place of
  // the vertex among those the trace names, the only ones drawn.
  let ids = null, dense = null;
  if (V > DRAW_LIMIT) {
    const named = new Set();
    for (const [u, v] of edges) named.add(u).add(v);
    for (const event of events) {
      const f = event.fields;
      if (['push', 'pop', 'visit', 'distance'].includes(event.name)) named.add(int(f[0]));
      else if (event.name === 'component') named.add(int(f[1]));
      else if (event.name === 'neighbour') named.add(int(f[0])).add(int(f[1]));
    }
    ids = [...named].filter((v) => Number.isInteger(v) && v >= 0 && v < V).sort((a, b) => a - b);
    dense = new Map(ids.map((v, i) => [v, i]));
  }
  const n = ids ? ids.length : V;
  const at = ids ? (v) => dense.get(v) ?? -1 : (v) => (Number.isInteger(v) && v >= 0 && v < V ? v : -1);
  const idOf = ids ? (i) => ids[i] : (i) => i;

  // ---- The drawing
  const root = element('div', { class: 'graph-view' });
  const figure = element('div', { class: 'graph-figure' });
  root.append(figure);
  const nodes = layout(n, edges.map(([u, v]) => [at(u), at(v)]));
  const xs = nodes.map((node) => node.x), ys = nodes.map((node) => node.y);
  const pad = 24;
  const minX = Math.min(0, ...xs) - pad, minY = Math.min(0, ...ys) - pad;
  const width = Math.max(...xs, 0) - minX + pad, height = Math.max(...ys, 0) - minY + pad;
  const svg = svgElement('svg', {
    class: 'graph-drawing', viewBox: `${minX.toFixed(1)} ${minY.toFixed(1)} ${width.toFixed(1)} ${height.toFixed(1)}`,
    role: 'img', 'aria-label': `The graph: ${V} vertices${ids ? ` (${n} named by the trace drawn)` : ''}, ${edges.length} distinct edges`,
  });
  const edgeLayer = svgElement('g', { class: 'edges' });
  const vertexLayer = svgElement('g', { class: 'vertices' });
  svg.append(edgeLayer, vertexLayer);
  figure.append(svg);
  const edgeNodes = edges.map(([realU, realV]) => {
    const [u, v] = [at(realU), at(realV)];
    let line;
    if (edges.length > EDGE_LIMIT) line = null;
    else if (u === v) {
      const { x, y } = nodes[u];
      // A self-loop: an arc over the vertex, from its upper left to its upper right.
      const d = `M ${(x - 5).toFixed(1)} ${(y - 10).toFixed(1)} a 7 7 0 1 1 10 0`;
      line = svgElement('path', { d, class: 'edge loop', 'data-edge': `${realU}-${realV}` });
    } else {
      line = svgElement('line', {
        x1: nodes[u].x.toFixed(1), y1: nodes[u].y.toFixed(1), x2: nodes[v].x.toFixed(1), y2: nodes[v].y.toFixed(1),
        class: 'edge', 'data-edge': `${realU}-${realV}`,
      });
    }
    if (line) { line.setAttribute('data-added', 'false'); edgeLayer.append(line); }
    return line;
  });
  const vertexNodes = nodes.map(({ x, y }, i) => {
    const v = idOf(i);
    const group = svgElement('g', { class: 'vertex', 'data-vertex': String(v), 'data-state': 'unseen' });
    group.append(svgElement('circle', { cx: x.toFixed(1), cy: y.toFixed(1), r: '11' }));
    const label = svgElement('text', { x: x.toFixed(1), y: y.toFixed(1), class: 'vertex-label', dy: '0.35em' });
    label.textContent = String(v);
    const distance = svgElement('text', { x: (x + 13).toFixed(1), y: (y - 12).toFixed(1), class: 'distance-label' });
    group.append(label, distance);
    vertexLayer.append(group);
    return { group, distance };
  });

  // The matrix beside the drawing (matrix_links).
  let cellNodes = null;
  if (matrix) {
    const table = element('table', { class: 'matrix' });
    table.append(element('caption', {}, `${matrix.name}, the adjacency matrix`));
    const head = element('tr');
    head.append(element('th', { scope: 'col' }));
    for (let j = 0; j < matrix.cols; ++j) head.append(element('th', { scope: 'col' }, String(j)));
    table.append(head);
    cellNodes = [];
    for (let i = 0; i < matrix.rows; ++i) {
      const row = element('tr');
      row.append(element('th', { scope: 'row' }, String(i)));
      for (let j = 0; j < matrix.cols; ++j) {
        const cell = element('td', { 'data-row': String(i), 'data-col': String(j) });
        row.append(cell);
        cellNodes.push(cell);
      }
      table.append(row);
    }
    const box = element('div', { class: 'matrix-box' });
    box.append(table);
    root.append(box);
  }

  const facts = element('dl', { class: 'walk-facts' });
  const frontierText = element('dd', { class: 'frontier' });
  const orderText = element('dd', { class: 'visit-order' });
  const countText = element('dd', { class: 'count' });
  if (!matrix) facts.append(element('dt', {}, stack ? 'Stack (top last)' : 'Queue (front first)'), frontierText);
  facts.append(element('dt', {}, matrix ? 'Printed neighbours' : hasVisits ? 'Visit order' : 'Left the queue'), orderText);
  if (!matrix) facts.append(element('dt', {}, 'Components'), countText);
  root.append(facts);
  container.append(root);

  // ---- The state and its steps
  const frontierCount = new Int32Array(n);    // times a vertex is in the queue or on the stack
  const visited = new Uint8Array(n);          // printed (or, without visit events, taken from the queue)
  const distance = new Float64Array(n).fill(NaN);
  const component = new Int32Array(n).fill(-1);
  const edgeAdded = new Int32Array(edges.length);
  const cellValue = matrix ? new Array(matrix.rows * matrix.cols).fill(null) : null;
  const frontier = [];                        // queue from `head`, or stack
  let head = 0;
  const order = [];
  let currentComponent = -1, components = 0;
  // What a step overwrote, to undo it.
  const undo = new Array(events.length);
  const dirtyVertices = new Set(), dirtyEdges = new Set(), dirtyCells = new Set();
  const inRange = (i) => i >= 0;
  const colour = (v) => {
    if (component[v] < 0 && currentComponent >= 0) { component[v] = currentComponent; return true; }
    return false;
  };

  // How a walk's events move a vertex: breadth_walk queues it on push and
  // takes it out as it prints it (visit); depth_walk puts it on the stack as
  // it prints it and takes it off on pop; hop_distance queues on push and
  // takes out on pop, and, printing no walk, counts a vertex taken out as
  // visited.
  const enters = (name) => name === 'push' || (stack && name === 'visit');
  const leaves = (name) => name === 'pop' || (!stack && name === 'visit');
  const marks = (name) => name === 'visit' || (!hasVisits && name === 'pop');

  function apply(k) {
    const event = events[k], f = event.fields, name = event.name;
    const v = at(int(f[0]));
    if (edgeOfStep[k] >= 0) { edgeAdded[edgeOfStep[k]]++; dirtyEdges.add(edgeOfStep[k]); }
    if (name === 'cell' && cellNodes && f[0] === matrix.name) {
      const index = int(f[1]) * matrix.cols + int(f[2]);
      if (index < 0 || index >= cellValue.length) return;
      undo[k] = cellValue[index];
      cellValue[index] = f[3];
      dirtyCells.add(index);
    } else if (name === 'component') {
      undo[k] = [currentComponent, components];
      currentComponent = int(f[0]) - 1;
      components = Math.max(components, int(f[0]));
    } else if (name === 'count') {
      undo[k] = components;
      components = int(f[0]);
    } else if (name === 'neighbour') {
      const j = at(int(f[1]));
      if (!inRange(j)) return;
      undo[k] = visited[j];
      visited[j] = 1;
      order.push(`${f[0]}→${j}`);
      dirtyVertices.add(j);
    } else if (name === 'distance') {
      if (!inRange(v)) return;
      undo[k] = distance[v];
      distance[v] = int(f[1]);
      dirtyVertices.add(v);
    } else if (['push', 'pop', 'visit'].includes(name)) {
      if (!inRange(v)) return;
      const saved = { at: -1, entered: false, marked: false, coloured: false };
      if (leaves(name)) {
        let place;
        if (stack) place = frontier.lastIndexOf(v);
        else place = frontier[head] === v ? head : frontier.indexOf(v, head);
        if (place >= 0) {
          if (!stack && place === head) head++;
          else frontier.splice(place, 1);
          frontierCount[v]--;
          saved.at = place;
        }
      }
      if (enters(name)) { frontier.push(v); frontierCount[v]++; saved.entered = true; }
      if (marks(name) && !visited[v]) { visited[v] = 1; order.push(idOf(v)); saved.marked = true; }
      if (saved.entered || saved.marked) saved.coloured = colour(v);
      undo[k] = saved;
      dirtyVertices.add(v);
    }
  }

  function revert(k) {
    const event = events[k], f = event.fields, name = event.name;
    const v = at(int(f[0]));
    const saved = undo[k];
    if (edgeOfStep[k] >= 0) { edgeAdded[edgeOfStep[k]]--; dirtyEdges.add(edgeOfStep[k]); }
    if (saved === undefined) return;
    if (name === 'cell') {
      const index = int(f[1]) * matrix.cols + int(f[2]);
      cellValue[index] = saved;
      dirtyCells.add(index);
    } else if (name === 'component') {
      [currentComponent, components] = saved;
    } else if (name === 'count') {
      components = saved;
    } else if (name === 'neighbour') {
      const j = at(int(f[1]));
      visited[j] = saved;
      order.pop();
      dirtyVertices.add(j);
    } else if (name === 'distance') {
      distance[v] = saved;
      dirtyVertices.add(v);
    } else {
      if (saved.coloured) component[v] = -1;
      if (saved.marked) { visited[v] = 0; order.pop(); }
      if (saved.entered) { frontier.pop(); frontierCount[v]--; }
      if (saved.at >= 0) {
        if (!stack && saved.at === head - 1) head--;
        else frontier.splice(saved.at, 0, v);
        frontierCount[v]++;
      }
      dirtyVertices.add(v);
    }
  }

  // The vertex, edge and cell the step k (from 1) is about, marked as current.
  let marked = [];
  function markCurrent(k) {
    for (const node of marked) node.removeAttribute('data-current');
    marked = [];
    if (k === 0) return;
    const event = events[k - 1], f = event.fields;
    const mark = (node) => { if (node) { node.setAttribute('data-current', 'true'); marked.push(node); } };
    if (['push', 'pop', 'visit', 'distance'].includes(event.name)) mark(vertexNodes[at(int(f[0]))]?.group);
    else if (event.name === 'component') mark(vertexNodes[at(int(f[1]))]?.group);
    else if (event.name === 'neighbour') {
      mark(vertexNodes[at(int(f[0]))]?.group); mark(vertexNodes[at(int(f[1]))]?.group);
      if (cellNodes) mark(cellNodes[int(f[0]) * matrix.cols + int(f[1])]);
    } else if (event.name === 'cell' && cellNodes && f[0] === matrix.name) {
      mark(cellNodes[int(f[1]) * matrix.cols + int(f[2])]);
    }
    if (edgeOfStep[k - 1] >= 0) mark(edgeNodes[edgeOfStep[k - 1]]);
  }

  // A list as text: in full up to SHOWN entries, else its two ends. `items`
  // may be cut to its first entries; `length` is the whole list's.
  function listText(items, length) {
    if (length === 0) return '(empty)';
    if (length <= SHOWN) return items.join(' ');
    if (items.length < length) return `${items.slice(0, SHOWN).join(' ')} … (${length} in all)`;
    return `${items.slice(0, SHOWN / 2).join(' ')} … ${items.slice(-SHOWN / 2).join(' ')} (${length} in all)`;
  }

  // What each vertex shows, so that a redraw writes only what changed.
  const drawnState = new Array(n).fill('unseen');
  const drawnDistance = new Float64Array(n).fill(NaN);
  const drawnComponent = new Int32Array(n).fill(-1);
  const setText = (node, value) => { if (node.textContent !== value) node.textContent = value; };

  function redraw(k) {
    for (const v of dirtyVertices) {
      const { group, distance: label } = vertexNodes[v];
      const state = visited[v] ? 'visited' : frontierCount[v] > 0 ? 'queued' : 'unseen';
      if (state !== drawnState[v]) { group.setAttribute('data-state', state); drawnState[v] = state; }
      if (!Object.is(distance[v], drawnDistance[v])) {
        if (Number.isNaN(distance[v])) { group.removeAttribute('data-distance'); label.textContent = ''; }
        else { group.setAttribute('data-distance', String(distance[v])); label.textContent = String(distance[v]); }
        drawnDistance[v] = distance[v];
      }
      if (component[v] !== drawnComponent[v]) {
        group.setAttribute('class', component[v] >= 0 ? `vertex component-${component[v] % COLOURS}` : 'vertex');
        drawnComponent[v] = component[v];
      }
    }
    for (const e of dirtyEdges) if (edgeNodes[e]) edgeNodes[e].setAttribute('data-added', edgeAdded[e] > 0 ? 'true' : 'false');
    for (const index of dirtyCells) {
      const value = cellValue[index];
      setText(cellNodes[index], value === null ? '' : text(value));
    }
    dirtyVertices.clear(); dirtyEdges.clear(); dirtyCells.clear();
    markCurrent(k);
    const waiting = stack ? frontier : frontier.slice(head, head + SHOWN + 1);
    setText(frontierText, listText(ids ? waiting.map(idOf) : waiting, frontier.length - (stack ? 0 : head)));
    setText(orderText, listText(order, order.length));
    setText(countText, String(components));
  }

  const steps = events.map((event) => ({ text: describeGraphStep(event, program), loc: loc(event), event }));
  let shown = 0;
  for (let v = 0; v < n; ++v) dirtyVertices.add(v);
  redraw(0);
  return {
    steps,
    show(k) {
      k = Math.max(0, Math.min(events.length, Math.trunc(k) || 0));
      while (shown < k) apply(shown++);
      while (shown > k) revert(--shown);
      redraw(k);
    },
  };
}

function describeGraphStep(event, program) {
  const f = event.fields;
  const depth = program === 'depth_walk';
  switch (event.name) {
    case 'graph': return `A graph of ${f[0]} vertices and ${f[1]} edges`;
    case 'edge':
      if (program === 'matrix_links') return `Edge ${f[0]}–${f[1]}: adj[${f[0]}][${f[1]}] and adj[${f[1]}][${f[0]}] become 1`;
      return `Edge ${f[0]}–${f[1]} added: ${f[1]} joins the list of ${f[0]}, ${f[0]} the list of ${f[1]}`;
    case 'component': return `Component ${f[0]} starts at vertex ${f[1]}, the lowest vertex not yet reached`;
    case 'push': return `Vertex ${f[0]} is reached and joins the back of the queue`;
    case 'pop':
      if (depth) return `Vertex ${f[0]} comes off the stack: all its neighbours are done`;
      return `Vertex ${f[0]} leaves the front of the queue; its neighbours are looked at`;
    case 'visit':
      if (depth) return `Vertex ${f[0]} is printed and goes on the stack: the walk goes on from it`;
      return `Vertex ${f[0]} leaves the front of the queue and is printed`;
    case 'distance':
      if (f[1] === '0') return `Vertex ${f[0]} is the source: distance 0`;
      return `Vertex ${f[0]} is ${f[1]} ${f[1] === '1' ? 'edge' : 'edges'} from the source`;
    case 'table': return `The table ${f[0]}: ${f[1]} rows, ${f[2]} columns`;
    case 'cell':
      if (f[4] === 'zero') return `${f[0]}[${f[1]}][${f[2]}] = ${text(f[3])}: the matrix starts empty`;
      if (f[4] === 'fixed') return `${f[0]}[${f[1]}][${f[2]}] = ${text(f[3])}: vertices ${f[1]} and ${f[2]} are joined`;
      return `${f[0]}[${f[1]}][${f[2]}] = ${text(f[3] ?? '%')}`;
    case 'neighbour': return `${f[1]} is printed as a neighbour of ${f[0]}, since adj[${f[0]}][${f[1]}] = 1`;
    case 'count': return `The walk found ${f[0]} ${f[0] === '1' ? 'component' : 'components'}`;
    default: return [event.name, ...f].join(' ');
  }
}

// ---- The island grid -----------------------------------------------------------

function createGridView(container, events, context) {
  let grid = null;
  for (const event of events)
    if (event.name === 'table') { grid = { name: event.fields[0], rows: int(event.fields[1]), cols: int(event.fields[2]) }; break; }
  if (!grid) {
    let rows = 0, cols = 0;
    for (const event of events) if (event.name === 'cell') {
      rows = Math.max(rows, int(event.fields[1]) + 1); cols = Math.max(cols, int(event.fields[2]) + 1);
    }
    grid = { name: 'grid', rows, cols };
  }
  const cellIndex = (i, j) => (i >= 0 && i < grid.rows && j >= 0 && j < grid.cols ? i * grid.cols + j : -1);

  const root = element('div', { class: 'graph-view island-view' });
  const table = element('table', { class: 'island-grid' });
  table.append(element('caption', {}, `${grid.name}, ${grid.rows} × ${grid.cols}: land 1, water 0`));
  const cells = [];
  for (let i = 0; i < grid.rows; ++i) {
    const row = element('tr');
    for (let j = 0; j < grid.cols; ++j) {
      const cell = element('td', { 'data-row': String(i), 'data-col': String(j) });
      row.append(cell);
      cells.push(cell);
    }
    table.append(row);
  }
  const box = element('div', { class: 'matrix-box' });
  box.append(table);
  const facts = element('dl', { class: 'walk-facts' });
  const countText = element('dd', { class: 'count' });
  facts.append(element('dt', {}, 'Islands counted'), countText);
  root.append(box, facts);
  container.append(root);

  // The count starts as the top-left cell's own value: a first count other
  // than 0 counts that cell as a corner.
  const firstCount = events.findIndex((event) => event.name === 'count');
  const topLeftCounted = firstCount >= 0 && text(events[firstCount].fields[0]) !== '0' && cells.length > 0;
  const value = new Array(cells.length).fill(null);
  const counted = new Int32Array(cells.length);
  let count = '0';
  const undo = new Array(events.length);
  const dirty = new Set();

  function apply(k) {
    const event = events[k], f = event.fields;
    if (event.name === 'cell' && f[0] === grid.name) {
      const index = cellIndex(int(f[1]), int(f[2]));
      if (index < 0) return;
      undo[k] = value[index]; value[index] = f[3]; dirty.add(index);
    } else if (event.name === 'corner') {
      const index = cellIndex(int(f[0]), int(f[1]));
      if (index < 0) return;
      counted[index]++; dirty.add(index);
    } else if (event.name === 'count') {
      undo[k] = count; count = f[0];
      if (k === firstCount && topLeftCounted) { counted[0]++; dirty.add(0); }
    }
  }
  function revert(k) {
    const event = events[k], f = event.fields;
    if (event.name === 'cell' && f[0] === grid.name) {
      const index = cellIndex(int(f[1]), int(f[2]));
      if (index < 0) return;
      value[index] = undo[k]; dirty.add(index);
    } else if (event.name === 'corner') {
      const index = cellIndex(int(f[0]), int(f[1]));
      if (index < 0) return;
      counted[index]--; dirty.add(index);
    } else if (event.name === 'count') {
      count = undo[k];
      if (k === firstCount && topLeftCounted) { counted[0]--; dirty.add(0); }
    }
  }
  let marked = null;
  function redraw(k) {
    for (const index of dirty) {
      const cell = cells[index];
      cell.textContent = value[index] === null ? '' : text(value[index]);
      if (value[index] !== null) cell.setAttribute('data-land', text(value[index]) === '0' ? 'false' : 'true');
      else cell.removeAttribute('data-land');
      if (counted[index] > 0) cell.setAttribute('data-state', 'counted');
      else cell.removeAttribute('data-state');
    }
    dirty.clear();
    if (marked) marked.removeAttribute('data-current');
    marked = null;
    if (k > 0) {
      const event = events[k - 1], f = event.fields;
      let index = -1;
      if (event.name === 'cell') index = cellIndex(int(f[1]), int(f[2]));
      else if (event.name === 'corner') index = cellIndex(int(f[0]), int(f[1]));
      else if (k - 1 === firstCount) index = 0;
      if (index >= 0) { marked = cells[index]; marked.setAttribute('data-current', 'true'); }
    }
    countText.textContent = text(String(count));
  }

  const steps = events.map((event, k) => ({ text: describeGridStep(event, grid.name, k === firstCount), loc: loc(event), event }));
  let shown = 0;
  redraw(0);
  return {
    steps,
    show(k) {
      k = Math.max(0, Math.min(events.length, Math.trunc(k) || 0));
      while (shown < k) apply(shown++);
      while (shown > k) revert(--shown);
      redraw(k);
    },
  };
}

function describeGridStep(event, name, first) {
  const f = event.fields;
  switch (event.name) {
    case 'table': return `The grid ${f[0]}: ${f[1]} rows, ${f[2]} columns`;
    case 'cell': return `${f[0]}[${f[1]}][${f[2]}] = ${text(f[3] ?? '%')} read`;
    case 'corner': {
      const [i, j] = [int(f[0]), int(f[1])];
      const left = j === 0 ? 'the left edge' : `water at ${name}[${i}][${j - 1}]`;
      const above = i === 0 ? 'the top edge' : `water at ${name}[${i - 1}][${j}]`;
      return `${name}[${i}][${j}] is land with ${left} and ${above}: a corner, counted`;
    }
    case 'count':
      if (first) return `The count starts at ${name}[0][0], ${f[0]}: the top-left cell has no cell to its left or above`;
      return `The count is now ${f[0]}`;
    default: return [event.name, ...f].join(' ');
  }
}
