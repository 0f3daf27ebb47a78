// harness: mounts one view module of the site on a trace, under the page's
// own Content-Security-Policy, for the browser tests of the views. It plays
// no controller's part: the tests call show(k) and read what the view drew.
import { parseTrace, rounds } from '../trace_events.js';

const VIEWS = {
  breadth_walk: 'graph', depth_walk: 'graph', hop_distance: 'graph', matrix_links: 'graph', island_tally: 'graph',
  job_deadlines: 'greedy', fraction_fill: 'greedy', activity_pick: 'greedy',
};

window.violations = [];
document.addEventListener('securitypolicyviolation', (event) => {
  window.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
});

// Mounts the view of `program` on the last round of `traceText` and returns
// the words of its steps.
window.mountView = async (program, traceText) => {
  const kind = VIEWS[program] || 'steps';
  const { createView } = await import(`../views/${kind}.js`);
  const events = parseTrace(traceText);
  const all = rounds(events).filter((round) => round.events.some((event) => event.name !== 'trace'));
  const end = events.find((event) => event.name === 'end');
  const watch = document.getElementById('watch');
  watch.replaceChildren();
  window.view = createView(watch, all[all.length - 1], {
    program, total: end ? Number(end.fields[0]) : 0, sent: end ? Number(end.fields[1]) : 0, source: '',
  });
  return window.view.steps.map((step) => step.text);
};

// Shows step k and returns how long show(k) took, in milliseconds, layout and
// style included (the next read of a layout property forces them).
window.showTimed = (k) => {
  const started = performance.now();
  window.view.show(k);
  void document.body.offsetHeight;
  return performance.now() - started;
};
