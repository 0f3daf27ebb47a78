// steps: the step list of the digit and sequence programs (least_number,
// quirky_add, tie_ranks, vote_tally, interval_chains, string_ops,
// char_overlap): one list item per event the traced program reported, in
// words, the current one marked. An event this module has no words for is
// listed as its name and fields, so a new trace point shows without a change
// here.
import { text } from '../trace_events.js';

function ensureStylesheet() {
  const href = new URL('./graph.css', import.meta.url).href;
  for (const link of document.querySelectorAll('link[rel="stylesheet"]')) if (link.href === href) return;
  document.head.append(Object.assign(document.createElement('link'), { rel: 'stylesheet', href }));
}

// Words for the events of these programs, by name: each gets the decoded
// fields. Names not here fall back to "<name> <fields>".
const WORDS = {
  case: (f) => `Test case ${f[0]} starts`,
  result: (f) => `Printed: ${f[0]}`,
  count: (f) => `The count is ${f[0]}`,
  total: (f) => `The total is ${f[0]}`,
};

export function describeStep(event) {
  const fields = event.fields.map(text);
  const words = WORDS[event.name];
  return words ? words(fields) : [event.name, ...fields].join(' ');
}

export function createView(container, round, context) {
  void context;
  ensureStylesheet();
  const events = round.events.filter((event) => event.name !== 'trace' && event.name !== 'end');
  const steps = events.map((event) => ({ text: describeStep(event), loc: `${event.file}:${event.line}` }));

  const box = document.createElement('div');
  box.className = 'step-list-box';
  box.tabIndex = 0;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-label', 'Every step of the run');
  const list = document.createElement('ol');
  list.className = 'step-list';
  const fragment = document.createDocumentFragment();
  const items = steps.map((step, k) => {
    const li = document.createElement('li');
    li.dataset.step = String(k + 1);
    li.textContent = step.text;
    fragment.append(li);
    return li;
  });
  list.append(fragment);
  box.append(list);
  container.append(box);

  let marked = null;
  function show(k) {
    k = Math.max(0, Math.min(items.length, Math.trunc(k) || 0));
    if (marked) marked.removeAttribute('aria-current');
    marked = k > 0 ? items[k - 1] : null;
    if (!marked) { box.scrollTop = 0; return; }
    marked.setAttribute('aria-current', 'step');
    // Keeps the current step inside the list's own box; the page never scrolls.
    const top = marked.offsetTop - list.offsetTop;
    if (top < box.scrollTop || top + marked.offsetHeight > box.scrollTop + box.clientHeight)
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
  }
  show(0);
  return { steps, show };
}
