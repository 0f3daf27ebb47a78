// growth: Grow runs each strategy of a menu program on instances of growing
// size (programs.js gives the shapes and sizes), one run in a fresh worker at
// a time, until an instance passes the time cap, is refused, crashes, or is the
// largest the program serves. Each measured instance goes into #growth as an
// element with data-size and data-ms, under its strategy's element
// (data-strategy); #growth gets data-done once every strategy has stopped.
// Beside the figures, time against size is drawn as SVG by this module, time
// on a log scale; size on a log scale too (a polynomial is then a straight
// line, its slope the power) or, at the learner's choice, on a linear one (an
// exponential recursion is then the straight line).

import { startRun, concat } from './run.js';
import { answerOf } from './programs.js';
import { svgElement } from './dom.js';

// A run between these is repeated (the fastest of three counts): below, the
// time is start-up and the timer's grain; above, one run is steady enough.
const REPEAT_MS = [2, 100];

function formatMs(ms) {
  return ms < 1000 ? `${ms.toFixed(ms < 10 ? 2 : 1)} ms` : `${(ms / 1000).toFixed(2)} s`;
}

// Runs Grow for `program` into `box` (#growth) and draws into `chart`, the
// size axis linear while `linear()` says so. Returns { done, stop, draw };
// stop() ends the run in progress and every strategy, draw() redraws the chart.
export function startGrowth(program, box, chart, capMs, linear = () => false) {
  const { growth, strategies } = program.menu;
  let stopped = false, run = null;
  box.textContent = '';
  delete box.dataset.done;
  const series = Object.keys(growth.sizes).map((name) => {
    const { choice, label } = strategies.find((entry) => entry.strategy === name);
    const element = document.createElement('section');
    element.className = `series series-${name}`;
    element.dataset.strategy = name;
    const heading = document.createElement('h3');
    heading.textContent = label;
    const end = document.createElement('p');
    end.className = 'series-end';
    const list = document.createElement('ul');
    element.append(heading, end, list);
    box.append(element);
    return { name, label, choice, sizes: growth.sizes[name], element, end, list, points: [] };
  });
  const draw = () => drawChart(chart, series, growth.axis, capMs, linear());
  draw();

  const done = (async () => {
    for (const one of series) {
      one.end.textContent = 'running';
      one.end.textContent = await measure(one);
      draw();
    }
    box.dataset.done = '';
  })();

  // Grows one strategy; resolves to the words that say why it stopped.
  async function measure(one) {
    for (const size of one.sizes) {
      if (stopped) return 'stopped';
      // The fastest of up to three runs of a short instance: other work on the
      // machine only ever adds time.
      let best = null;
      for (let runs = 0; runs < 3 && (!best || (best.ms >= REPEAT_MS[0] && best.ms < REPEAT_MS[1])); runs += 1) {
        const result = await once(size, one.choice);
        if (result.stopped === 'stop') return 'stopped';
        if (result.stopped) return `size ${size} ran past the cap of ${formatMs(capMs)}: stopped after ${formatMs(result.ms)}`;
        if (result.crash) return `size ${size} crashed: ${result.crash}`;
        if (result.answer.startsWith('Refused:')) return `size ${size} is refused: ${result.answer}`;
        if (!best || result.ms < best.ms) best = result;
      }
      const item = document.createElement('li');
      item.dataset.size = String(size);
      item.dataset.ms = best.ms.toFixed(3);
      item.textContent = `${size}: ${formatMs(best.ms)}`;
      one.list.append(item);
      one.points.push([size, best.ms]);
      draw();
      if (best.ms > capMs) return `size ${size} took ${formatMs(best.ms)}, past the cap of ${formatMs(capMs)}`;
    }
    const last = one.sizes[one.sizes.length - 1];
    return (growth.largestServed || {})[one.name] === last ? `size ${last} is the largest served`
                                                           : `size ${last} is the largest size Grow tries`;
  }

  async function once(size, choice) {
    const chunks = [];
    run = startRun(`bin/${program.name}`, new TextEncoder().encode(growth.make(size, choice)),
                   2 * capMs + 1000, { onWrite: (fd, bytes) => { if (fd === 1) chunks.push(bytes); } });
    const result = await run.done;
    run = null;
    return { ...result, answer: result.stopped || result.crash ? '' : answerOf(new TextDecoder().decode(concat(chunks))) };
  }

  return {
    done,
    draw,
    stop: () => {
      stopped = true;
      if (run) run.stop();
    },
  };
}

// ---- The chart ----------------------------------------------------------------

// Powers of ten from below `low` to above `high`, as the ends and ticks of a log axis.
function decades(low, high) {
  const first = Math.floor(Math.log10(low)), last = Math.max(first + 1, Math.ceil(Math.log10(high)));
  return Array.from({ length: last - first + 1 }, (_, k) => first + k);
}

const tickText = (power) => (power >= 0 ? (10 ** power).toLocaleString('en') : String(10 ** power));

function drawChart(chart, series, sizeLabel, capMs, linear) {
  const width = 640, height = 380, left = 64, right = 36, top = 16, bottom = 64;
  const all = series.flatMap((one) => one.points);
  const sizes = all.map(([size]) => size), times = all.map(([, ms]) => Math.max(ms, 0.01));
  const ys = decades(Math.min(0.1, ...times), Math.max(capMs, ...times));
  const y = (ms) => height - bottom - (Math.log10(Math.max(ms, 0.01)) - ys[0]) / (ys[ys.length - 1] - ys[0]) * (height - top - bottom);
  // The size axis: its ticks (as [value, text]) and the position of a size.
  let xTicks, x;
  // On a linear axis the sizes end at the recursion's largest: beside the
  // thousands a table reaches, the recursion's few dozen would be one column.
  const recursion = series.find((one) => one.name === 'recursion');
  const shown = linear && recursion && recursion.points.length
    ? (points) => points.filter(([size]) => size <= recursion.points[recursion.points.length - 1][0])
    : (points) => points;
  if (linear) {
    const most = Math.max(10, ...series.flatMap((one) => shown(one.points)).map(([size]) => size));
    const step = 10 ** Math.floor(Math.log10(most / 2)) * (most / 10 ** Math.floor(Math.log10(most)) > 5 ? 2 : 1);
    const end = Math.ceil(most / step) * step;
    xTicks = Array.from({ length: end / step + 1 }, (_, k) => [k * step, (k * step).toLocaleString('en')]);
    x = (size) => left + size / end * (width - left - right);
  } else {
    const xs = decades(Math.min(1, ...sizes), Math.max(10, ...sizes));
    xTicks = xs.map((power) => [10 ** power, tickText(power)]);
    x = (size) => left + (Math.log10(size) - xs[0]) / (xs[xs.length - 1] - xs[0]) * (width - left - right);
  }

  const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, role: 'img', class: 'growth-chart' });
  svg.append(svgElement('title', {}, `Time (log scale) against size (${linear ? 'linear' : 'log'} scale): ` +
                  series.map((one) => one.label).join(', ')));
  for (const [value, text] of xTicks) {
    svg.append(svgElement('line', { x1: x(value), x2: x(value), y1: top, y2: height - bottom, class: 'grid' }));
    svg.append(svgElement('text', { x: x(value), y: height - bottom + 16, 'text-anchor': 'middle', class: 'tick' }, text));
  }
  for (const power of ys) {
    svg.append(svgElement('line', { x1: left, x2: width - right, y1: y(10 ** power), y2: y(10 ** power), class: 'grid' }));
    svg.append(svgElement('text', { x: left - 6, y: y(10 ** power) + 4, 'text-anchor': 'end', class: 'tick' }, tickText(power)));
  }
  svg.append(svgElement('line', { x1: left, x2: width - right, y1: y(capMs), y2: y(capMs), class: 'cap' }));
  svg.append(svgElement('text', { x: width - right - 4, y: y(capMs) - 4, 'text-anchor': 'end', class: 'tick' }, `cap ${formatMs(capMs)}`));
  svg.append(svgElement('text', { x: (left + width - right) / 2, y: height - 20, 'text-anchor': 'middle', class: 'axis' },
                  `${sizeLabel} (${linear ? 'linear scale, to the recursion\'s largest' : 'log scale'})`));
  svg.append(svgElement('text', { x: 14, y: (top + height - bottom) / 2, 'text-anchor': 'middle', class: 'axis',
                            transform: `rotate(-90 14 ${(top + height - bottom) / 2})` }, 'time in ms (log scale)'));
  series.forEach((one, index) => {
    const group = svgElement('g', { class: `series-${one.name}` });
    const points = shown(one.points);
    if (points.length > 1)
      group.append(svgElement('polyline', { points: points.map(([size, ms]) => `${x(size)},${y(ms)}`).join(' '), class: 'curve' }));
    for (const [size, ms] of points) group.append(svgElement('circle', { cx: x(size), cy: y(ms), r: 3, class: 'point' }));
    const legendY = top + 14 + 18 * index;
    group.append(svgElement('line', { x1: left + 12, x2: left + 36, y1: legendY - 4, y2: legendY - 4, class: 'curve' }));
    group.append(svgElement('text', { x: left + 42, y: legendY, class: 'legend' }, one.label));
    svg.append(group);
  });
  chart.replaceChildren(svg);
}
