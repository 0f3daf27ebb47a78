// steps: the step list of the digit and sequence programs (least_number,
// quirky_add, tie_ranks, vote_tally, interval_chains, string_ops,
// char_overlap): one list item per event the traced program reported, in
// words, the current one marked. An event this module has no words for is
// listed as its name and fields, so a new trace point shows without a change
// here.
import { text } from '../trace_events.js';
import { ensureStylesheet } from '../dom.js';

const CHUNK = 500;

// A byte given as its number, with its character where it has a visible one.
function byteWords(number) {
  const code = Number(number);
  return code > 0x20 && code < 0x7F ? `'${String.fromCharCode(code)}' (byte ${code})` : `byte ${code}`;
}

const plural = (n, one, many) => `${n} ${String(n) === '1' ? one : many}`;

// Words for the events of these programs, by program and name, then by name
// alone: each gets the decoded fields. Names not here are listed as
// "<name> <fields>".
const WORDS = {
  'least_number.digit': [2, ([p, d]) => `Digit ${p} (0 the most significant) is set to ${d}`],
  'quirky_add.digit': [4, ([p, sum, d, carry]) =>
    `Position ${p} (0 the units): the digits and the carry in make ${sum}, so ${d} is written and ${carry} carried`],
  'tie_ranks.item': [3, ([pos, value, index]) => `Sorted position ${pos}: the value ${value}, from input position ${index}`],
  group: [3, ([first, size, rank]) =>
    `${size === '1' ? 'A value stands alone' : `A group of ${size} equal values`} from sorted position ${first} is closed: rank ${rank}`],
  pair: [3, ([k, member, group]) => `Registry entry ${k}: member "${member}" in group "${group}"`],
  vote: [2, ([k, word]) => `Vote ${k} names "${word}"`],
  tally: [3, ([kind, name, value]) => `The ${kind} "${name}" now has ${plural(value, 'vote', 'votes')}`],
  scan: [2, ([i, w]) => `Triple ${i} is scanned from; its weight ${w} goes into the list`],
  match: [3, ([i, j, total]) => `Triple ${j} lies inside the reversed span of triple ${i}: the running total is now ${total}`],
  op: [2, ([name, after]) => (name === 'capacity'
    ? `capacity asked: the string is still "${after}"` : `${name}: the string is now "${after}"`)],
  'char_overlap.count': [2, ([byte, n]) => `${byteWords(byte)} in the first word: ${plural(n, 'occurrence', 'occurrences')} so far`],
  'char_overlap.add': [3, ([byte, n, total]) =>
    `${byteWords(byte)} in the second word pairs with ${n} of the first word: ${plural(total, 'pair', 'pairs')} so far`],
  case: [1, ([k]) => `Query ${k} starts`],
  result: [1, ([value]) => `Printed: ${value}`],
};

export function describeStep(event, program = '') {
  const fields = event.fields.map(text);
  const known = WORDS[`${program}.${event.name}`] || WORDS[event.name];
  return known && fields.length === known[0] ? known[1](fields) : [event.name, ...fields].join(' ');
}

export function createView(container, round, context) {
  ensureStylesheet(new URL('./graph.css', import.meta.url).href);
  const events = round.events.filter((event) => event.name !== 'trace' && event.name !== 'end');
  const steps = events.map((event) => ({ text: describeStep(event, context.program), loc: `${event.file}:${event.line}`, event }));

  // The list comes in parts of CHUNK steps, each an <ol> of its own that the
  // browser lays out only while it is in view: a run at the trace's bound
  // lists 100,000 steps, which laid out at once take seconds.
  const box = document.createElement('div');
  box.className = 'step-list-box';
  box.tabIndex = 0;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-label', 'Every step of the run');
  const fragment = document.createDocumentFragment();
  const items = [];
  let list = null;
  steps.forEach((step, k) => {
    if (k % CHUNK === 0) {
      list = document.createElement('ol');
      list.className = 'step-list';
      list.start = k + 1;
      fragment.append(list);
    }
    const li = document.createElement('li');
    li.dataset.step = String(k + 1);
    li.textContent = step.text;
    list.append(li);
    items.push(li);
  });
  box.append(fragment);
  container.append(box);

  let marked = null;
  function show(k) {
    k = Math.max(0, Math.min(items.length, Math.trunc(k) || 0));
    if (marked) marked.removeAttribute('aria-current');
    marked = k > 0 ? items[k - 1] : null;
    if (!marked) { box.scrollTop = 0; return; }
    marked.setAttribute('aria-current', 'step');
    // Keeps the current step inside the list's own box; the page never scrolls.
    const top = marked.offsetTop;
    if (top < box.scrollTop || top + marked.offsetHeight > box.scrollTop + box.clientHeight)
      box.scrollTop = Math.max(0, top - box.clientHeight / 2);
  }
  show(0);
  return { steps, show };
}
