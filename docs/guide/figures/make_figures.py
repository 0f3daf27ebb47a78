#!/usr/bin/env python3
"""The guide's figures, drawn from the traces of the real programs.

    python3 docs/guide/figures/make_figures.py [--bin build/bin/trace] [--out docs/guide/figures]
                                               [--compare DIR] [--only ID ...]
                                               [--program DELIVERABLE=PATH ...]

Runs each traced program (build/bin/trace/<deliverable>, events into the file
named by EXERCISE_TRACE_FILE, see docs/trace.md) on its instance and writes one
standalone SVG per figure, <deliverable>-<kind>.svg:

- table: the filled table of the shipped example, indexed as the program
  indexes it, with its row and column headers, each cell shaded by the case of
  the recurrence that wrote it and the answer cell marked;
- calls: the recursion tree of a small instance, every call with its
  arguments and result, the calls that repeat an earlier one marked, the count;
- walk: the graph walks' visit order, levels (or depth) and the queue or
  stack after each step; the matrix and its neighbours; the grid's corners;
- decisions: the greedy programs' array after sorting and what became of
  each element, with the printed result;
- steps: one line per event for the other programs.

Nothing but the trace goes into a figure: no algorithm is worked a second time
here. The output is the same bytes for the same traces (integer coordinates,
no dates). With --compare DIR the figures are written to --out and each is
held against DIR/<id>.svg: every figure that differs, is missing or is no
longer drawn is named, and the status is 1. Python 3 standard library only.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..'))

TABLES = ['subsequence_menu', 'edit_distance_menu', 'knapsack_menu', 'fibonacci_menu', 'coin_ways_menu',
          'min_coins', 'frog_hops']
# The small instances of the recursion trees (standard input), each choosing plain recursion.
CALLS = {
    'subsequence_menu': b'ab ca 3',
    'edit_distance_menu': b'ab ca 3',
    'knapsack_menu': b'3\n1 2 3\n6 10 12\n5\n1\n4\n',
    'fibonacci_menu': b'5 3',
    'coin_ways_menu': b'2\n1 2\n4\n1\n',
}
WALKS = ['breadth_walk', 'depth_walk', 'hop_distance', 'matrix_links', 'island_tally']
DECISIONS = ['job_deadlines', 'fraction_fill', 'activity_pick']
STEPS = ['least_number', 'quirky_add', 'tie_ranks', 'vote_tally', 'interval_chains', 'string_ops', 'char_overlap']


def example(deliverable):
    with open(os.path.join(ROOT, 'examples', deliverable + '.txt'), 'rb') as f:
        return f.read()


def figures():
    """Every figure: (id, deliverable, kind, standard input)."""
    out = []
    out += [(d + '-table', d, 'table', example(d)) for d in TABLES]
    out += [(d + '-calls', d, 'calls', stdin) for d, stdin in CALLS.items()]
    out += [(d + '-walk', d, 'walk', example(d)) for d in WALKS]
    out += [(d + '-decisions', d, 'decisions', example(d)) for d in DECISIONS]
    out += [(d + '-steps', d, 'steps', example(d)) for d in STEPS]
    return out


# ---- The trace ------------------------------------------------------------------

class Event:
    __slots__ = ('name', 'loc', 'fields')

    def __init__(self, name, loc, fields):
        self.name, self.loc, self.fields = name, loc, fields

    def int(self, k):
        return int(self.fields[k])

    def text(self, k):
        return text(self.fields[k])


def text(field):
    """A text field's bytes, decoded from its %HH escapes, as UTF-8 ('%' alone is the empty text)."""
    if field == '%':
        return ''
    raw = bytearray()
    k = 0
    data = field.encode('latin-1', 'replace')
    while k < len(data):
        if data[k] == 0x25 and k + 3 <= len(data):
            raw.append(int(data[k + 1:k + 3], 16))
            k += 3
        else:
            raw.append(data[k])
            k += 1
    return raw.decode('utf-8', 'replace')


def parse(trace_text):
    events = []
    for line in trace_text.split('\n'):
        if line:
            parts = line.split(' ')
            events.append(Event(parts[0], parts[1] if len(parts) > 1 else '', parts[2:]))
    return events


def rounds(events):
    """The events split at each round: [(strategy, events)]; one round when there is none."""
    out = []
    for event in events:
        if event.name == 'round':
            out.append((event.fields[1], []))
        elif event.name not in ('trace', 'end'):
            if not out:
                out.append(('', []))
            out[-1][1].append(event)
    return out


def run_traced(program, deliverable, stdin):
    """The events and the standard output of one traced run."""
    if not os.path.exists(program):
        raise SystemExit('make_figures: no traced program %s (build the default preset first)' % program)
    with tempfile.TemporaryDirectory() as tmp:
        trace_file = os.path.join(tmp, 'trace.txt')
        env = dict(os.environ, EXERCISE_TRACE_FILE=trace_file)
        run = subprocess.run([program], input=stdin, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=60, check=False)
        with open(trace_file, 'rb') as f:
            trace_text = f.read().decode('latin-1')
    events = parse(trace_text)
    if not events or events[0].name != 'trace' or events[-1].name != 'end':
        raise SystemExit('make_figures: %s wrote no whole trace (status %d)' % (deliverable, run.returncode))
    return events, run.stdout.decode('utf-8', 'replace')


# ---- SVG ------------------------------------------------------------------------

INK, MUTED, LINE, MARK, PAPER = '#1b1b1b', '#5f5f5f', '#b8b8b8', '#b3261e', '#ffffff'
# Shades for the cases of a recurrence, in the order they first appear ('base' is always grey).
SHADES = ['#dbeafe', '#dcfce7', '#fef3c7', '#fce7f3', '#e0e7ff', '#ccfbf1', '#fee2e2']
BASE_SHADE = '#e5e5e5'
FONT = "DejaVu Sans Mono, Menlo, Consolas, monospace"
CHAR = 0.6  # the width of one character, in units of the font size
WIDE = 860  # the width a figure keeps to where it can: the guide's column


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def text_width(s, size):
    return int(len(s) * size * CHAR + 0.999)


class Svg:
    def __init__(self):
        self.items = []
        self.width = 0
        self.height = 0

    def grow(self, x, y):
        self.width = max(self.width, int(x))
        self.height = max(self.height, int(y))

    def rect(self, x, y, w, h, fill=PAPER, stroke=LINE, width=1, dash=False):
        self.items.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s" stroke="%s" stroke-width="%d"%s/>'
                          % (x, y, w, h, fill, stroke, width, ' stroke-dasharray="4 3"' if dash else ''))
        self.grow(x + w, y + h)

    def circle(self, x, y, r, fill=PAPER, stroke=INK, width=1):
        self.items.append('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="%s" stroke-width="%d"/>'
                          % (x, y, r, fill, stroke, width))
        self.grow(x + r, y + r)

    def line(self, x1, y1, x2, y2, stroke=LINE, width=1, dash=False):
        self.items.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="%d"%s/>'
                          % (x1, y1, x2, y2, stroke, width, ' stroke-dasharray="4 3"' if dash else ''))
        self.grow(max(x1, x2), max(y1, y2))

    def text(self, x, y, s, size=13, anchor='start', fill=INK, bold=False):
        self.items.append('<text x="%d" y="%d" font-size="%d"%s%s fill="%s">%s</text>'
                          % (x, y, size, '' if anchor == 'start' else ' text-anchor="%s"' % anchor,
                             ' font-weight="bold"' if bold else '', fill, esc(s)))
        right = x + (text_width(s, size) if anchor == 'start' else
                     text_width(s, size) // 2 if anchor == 'middle' else 0)
        self.grow(right, y + size // 3)

    def render(self, title, desc):
        w, h = self.width + 12, self.height + 12
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" role="img" '
                'font-family="%s">\n<title>%s</title>\n<desc>%s</desc>\n'
                '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>\n%s\n</svg>\n'
                % (w, h, w, h, FONT, esc(title), esc(desc), w, h, PAPER, '\n'.join(self.items)))


def heading(svg, title, lines, y=22):
    """The figure's title and its explanation, wrapped to the guide's column."""
    svg.text(12, y, title, size=15, bold=True)
    wrapped = []
    for line in lines:
        words, current = line.split(' '), ''
        for word in words:
            if current and text_width(current + ' ' + word, 12) > WIDE - 24:
                wrapped.append(current)
                current = word
            else:
                current = (current + ' ' + word) if current else word
        wrapped.append(current)
    for k, line in enumerate(wrapped):
        svg.text(12, y + 20 + 17 * k, line, size=12, fill=MUTED)
    return y + 20 + 17 * len(wrapped) + 8


def shade_of(how, order):
    if how == 'base':
        return BASE_SHADE
    if how not in order:
        order.append(how)
    return SHADES[order.index(how) % len(SHADES)]


def legend(svg, x, y, order, has_base, extra=()):
    entries = ([('base', BASE_SHADE)] if has_base else []) + [(h, SHADES[k % len(SHADES)]) for k, h in enumerate(order)]
    svg.text(x, y + 12, 'case written:', size=12, fill=MUTED)
    at = x + text_width('case written: ', 12)
    for how, fill in entries:
        svg.rect(at, y + 1, 14, 14, fill=fill)
        svg.text(at + 19, y + 12, how, size=12)
        at += 19 + text_width(how, 12) + 14
    for label, stroke in extra:
        svg.rect(at, y + 1, 14, 14, stroke=stroke, width=3)
        svg.text(at + 19, y + 12, label, size=12)
        at += 19 + text_width(label, 12) + 14
    return y + 24


# ---- table ----------------------------------------------------------------------

# What a row and a column of each table stand for (the headers show the program's own labels).
AXES = {
    'subsequence_menu': 'row i: the first i characters of the first word; column j: the first j of the second',
    'edit_distance_menu': 'row i: the first i characters of the first word; column j: the first j of the second',
    'knapsack_menu': 'row k: the first k items (item k as its weight w and value v); column c: the capacity c',
    'fibonacci_menu': 'one row; column k: F(k)',
    'coin_ways_menu': 'row a: the amount a; column j: the first j denominations (denomination j above it)',
    'min_coins': 'one row; column k: the entry for the amount k, after every coin\'s pass',
    'frog_hops': 'one row; column s: stone s (its height above it)',
}


def table_round(deliverable, events):
    """The round whose table is drawn: the tabulation round where there is one, else the first with a table."""
    candidates = [(s, evs) for s, evs in rounds(events) if any(e.name == 'table' for e in evs)]
    if not candidates:
        raise SystemExit('make_figures: %s filled no table on its example' % deliverable)
    for strategy, evs in candidates:
        if strategy in ('tabulation', 'dp'):
            return strategy, evs
    return candidates[0]


def draw_table(fid, deliverable, events, output):
    strategy, evs = table_round(deliverable, events)
    decl = next(e for e in evs if e.name == 'table')
    name, rows, cols = decl.fields[0], decl.int(1), decl.int(2)
    labels = {'row': {}, 'col': {}}
    cells, fill, written = {}, None, 0
    answer = (rows - 1, cols - 1)  # where a trace names no answer cell
    for e in evs:
        if e.fields and e.fields[0] != name:
            continue
        if e.name == 'answer':
            answer = (e.int(1), e.int(2))
        elif e.name == 'label':
            labels[e.fields[1]][e.int(2)] = e.text(3)
        elif e.name == 'fill':
            fill = e.fields[1]
        elif e.name == 'cell':
            cells[(e.int(1), e.int(2))] = (e.fields[3], e.fields[4])
            written += 1
    order = []
    cw = max([26] + [text_width(v, 12) + 10 for v, _ in cells.values()] +
             [text_width(t, 11) + 8 for t in labels['col'].values()] + [text_width(str(cols - 1), 11) + 8])
    if fill is not None and len(cells) < rows * cols:
        cw = max(cw, text_width(fill, 12) + 10)
    ch = 22
    index_w = text_width(str(rows - 1), 11) + 14
    round_words = 'its %s round' % strategy if strategy else 'its one pass'
    svg = Svg()
    top = heading(svg, '%s: the table %s, filled on examples/%s.txt' % (deliverable, name, deliverable), [
        '%s[i][j] as the program indexes it: %d rows (i), %d columns (j); %s, %d cell writes.'
        % (name, rows, cols, round_words, written),
        AXES.get(deliverable, ''),
        'answer %s[%d][%d] = %s (marked)' % (name, answer[0], answer[1], cells.get(answer, (fill or '?', ''))[0])
        + ('; an empty cell was never written' if len(cells) < rows * cols and fill is None else '')
        + ('; a muted value is the table\'s starting value %s' % fill if fill is not None and len(cells) < rows * cols else ''),
    ])
    # Headers that only repeat their index (the amounts of a table indexed by amount) are not drawn twice.
    for axis in ('row', 'col'):
        if all(t == str(k) for k, t in labels[axis].items()):
            labels[axis] = {}
    row_label_w = max([0] + [text_width(t, 12) + 12 for t in labels['row'].values()])
    left = max(12 + index_w + row_label_w, 12 + text_width('i \\ j', 11) + 10)
    # A table wider than the guide's column is drawn in bands of columns, one under the other.
    per_band = max(1, (WIDE - left) // cw)
    has_labels_col = bool(labels['col'])
    y = top
    for band in range(0, cols, per_band):
        span = range(band, min(cols, band + per_band))
        svg.text(12, y + 12, 'i \\ j', size=11, fill=MUTED)
        for j in span:
            x = left + (j - band) * cw + cw // 2
            svg.text(x, y + 12, str(j), size=11, anchor='middle', fill=MUTED)
            if j in labels['col']:
                svg.text(x, y + 30, labels['col'][j], size=11, anchor='middle', bold=True)
        y0 = y + 16 + (18 if has_labels_col else 0)
        for i in range(rows):
            ry = y0 + i * ch
            svg.text(12, ry + 15, str(i), size=11, fill=MUTED)
            if i in labels['row']:
                svg.text(12 + index_w, ry + 15, labels['row'][i], size=12, bold=True)
            for j in span:
                x = left + (j - band) * cw
                value, how = cells.get((i, j), (None, None))
                svg.rect(x, ry, cw, ch, fill=shade_of(how, order) if how else PAPER)
                if value is not None:
                    svg.text(x + cw // 2, ry + 15, value, size=12, anchor='middle')
                elif fill is not None:
                    svg.text(x + cw // 2, ry + 15, fill, size=12, anchor='middle', fill=MUTED)
                if (i, j) == answer:
                    svg.rect(x + 1, ry + 1, cw - 2, ch - 2, fill='none', stroke=MARK, width=3)
        y = y0 + rows * ch + 12
    has_base = any(how == 'base' for _, how in cells.values())
    legend(svg, 12, y - 2, order, has_base, [('answer', MARK)])
    return svg.render('%s: the table %s of its example' % (deliverable, name),
                      'The table %s of %s filled on its shipped example, %d by %d, answer cell [%d][%d] marked.'
                      % (name, deliverable, rows, cols, answer[0], answer[1]))


# ---- calls ----------------------------------------------------------------------

class Call:
    __slots__ = ('fn', 'args', 'value', 'children', 'repeat', 'number', 'x', 'depth')

    def __init__(self, fn, args, number, depth):
        self.fn, self.args, self.value, self.children = fn, args, '?', []
        self.repeat, self.number, self.x, self.depth = False, number, 0, depth


def draw_calls(fid, deliverable, events, output):
    recursion = [evs for s, evs in rounds(events) if s == 'recursion']
    if not recursion:
        raise SystemExit('make_figures: %s ran no recursion round on its instance' % deliverable)
    evs = recursion[0]
    roots, stack, seen, count = [], [], set(), 0
    for e in evs:
        if e.name == 'call':
            count += 1
            call = Call(e.fields[0], e.fields[2], count, e.int(1))
            key = (call.fn, call.args)
            call.repeat = key in seen
            seen.add(key)
            (stack[-1].children if stack else roots).append(call)
            stack.append(call)
        elif e.name == 'return' and stack:
            stack.pop().value = e.fields[2]
    repeats = sum(1 for _ in walk_calls(roots) if _.repeat)
    fn = roots[0].fn if roots else '?'
    labels = [c.args for c in walk_calls(roots)] + ['= ' + c.value for c in walk_calls(roots)]
    box_w = max(text_width(s, 12) for s in labels) + 12
    slot = box_w + 8
    leaves = [0]

    def place(call):
        if not call.children:
            call.x = leaves[0] * slot
            leaves[0] += 1
        else:
            for child in call.children:
                place(child)
            call.x = (call.children[0].x + call.children[-1].x) // 2

    for root in roots:
        place(root)
    depth = max([c.depth for c in walk_calls(roots)] + [0])
    svg = Svg()
    stdin = CALLS[deliverable].decode('latin-1').replace('\n', '\u23ce')
    top = heading(svg, '%s: the calls of %s, by plain recursion' % (deliverable, fn), [
        'input "%s"; each box: the arguments (%s) and the value returned' % (stdin, arg_names(deliverable)),
        '%d calls, %d of them repeat a call made before (dashed, shaded): the work memoization saves'
        % (count, repeats),
    ])
    level_h = 58
    for call in walk_calls(roots):
        x, y = 12 + call.x, top + 8 + call.depth * level_h
        for child in call.children:
            svg.line(x + box_w // 2, y + 36, 12 + child.x + box_w // 2, top + 8 + child.depth * level_h, stroke=MUTED)
        svg.rect(x, y, box_w, 36, fill='#fde2e1' if call.repeat else '#eef2ff',
                 stroke=MARK if call.repeat else INK, dash=call.repeat)
        svg.text(x + box_w // 2, y + 15, call.args, size=12, anchor='middle', bold=True)
        svg.text(x + box_w // 2, y + 30, '= ' + call.value, size=12, anchor='middle')
    svg.text(12, top + 8 + (depth + 1) * level_h, 'depth 0 is the call from main; a level down is one call deeper',
             size=11, fill=MUTED)
    return svg.render('%s: recursion tree of a small instance' % deliverable,
                      '%d calls of %s, %d repeats marked.' % (count, fn, repeats))


def arg_names(deliverable):
    return {'subsequence_menu': 'i,j: the lengths of the two prefixes',
            'edit_distance_menu': 'i,j: the lengths of the two prefixes',
            'knapsack_menu': 'W,n: the capacity left and the items still open',
            'fibonacci_menu': 'k: the index asked for',
            'coin_ways_menu': 'j,s: the denominations still open and the amount'}.get(deliverable, 'as passed')


def walk_calls(roots):
    for root in roots:
        yield root
        yield from walk_calls(root.children)


# ---- walk -----------------------------------------------------------------------

def step_table(svg, x, y, header, rows, widths):
    """A plain table of text: a header row, then one row per step."""
    at = x
    for k, head in enumerate(header):
        svg.text(at + 4, y + 13, head, size=12, bold=True)
        at += widths[k]
    svg.line(x, y + 18, at, y + 18, stroke=INK)
    for r, row in enumerate(rows):
        at = x
        for k, cell in enumerate(row):
            svg.text(at + 4, y + 34 + r * 17, cell, size=12, fill=INK if k else MUTED)
            at += widths[k]
    return y + 34 + len(rows) * 17


def column_widths(header, rows, size=12, least=40):
    return [max([least, text_width(header[k], size) + 16] + [text_width(r[k], size) + 16 for r in rows])
            for k in range(len(header))]


def draw_graph_walk(fid, deliverable, events, output):
    evs = rounds(events)[0][1]
    vertices, edges = 0, []
    level, parent, order = {}, {}, []
    steps = []
    queue, stack, current, start, starts = [], [], None, None, set()
    for e in evs:
        if e.name == 'graph':
            vertices = e.int(0)
            continue
        if e.name == 'edge':
            edges.append((e.int(0), e.int(1)))
            continue
        if e.name == 'component':
            start, current = e.int(1), None
            starts.add(start)
            steps.append(('component %d starts at %d' % (e.int(0), e.int(1)), e))
        elif e.name == 'distance':
            level[e.int(0)] = e.int(1)
            if current is not None:
                parent.setdefault(e.int(0), current)
            steps.append(('%d gets distance %d' % (e.int(0), e.int(1)), e))
        elif e.name == 'push':
            v = e.int(0)
            queue.append(v)
            if deliverable == 'breadth_walk':
                level[v] = 0 if current is None else level[current] + 1
                if current is not None:
                    parent[v] = current
            steps.append(('push %d' % v, e))
        elif e.name == 'pop':
            v = e.int(0)
            if deliverable == 'depth_walk':
                if stack and stack[-1] == v:
                    stack.pop()
                steps.append(('%d is done: back up' % v, e))
            else:
                if queue and queue[0] == v:
                    queue.pop(0)
                current = v
                order.append(v)
                steps.append(('pop %d' % v, e))
        elif e.name == 'visit':
            v = e.int(0)
            order.append(v)
            if deliverable == 'breadth_walk':
                if queue and queue[0] == v:
                    queue.pop(0)
                current = v
            else:
                level[v] = len(stack)
                if stack:
                    parent[v] = stack[-1]
                stack.append(v)
            steps.append(('visit %d (prints it)' % v, e))
        else:
            continue
        steps[-1] = (steps[-1][0], list(stack) if deliverable == 'depth_walk' else list(queue))
    kind = 'depth' if deliverable == 'depth_walk' else 'distance' if deliverable == 'hop_distance' else 'level'
    holder = 'stack of open calls (bottom to top)' if deliverable == 'depth_walk' else 'queue (front to back)'
    rank = {v: k + 1 for k, v in enumerate(order)}
    svg = Svg()
    top = heading(svg, '%s on examples/%s.txt: %d vertices, %d edges' % (deliverable, deliverable, vertices, len(edges)), [
        'each vertex in the row of its %s, left to right in visit order; #k: visited k-th;' % kind,
        'dark edges: the walk reached a vertex through them; then every step with the %s after it' % holder,
    ])
    # Layout: rows by level, columns by visit order within a row.
    pos, columns = {}, {}
    for v in order + [v for v in range(vertices) if v not in rank]:
        if v in starts and columns:  # a new component starts right of everything drawn so far
            edge = max(columns.values())
            for lv in columns:
                columns[lv] = edge
        lv = level.get(v, -1)
        columns.setdefault(lv, max(columns.values()) if lv < 0 and columns else 0)
        pos[v] = (columns[lv], lv)
        columns[lv] += 1
    levels = sorted(columns)
    gap_x, gap_y = 70, 62
    x0, y0 = 110, top + 28
    row_of = {lv: k for k, lv in enumerate(levels)}
    for lv in levels:
        label = ('never reached' if lv < 0 else '%s %d' % (kind, lv))
        svg.text(12, y0 + row_of[lv] * gap_y + 5, label, size=12, fill=MUTED)
    xy = {v: (x0 + c * gap_x, y0 + row_of[lv] * gap_y) for v, (c, lv) in pos.items()}
    for u, v in edges:
        tree = parent.get(v) == u or parent.get(u) == v
        (x1, y1), (x2, y2) = xy[u], xy[v]
        svg.line(x1, y1, x2, y2, stroke=INK if tree else LINE, width=2 if tree else 1, dash=not tree)
    for v in sorted(xy):
        x, y = xy[v]
        svg.circle(x, y, 15, fill='#eef2ff' if v in rank else '#f5f5f5', stroke=INK if v in rank else MUTED)
        svg.text(x, y + 5, str(v), size=13, anchor='middle', bold=True)
        if v in rank:
            svg.text(x + 18, y - 12, '#%d' % rank[v], size=11, fill=MARK)
    y = y0 + len(levels) * gap_y - 10
    header = ['step', 'event', holder.split(' (')[0] if deliverable != 'depth_walk' else 'stack']
    rows = [[str(k + 1), words, ' '.join(map(str, state)) or '(empty)'] for k, (words, state) in enumerate(steps)]
    step_table(svg, 12, y, header, rows, column_widths(header, rows))
    return svg.render('%s: the walk of its example' % deliverable,
                      'Visit order, %ss and the %s at each step of %s on its shipped example.' % (kind, holder, deliverable))


def draw_matrix(fid, deliverable, events, output):
    evs = rounds(events)[0][1]
    cells, edges, neighbours = {}, [], []
    rows = cols = 0
    for e in evs:
        if e.name == 'table':
            rows, cols = e.int(1), e.int(2)
        elif e.name == 'cell':
            cells[(e.int(1), e.int(2))] = (e.fields[3], e.fields[4], len(edges))
        elif e.name == 'edge':
            edges.append((e.int(0), e.int(1)))
        elif e.name == 'neighbour':
            neighbours.append((e.int(0), e.int(1)))
    svg = Svg()
    top = heading(svg, '%s: the fixed adjacency matrix and the neighbours it lists' % deliverable, [
        'adj[i][j] = 1 where the program adds the edge i-j (each edge sets both cells; e1.. its order);',
        'then, row by row, the neighbours the program prints: the columns of row i that hold 1',
    ])
    c = 34
    x0, y0 = 40, top + 20
    for j in range(cols):
        svg.text(x0 + j * c + c // 2, y0 - 6, str(j), size=11, anchor='middle', fill=MUTED)
    for i in range(rows):
        svg.text(x0 - 14, y0 + i * c + 21, str(i), size=11, anchor='middle', fill=MUTED)
        for j in range(cols):
            value, how, k = cells.get((i, j), ('', '', 0))
            one = value == '1'
            svg.rect(x0 + j * c, y0 + i * c, c, c, fill='#dbeafe' if one else PAPER)
            svg.text(x0 + j * c + c // 2, y0 + i * c + 16, value, size=13, anchor='middle', bold=one)
            if one:
                svg.text(x0 + j * c + c // 2, y0 + i * c + 29, 'e%d' % k, size=9, anchor='middle', fill=MARK)
    lists = {}
    for i, j in neighbours:
        lists.setdefault(i, []).append(str(j))
    lx = x0 + cols * c + 40
    svg.text(lx, y0 - 6, 'neighbours printed', size=12, bold=True)
    for i in range(rows):
        svg.text(lx, y0 + i * c + 21, '%d: %s' % (i, ' '.join(lists.get(i, [])) or '(none)'), size=13)
    svg.text(12, y0 + rows * c + 22, 'edges in the order added: ' +
             ', '.join('e%d %d-%d' % (k + 1, u, v) for k, (u, v) in enumerate(edges)), size=12, fill=MUTED)
    return svg.render('%s: matrix and neighbours' % deliverable,
                      'The 5 by 5 adjacency matrix of %s with the order of its edges and the neighbours printed.'
                      % deliverable)


def draw_islands(fid, deliverable, events, output):
    evs = rounds(events)[0][1]
    cells, corners, counts = {}, [], []
    rows = cols = 0
    for e in evs:
        if e.name == 'table':
            rows, cols = e.int(1), e.int(2)
        elif e.name == 'cell':
            cells[(e.int(1), e.int(2))] = e.fields[3]
        elif e.name == 'corner':
            corners.append((e.int(0), e.int(1)))
        elif e.name == 'count':
            counts.append(e.int(0))
    svg = Svg()
    answer = counts[-1] if counts else 0
    top = heading(svg, '%s on examples/%s.txt: %d islands counted' % (deliverable, deliverable, answer), [
        'grid[i][j] as read; the count starts as the top-left cell (%d), then each marked cell adds one:'
        % (counts[0] if counts else 0),
        'a 1 with no 1 above it and none to its left, the top-left corner of its island (k: the k-th found)',
    ])
    c = 34
    x0, y0 = 40, top + 20
    for j in range(cols):
        svg.text(x0 + j * c + c // 2, y0 - 6, str(j), size=11, anchor='middle', fill=MUTED)
    rank = {p: k + 1 for k, p in enumerate(corners)}
    for i in range(rows):
        svg.text(x0 - 14, y0 + i * c + 21, str(i), size=11, anchor='middle', fill=MUTED)
        for j in range(cols):
            value = cells.get((i, j), '')
            svg.rect(x0 + j * c, y0 + i * c, c, c, fill='#d9ead3' if value not in ('0', '') else '#dbeafe')
            svg.text(x0 + j * c + c // 2, y0 + i * c + 21, value, size=13, anchor='middle')
    for (i, j), k in rank.items():
        svg.rect(x0 + j * c + 2, y0 + i * c + 2, c - 4, c - 4, fill='none', stroke=MARK, width=3)
        svg.text(x0 + j * c + c - 5, y0 + i * c + 12, str(k), size=9, anchor='end', fill=MARK)
    lines = ['count %d (the top-left cell)' % counts[0]] if counts else []
    for k, (i, j) in enumerate(corners):
        lines.append('corner (%d, %d): count %d' % (i, j, counts[k + 1] if k + 1 < len(counts) else 0))
    lx = x0 + cols * c + 40
    svg.text(lx, y0 - 6, 'steps', size=12, bold=True)
    for k, line in enumerate(lines):
        svg.text(lx, y0 + 14 + 17 * k, '%d. %s' % (k + 1, line), size=12)
    return svg.render('%s: the corners it counts' % deliverable,
                      'The grid of %s with the top-left corners it counts, %d islands.' % (deliverable, answer))


def draw_walk(fid, deliverable, events, output):
    if deliverable == 'matrix_links':
        return draw_matrix(fid, deliverable, events, output)
    if deliverable == 'island_tally':
        return draw_islands(fid, deliverable, events, output)
    return draw_graph_walk(fid, deliverable, events, output)


# ---- decisions ------------------------------------------------------------------

GREEDY = {
    'job_deadlines': ('deadline', 'profit', 'sorted by profit, highest first; each job into a slot by the program\'s rule'),
    'fraction_fill': ('weight', 'value', 'sorted by value per unit of weight; taken whole while it fits, then one cut'),
    'activity_pick': ('start', 'finish', 'sorted by finish time; picked when it starts no earlier than the last pick ends'),
}


def draw_decisions(fid, deliverable, events, output):
    evs = rounds(events)[0][1]
    cases = []
    for e in evs:
        if e.name == 'case':
            cases.append({'items': [], 'decisions': {}, 'result': ''})
        elif not cases:
            continue
        elif e.name == 'item':
            cases[-1]['items'].append((e.fields[1], e.fields[2]))
        elif e.name == 'slot':
            cases[-1]['decisions'][e.int(0)] = 'slot %s' % e.fields[1]
        elif e.name == 'noslot':
            cases[-1]['decisions'][e.int(0)] = 'no slot'
        elif e.name == 'whole':
            cases[-1]['decisions'][e.int(0)] = 'whole; total %s' % e.text(1)
        elif e.name == 'cut':
            cases[-1]['decisions'][e.int(0)] = 'cut to %s of it; total %s' % (e.text(1), e.text(2))
        elif e.name == 'pick':
            cases[-1]['decisions'][e.int(0)] = 'pick'
        elif e.name == 'skip':
            cases[-1]['decisions'][e.int(0)] = 'skip: overlaps the last pick'
        elif e.name == 'result':
            cases[-1]['result'] = e.text(0)
    first, second, rule = GREEDY[deliverable]
    svg = Svg()
    y = heading(svg, '%s on examples/%s.txt' % (deliverable, deliverable), [
        'the array as the program holds it after sorting (%s), and what became of each element' % rule,
    ])
    for k, case in enumerate(cases):
        svg.text(12, y + 14, 'case %d: prints %s' % (k + 1, case['result']), size=13, bold=True)
        header = ['position', first, second, 'decision']
        rows = [[str(p), a, b, case['decisions'].get(p, 'not looked at')] for p, (a, b) in enumerate(case['items'])]
        y = step_table(svg, 12, y + 22, header, rows, column_widths(header, rows)) + 12
    return svg.render('%s: sorted order and decisions' % deliverable,
                      'The sorted array of %s on its shipped example and the decision for each element.' % deliverable)


# ---- steps ----------------------------------------------------------------------

def byte_text(n):
    return "'%s'" % chr(n) if 0x21 <= n < 0x7F else 'byte %d' % n


def step_words(e):
    f = e.fields
    try:
        if e.name == 'case':
            return 'case %s starts' % f[0]
        if e.name == 'result':
            return 'prints %s' % e.text(0)
        if e.name == 'digit' and len(f) == 2:
            return 'digit %s (counted from the left, from 0) set to %s' % (f[0], f[1])
        if e.name == 'digit' and len(f) == 4:
            return 'position %s (from the right): sum %s, writes %s, carry %s' % tuple(f)
        if e.name == 'item':
            return 'sorted position %s: value %s (input position %s)' % tuple(f[:3])
        if e.name == 'group':
            return 'group of %s from sorted position %s: rank %s' % (f[1], f[0], e.text(2))
        if e.name == 'pair':
            return 'member %s in group %s' % (e.text(1), e.text(2))
        if e.name == 'vote':
            return 'vote %s: %s' % (f[0], e.text(1))
        if e.name == 'tally':
            return '%s %s: tally %s' % (f[0], e.text(1), f[2])
        if e.name == 'scan':
            return 'scan from triple %s (weight %s into the list)' % (f[0], f[1])
        if e.name == 'match':
            return 'pair %s, %s matches: total %s' % tuple(f[:3])
        if e.name == 'op':
            return '%s: the string is now "%s"' % (f[0], e.text(1))
        if e.name == 'count':
            return '%s occurs %s time%s so far in the first word' % (byte_text(int(f[0])), f[1], '' if f[1] == '1' else 's')
        if e.name == 'add':
            return 'position %s of the second word, %s: adds %s, total %s' % (f[0], byte_text(int(f[1])), f[2], f[3])
    except (IndexError, ValueError):
        pass
    return ' '.join([e.name] + [text(x) for x in f])


def draw_steps(fid, deliverable, events, output):
    evs = rounds(events)[0][1]
    lines = [step_words(e) for e in evs]
    svg = Svg()
    y = heading(svg, '%s on examples/%s.txt: %d steps' % (deliverable, deliverable, len(lines)), [
        'one line per step the program reports, in the order it takes them',
    ])
    per_column = 32
    number_w = text_width('%d.' % len(lines), 12)
    x = 12
    for first in range(0, len(lines), per_column):
        column = lines[first:first + per_column]
        for k, line in enumerate(column):
            svg.text(x + number_w, y + 12 + 17 * k, '%d.' % (first + k + 1), size=12, anchor='end', fill=MUTED)
            svg.text(x + number_w + 8, y + 12 + 17 * k, line, size=12)
        x += number_w + 8 + max(text_width(line, 12) for line in column) + 28
    return svg.render('%s: the steps of its example' % deliverable,
                      '%d steps of %s on its shipped example.' % (len(lines), deliverable))


DRAW = {'table': draw_table, 'calls': draw_calls, 'walk': draw_walk, 'decisions': draw_decisions, 'steps': draw_steps}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--bin', default=os.path.join(ROOT, 'build', 'bin', 'trace'))
    parser.add_argument('--out', default=HERE)
    parser.add_argument('--compare', default=None)
    parser.add_argument('--only', nargs='*', default=None)
    parser.add_argument('--program', action='append', default=[], metavar='DELIVERABLE=PATH',
                        help='run PATH in place of the traced DELIVERABLE of --bin')
    args = parser.parse_args()
    programs = dict(entry.split('=', 1) for entry in args.program)
    os.makedirs(args.out, exist_ok=True)
    different = []
    for fid, deliverable, kind, stdin in figures():
        if args.only and fid not in args.only:
            continue
        events, output = run_traced(programs.get(deliverable, os.path.join(args.bin, deliverable)), deliverable, stdin)
        svg = DRAW[kind](fid, deliverable, events, output)
        with open(os.path.join(args.out, fid + '.svg'), 'w', encoding='utf-8', newline='\n') as f:
            f.write(svg)
        if args.compare is not None:
            committed = os.path.join(args.compare, fid + '.svg')
            if not os.path.exists(committed):
                different.append('%s: no committed figure %s' % (fid, committed))
            else:
                with open(committed, encoding='utf-8') as f:
                    if f.read() != svg:
                        different.append('%s: the program\'s trace draws another figure than the committed %s '
                                         '(regenerate with make_figures.py and look at the change)' % (fid, committed))
    if args.compare is not None and not args.only:
        drawn = {fid + '.svg' for fid, _, _, _ in figures()}
        for name in sorted(os.listdir(args.compare)):
            if name.endswith('.svg') and name not in drawn:
                different.append('%s: committed, but no longer drawn by make_figures.py' % name[:-4])
    for line in different:
        print('make_figures: ' + line)
    return 1 if different else 0


if __name__ == '__main__':
    sys.exit(main())
