// yours: a learner's own run beside the collection's. The learner opens the
// files that `exercise_check --trace-out DIR` writes (yours.trace,
// collection.trace, input.txt) in #your-trace, or one trace alone, whose
// input they put into the page's input box and confirm with #use-box-input.
// The page then runs the collection's traced program on that input as Watch
// does, draws both runs with the same views, the learner's in
// [data-side="yours"] and the collection's in [data-side="collection"] (the
// page's #watch, its controls keeping their ids), and names the first step at
// which they part: #first-difference stands both there, and what differs
// carries data-differs.
//
// Every file is read in the page only. A trace file is untrusted: the judge's
// own reader and comparison read and compare it (judge.js, the judge's
// module), so that a bad one is named by the judge's line and words and
// nothing is drawn, and the parting step is the judge's.

import { judgeTools, readTrace, compareRuns, MOST_BYTES } from './judge.js';
import { openWatch } from './watch.js';
import { element } from './dom.js';
import { startRun } from './run.js';

const $ = (id) => document.getElementById(id);
const MOST_NOTES = 20;   // notes listed; a trace can give one per table it declares

// Files by the names --trace-out gives them; a single other file is the
// learner's trace, or, beside both traces, the input.
function sortFiles(files) {
  const byName = new Map(files.map((file) => [file.name, file]));
  const picked = { yours: byName.get('yours.trace'), collection: byName.get('collection.trace'), input: byName.get('input.txt') };
  const rest = files.filter((file) => !Object.values(picked).includes(file));
  if (!picked.yours && rest.length === 1) picked.yours = rest.shift();
  else if (picked.yours && picked.collection && !picked.input && rest.length === 1) picked.input = rest.shift();
  if (!picked.yours || rest.length)
    throw new Error('Open your trace alone, or the three files exercise_check --trace-out writes: yours.trace, collection.trace and input.txt.');
  return picked;
}

async function bytesOf(file) {
  if (file.size > MOST_BYTES)
    throw new Error(`${file.name}: the file holds ${file.size.toLocaleString('en')} bytes; the page reads files of at most 16 MiB`);
  return new Uint8Array(await file.arrayBuffer());
}

// A trace file read and checked; its error names the file and the line (of
// a file beyond the bound, the line that crosses it: its first MOST_BYTES + 1
// bytes tell).
async function traceOf(tools, file) {
  const bytes = new Uint8Array(await file.slice(0, MOST_BYTES + 1).arrayBuffer());
  try {
    return readTrace(tools, bytes);
  } catch (error) {
    throw new Error(`${file.name}: ${error.message}`);
  }
}

// A trace's events with its end line, which tells the views of a run cut at the bound.
const withEnd = (trace) => trace.events.concat({ name: 'end', file: '', line: 0, fields: [String(trace.total), String(trace.sent)] });

// The same steps: the events' names and fields (their source lines may differ between builds).
const sameEvents = (a, b) => a.length === b.length && a.every((event, n) => event.name === b[n].name && event.fields.join(' ') === b[n].fields.join(' '));

export function setupYours({ programs, choose, stopCurrent, tracedRun, input, watch }) {
  const ui = {
    trace: $('your-trace'), source: $('your-source'), error: $('your-trace-error'),
    useBox: $('use-box'), useBoxText: $('use-box-text'), useBoxInput: $('use-box-input'),
    comparison: $('your-comparison'), words: $('difference-text'), notes: $('difference-notes'),
    first: $('first-difference'), side: $('your-watch'),
  };
  let busy = false, pending = null, source = null, mine = null, theirs = null, parting = null, token = 0, tools = null;

  function clear() {
    if (busy) return;
    token += 1;
    pending = null;
    mine = theirs = parting = null;
    ui.side.hidden = true;
    ui.side.replaceChildren();
    ui.comparison.hidden = true;
    ui.useBox.hidden = true;
  }

  function fail(message) {
    clear();
    watch.hidden = true;
    watch.replaceChildren();
    ui.error.textContent = message;
    ui.error.hidden = false;
  }

  async function loadTools() {
    if (tools) return tools;
    try {
      tools = await judgeTools();
    } catch (error) {
      throw new Error(`The judge's reader of traces could not be loaded: ${error.message}`);
    }
    return tools;
  }

  // The learner's trace is read; the input is the one given, or the box's once confirmed.
  async function openTraces() {
    clear();
    ui.error.hidden = true;
    ui.error.textContent = '';
    const mineToken = token;
    try {
      const files = sortFiles([...ui.trace.files]);
      await loadTools();
      const yours = await traceOf(tools, files.yours);
      const collection = files.collection ? await traceOf(tools, files.collection) : null;
      const given = files.input ? new TextDecoder('utf-8').decode(await bytesOf(files.input)) : null;
      await openRead({ yours, collection, given, names: { yours: files.yours.name, collection: files.collection && files.collection.name } }, mineToken);
    } catch (error) {
      fail(error.message);
    }
  }

  // The traces of a check in this page (check.js): both sides drawn on its
  // input, the learner's code ({ name, text }) beside their steps.
  async function showGiven({ yours, collection, input: given }, code = null) {
    clear();
    if (code) source = code;   // the learner's code, shown beside their steps
    ui.error.hidden = true;
    const mineToken = token;
    try {
      await loadTools();
      const read = (name, text) => {
        try {
          return readTrace(tools, text);
        } catch (error) {
          throw new Error(`${name}: ${error.message}`);
        }
      };
      await openRead({ yours: read('yours.trace', yours), collection: read('collection.trace', collection), given,
        names: { yours: 'yours.trace', collection: 'collection.trace' } }, mineToken);
      // Both stand at the parting step the judge named.
      if (parting) await toFirstDifference();
    } catch (error) {
      fail(error.message);
    }
  }

  async function openRead({ yours, collection, given, names }, mineToken) {
    if (!programs.has(yours.program))
      throw new Error(`${names.yours}: line 1: "${yours.program}" is not a program of the collection`);
    if (collection && collection.program !== yours.program)
      throw new Error(`${names.collection}: line 1: a trace of ${collection.program}, not of ${yours.program} as ${names.yours}`);
    if (mineToken !== token) return;
    busy = true;
    try {
      await choose(yours.program, { input: given !== null ? given : input.value });
    } finally {
      busy = false;
    }
    pending = { yours, collection, program: programs.get(yours.program) };
    if (given !== null) {
      await compare();
    } else {
      ui.useBoxText.textContent = `Your trace of ${yours.program} came without its input.txt. Put the input your ` +
        'program read into the input box above, then confirm it: the collection\'s program runs on that input.';
      ui.useBox.hidden = false;
      ui.useBoxInput.focus();
    }
  }

  // The collection's run: a collection.trace opened is drawn at once, then
  // checked against this page's own run of the traced program on the input
  // (run quietly, the views staying; #your-comparison's data-checked says
  // how it went); without one, the page runs the program as Watch does.
  async function compare() {
    if (!pending) return;
    const { yours, collection, program } = pending;
    const mineToken = ++token;
    ui.useBox.hidden = true;
    ui.comparison.removeAttribute('data-checked');
    if (collection) {
      if (!(await draw(program, yours, collection, [], mineToken))) return;
      const text = await quietRun(program, input.value);
      if (mineToken !== token) return;
      let run = null;
      try {
        run = text === null ? null : readTrace(tools, text);
      } catch {
        run = null;
      }
      if (!run) {
        ui.notes.append(element('li', {}, 'This page could not run the collection\'s program on this input: its side is the collection.trace opened.'));
        ui.comparison.setAttribute('data-checked', 'not run');
      } else if (!sameEvents(run.events, collection.events)) {
        await draw(program, yours, run, ['The collection.trace opened is not what this page\'s program reports on this input; the page\'s own run is shown.'], mineToken);
        ui.comparison.setAttribute('data-checked', 'differs');
      } else {
        ui.comparison.setAttribute('data-checked', 'same');
      }
      return;
    }
    busy = true;
    let text = null;
    try {
      await stopCurrent();
      text = await tracedRun(program);
    } finally {
      busy = false;
    }
    if (mineToken !== token) return;
    if (text === null) {
      fail('The collection\'s traced program did not run to its end on this input, so there is nothing to hold your trace against.');
      return;
    }
    let run;
    try {
      run = readTrace(tools, text);
    } catch (error) {
      fail(`The collection's own run reported a trace this page cannot read: ${error.message}`);
      return;
    }
    await draw(program, yours, run, [], mineToken);
  }

  // The traced program on `text`, its output not shown: the trace it
  // reported, or null when it did not run to its end.
  function quietRun(program, text) {
    const batches = [];
    const seconds = Number($('limit') ? $('limit').value : 10);
    const run = startRun(`bin/trace/${program.name}`, new TextEncoder().encode(text), seconds > 0 ? seconds * 1000 : 10000,
                         { trace: true, onTrace: (batch) => batches.push(batch) });
    return run.done.then((result) => (result.stopped || result.crash ? null : batches.join('')));
  }

  // Both sides drawn, the comparison named and marked; false when nothing
  // could be drawn (said on the page) or another file came meanwhile.
  async function draw(program, yours, run, notes, mineToken) {
    let result;
    try {
      result = compareRuns(tools, program.name, run, yours);
    } catch (error) {
      fail(`Your trace could not be compared: ${error.message}`);
      return false;
    }
    watch.hidden = false;
    ui.side.hidden = false;
    ui.side.replaceChildren(element('h3', {}, 'Yours'));
    const box = element('div');
    ui.side.append(box);
    // The learner's side first: the view opened last is the one Present shows.
    const given = source;
    let y, t;
    try {
      y = await openWatch(box, { program: program.name, events: withEnd(yours), idPrefix: 'yours-',
        sourceName: given ? given.name : '', sourceText: given ? given.text : null });
      t = await openWatch(watch, { program: program.name, subsystem: program.subsystem, events: withEnd(run), input: input.value });
    } catch (error) {
      if (mineToken === token) fail(`Your trace could not be drawn: ${error.message}`);
      return false;
    }
    if (mineToken !== token) return false;
    theirs = t;
    mine = y;
    if (source !== given) mine.setSource(source.name, source.text);   // opened while the views were drawn
    watch.prepend(element('h3', {}, 'The collection\'s'));
    parting = result.parting;
    const said = result.notes.concat(notes);
    ui.notes.replaceChildren(...said.slice(0, MOST_NOTES).map((note) => element('li', {}, note)));
    if (said.length > MOST_NOTES) ui.notes.append(element('li', {}, `and ${(said.length - MOST_NOTES).toLocaleString('en')} more notes like these`));
    ui.comparison.hidden = false;
    // The comparison and both views in sight, wherever the learner opened the files from.
    if (ui.comparison.getBoundingClientRect().top < 0 || ui.comparison.getBoundingClientRect().top > innerHeight / 2)
      ui.comparison.scrollIntoView({ block: 'start' });
    // The judge's words for the same runs (its "first parting step:" line).
    if (parting) {
      ui.words.textContent = `First parting step: ${parting.words}`;
      ui.first.hidden = false;
      theirs.markDiffers(parting.differs.collection);
      mine.markDiffers(parting.differs.yours);
    } else {
      ui.words.textContent = result.compared
        ? 'First parting step: none; your trace agrees with the collection\'s to its end'
        : 'First parting step: not found: your trace reports no step of a kind that the collection\'s run reports';
      ui.first.hidden = true;
    }
    return true;
  }

  async function toFirstDifference() {
    if (!parting || !mine || !theirs) return;
    await Promise.all([
      theirs.goToEvent(parting.collection.round, parting.collection.event),
      mine.goToEvent(parting.yours.round, parting.yours.event),
    ]);
  }

  async function openSource() {
    const file = ui.source.files[0];
    if (!file) return;
    if (file.size > MOST_BYTES) { fail(`${file.name}: the file holds ${file.size.toLocaleString('en')} bytes; the page shows sources of at most 16 MiB`); return; }
    source = { name: file.name, text: await file.text() };
    if (mine) mine.setSource(source.name, source.text);
  }

  ui.useBoxInput.addEventListener('click', () => compare());
  ui.first.addEventListener('click', () => toFirstDifference());
  return {
    clear,
    showGiven,
    opened(id) {
      if (id === 'your-trace') return openTraces();
      return openSource();
    },
  };
}
