// check: the "Check your solution" panel (#check-panel). The learner writes
// or opens a solution of the program chosen above, in Python or C++, and the
// judge's own code (exercise_check compiled to WebAssembly, judge.js) holds it
// against the collection's program on the small and edge cases, in a worker
// of its own (judge_worker.js): Stop ends that worker, and every run in it,
// at once. A check that ends by itself leaves the worker for the next one,
// with the language's runtime loaded in it; and while the panel is open, the
// worker is started and the chosen language's runtime loaded in it ahead, once
// the page is idle, so that the learner's first Check does not wait for it
// (the compiler's 104 MB take seconds to fetch and compile). The panel shows the progress,
// then the verdict line as exercise_check prints it, the shrunk input with
// both outputs and the first difference, the first parting step (with trace points, both runs drawn at
// that step beside each other, as a learner's own trace is: yours.js), and the
// native command that replays the same check.
//
// The learner writes in the code editor (editor.js: CodeMirror with the
// language's highlighting, or a plain text box on a site without it), mounted
// in #check-code. The code is kept in this browser (localStorage, per program
// and language) and never leaves the page; what the learner writes and what
// the judge says go into the page as text, never as HTML.
//
// Address: &check=1 opens the panel; &seed=<S> sets the seed; &cases=<N> the
// number of cases (500 by default, as natively); &learner=stand-in runs the
// "solution" with the stand-in runtime (learner/stand_in.js) instead of the
// learner's runtime (learner/runner.js).
import { checkArguments, nativeCommand } from './judge.js';
import { createEditor } from './editor.js';

const $ = (id) => document.getElementById(id);
const LANGUAGES = {
  python: { label: 'Python', file: 'my.py', command: ['python3', 'my.py'] },
  cpp: { label: 'C++', file: 'my.cpp', command: ['./my_solution'] },
};
const MOST_SOURCE_BYTES = 1 << 20;

// The sections of exercise_check's report of a failure, by the lines that start them.
function reportParts(report) {
  const lines = report.split('\n');
  const parts = { verdict: '', shrunk: '', input: [], expected: [], got: [], gotTitle: '', errors: [], difference: '', parting: '' };
  let into = null;
  for (const line of lines) {
    if (line.startsWith('exercise_check: ') && !parts.verdict && !line.startsWith('exercise_check: shrinking')) {
      parts.verdict = line;
      into = null;
    } else if (line.startsWith('shrunk in ')) parts.shrunk = line;
    else if (line === 'input:') into = parts.input;
    else if (line === 'the collection\'s output:') into = parts.expected;
    else if (/^your output( until it was stopped)?:$/.test(line)) { parts.gotTitle = line.slice(0, -1); into = parts.got; }
    else if (line === 'your standard error:') into = parts.errors;
    else if (line.startsWith('first difference: ')) { parts.difference = line; into = null; }
    else if (line.startsWith('first parting step: ')) { parts.parting = line; into = null; }
    else if (into && line.startsWith(' ')) into.push(line);
    else into = null;
  }
  return parts;
}

export function setupCheck({ program, input, showTraces, params }) {
  const ui = {
    panel: $('check-panel'), language: $('check-language'), code: $('check-code'), file: $('check-file'),
    run: $('check-run'), stop: $('check-stop'), limit: $('check-time-limit'), seed: $('check-seed'),
    progress: $('check-progress'), verdict: $('check-verdict'), details: $('check-details'),
    shrunk: $('check-shrunk'), input: $('check-input'), expected: $('check-expected'), got: $('check-got'),
    gotTitle: $('check-got-title'), errors: $('check-errors'), errorsBlock: $('check-errors-block'),
    difference: $('check-first-difference'), parting: $('check-parting'), useInput: $('check-use-input'),
    command: $('check-command'), scale: $('check-scale-command'), report: $('check-report'),
    reportBox: $('check-report-box'), message: $('check-message'),
  };
  const learnerModule = params.get('learner') === 'stand-in' ? './learner/stand_in.js' : './learner/runner.js';
  const cases = (() => {
    const n = Number(params.get('cases'));
    return Number.isInteger(n) && n >= 1 && n <= 10000000 ? n : 0;
  })();
  if (params.has('seed') && /^\d{1,20}$/.test(params.get('seed'))) ui.seed.value = params.get('seed');
  // worker: the judge's worker of the check going on; spare: the one the last
  // check ended in, kept for the next.
  let worker = null, spare = null, shrunkInput = null, saving = 0, shownKey = null, checkedCode = '';
  // The languages whose runtime each judge's worker was asked to load.
  const loads = new WeakMap();

  // The editor is made asynchronously (its bundle loads first): until it is
  // there, the code it is to show waits in `pending`.
  let editor = null, pending = '';
  const code = {
    get: () => (editor ? editor.getValue() : pending),
    set(text) {
      pending = text;
      if (editor) editor.setValue(text);
    },
  };
  const edited = () => {
    clearTimeout(saving);
    saving = setTimeout(saveCode, 300);
  };
  createEditor(ui.code, { language: ui.language.value, value: pending, onChange: edited, label: 'Your solution' })
    .then((made) => {
      editor = made;
      editor.setValue(pending);
      editor.setLanguage(ui.language.value);
      ui.code.dataset.ready = 'true';
    });
  // For the page's tests: the code as the learner's edit would set it, and as it stands.
  ui.code.checkCode = { get: code.get, set: (text) => { code.set(text); edited(); } };

  // The code in the box belongs to the program and language it was loaded for
  // (shownKey): a save still pending when either changes goes there.
  const storageKey = () => `check:${program()}:${ui.language.value}`;
  function loadCode() {
    if (shownKey !== null && saving) saveCode();
    shownKey = storageKey();
    let kept = null;
    try { kept = localStorage.getItem(shownKey); } catch { kept = null; }
    code.set(kept || '');
    if (editor) editor.setLanguage(ui.language.value);
  }
  function saveCode() {
    clearTimeout(saving);
    saving = 0;
    try { localStorage.setItem(shownKey || storageKey(), code.get()); } catch { /* storage refused: the code stays in the box */ }
  }

  function seed() {
    const text = ui.seed.value.trim();
    return /^\d{1,20}$/.test(text) ? text : '1';
  }
  function timeLimit() {
    const seconds = Number(ui.limit.value);
    return Number.isFinite(seconds) && seconds > 0 && seconds <= 86400 ? seconds : 10;
  }

  // The native command that replays this check, and the scale tier's.
  function showCommands() {
    const language = LANGUAGES[ui.language.value];
    const given = { deliverable: program(), seed: seed(), cases, timeLimit: ui.limit.value === '10' ? 0 : timeLimit(), command: language.command };
    ui.command.textContent = nativeCommand(given);
    ui.scale.textContent = `exercise_check ${program()} --seed ${seed()} -- ${language.command.join(' ')}`;
  }

  function setBusy(busy) {
    ui.run.disabled = busy;
    ui.stop.disabled = !busy;
    ui.language.disabled = busy;
  }

  function clearResult() {
    ui.verdict.hidden = true;
    ui.verdict.textContent = '';
    ui.details.hidden = true;
    ui.message.hidden = true;
    ui.message.textContent = '';
    ui.reportBox.hidden = true;
    ui.report.textContent = '';
    shrunkInput = null;
  }

  // Ends the check going on with its worker (Stop, another program), or,
  // given `keep`, as it ended by itself, its worker kept for the next check.
  function stop(words, keep = false) {
    if (!worker) return;
    if (keep) {
      spare = worker;
    } else {
      worker.terminate();
      ui.panel.dataset.warmed = '';
      warmSoon();  // a worker ended with its runtime: the next is warmed at idle
    }
    worker = null;
    setBusy(false);
    ui.progress.textContent = words;
  }

  // The judge's worker for the next check, started ahead with the chosen
  // language's runtime loading in it (runner.js's warm()). Only at idle, and
  // only once per worker and language: a check that comes meanwhile takes the
  // worker and waits for the same load. The panel's data-warmed names the
  // languages loaded in it.
  let warmAsked = false;
  function warmSoon() {
    if (warmAsked) return;
    warmAsked = true;
    const whenIdle = () => {
      const go = () => { warmAsked = false; warmNow(); };
      if (typeof requestIdleCallback === 'function') requestIdleCallback(go, { timeout: 3000 });
      else setTimeout(go, 200);
    };
    if (document.readyState === 'complete') whenIdle();
    else addEventListener('load', whenIdle, { once: true });
  }
  async function warmNow() {
    const language = ui.language.value;
    if (worker || ui.panel.hidden) return;  // a check going on loads its own runtime
    if (spare && loads.get(spare)?.has(language)) return;
    if (learnerModule === './learner/runner.js') {
      try {
        const { missingRuntime } = await import(learnerModule);
        if (await missingRuntime(language)) return;  // the panel says what is missing
      } catch {
        return;
      }
      if (worker || ui.language.value !== language || (spare && loads.get(spare)?.has(language))) return;
    }
    if (!spare) {
      spare = new Worker('judge_worker.js', { type: 'module' });
      loads.set(spare, new Set());
    }
    const mine = spare;
    loads.get(mine).add(language);
    mine.onmessage = ({ data }) => {
      if (data.kind !== 'warmed' || (mine !== spare && mine !== worker)) return;
      if (data.ok) ui.panel.dataset.warmed = [...new Set([...(ui.panel.dataset.warmed || '').split(' '), data.language])].filter(Boolean).join(' ');
      else loads.get(mine).delete(data.language);  // the check itself tries again, and says why
    };
    mine.onerror = (event) => {
      event.preventDefault();
      mine.terminate();
      if (spare === mine) {
        spare = null;
        ui.panel.dataset.warmed = '';
      }
    };
    mine.postMessage({ kind: 'warm', language, learner: learnerModule });
  }

  function say(text) {
    ui.message.textContent = text;
    ui.message.hidden = false;
  }

  // A site built without the chosen language's runtime says so as the
  // language is chosen, not only when Check is pressed.
  let probed = 0;
  async function sayWhatIsMissing() {
    if (learnerModule !== './learner/runner.js') return;
    const asked = ++probed, language = ui.language.value;
    let missing = null;
    try {
      const { missingRuntime } = await import(learnerModule);
      missing = await missingRuntime(language);
    } catch {
      missing = null;  // no runner at all: Check names that
    }
    if (asked === probed && missing && !worker && ui.language.value === language) say(missing);
  }

  function show(result) {
    ui.report.textContent = result.stdout + result.stderr;
    ui.reportBox.hidden = false;
    const parts = reportParts(result.stdout);
    const lastLine = result.stdout.trim().split('\n').filter((line) => line.startsWith(`exercise_check: ${program()}: `)).pop();
    ui.verdict.textContent = (result.status === 0 ? lastLine : parts.verdict) ||
      result.stderr.trim().split('\n').pop() || `exercise_check ended with status ${result.status}`;
    ui.verdict.dataset.status = String(result.status);
    ui.verdict.hidden = false;
    if (result.status !== 1 || !parts.input.length) return;
    ui.shrunk.textContent = parts.shrunk;
    ui.input.textContent = parts.input.join('\n');
    ui.expected.textContent = parts.expected.join('\n');
    ui.got.textContent = parts.got.join('\n');
    ui.gotTitle.textContent = parts.gotTitle ? parts.gotTitle.replace(/^y/, 'Y') : 'Your output';
    ui.errors.textContent = parts.errors.join('\n');
    ui.errorsBlock.hidden = !parts.errors.length;
    ui.difference.textContent = parts.difference;
    ui.parting.textContent = parts.parting;
    ui.parting.hidden = !parts.parting;
    shrunkInput = result.input ? new TextDecoder('utf-8').decode(result.input) : null;
    ui.useInput.hidden = shrunkInput === null;
    ui.details.hidden = false;
    if (result.traces && showTraces) showTraces(result.traces, { name: LANGUAGES[ui.language.value].file, text: checkedCode });
  }

  async function start() {
    stop('');
    clearResult();
    saveCode();
    showCommands();
    const source = code.get();
    checkedCode = source;
    if (!source.trim()) {
      say('Write your solution in the box first, or open its file.');
      return;
    }
    const language = LANGUAGES[ui.language.value];
    const deliverable = program();
    const args = checkArguments({ deliverable, seed: seed(), cases, timeLimit: timeLimit(), command: language.command });
    const total = cases || 500;
    worker = spare || new Worker('judge_worker.js', { type: 'module' });
    spare = null;
    if (!loads.has(worker)) loads.set(worker, new Set());
    loads.get(worker).add(ui.language.value);
    const mine = worker;
    setBusy(true);
    ui.progress.textContent = ui.language.value === 'cpp' ? 'Compiling your solution…' : 'Preparing your solution…';
    worker.onmessage = ({ data }) => {
      if (worker !== mine) return;
      if (data.kind === 'prepared') {
        if (!data.ok) {
          stop('', true);
          say(data.message);
        } else {
          ui.progress.textContent = `Judging: case 0 of ${total}`;
        }
      } else if (data.kind === 'progress') {
        ui.progress.textContent = data.shrinking
          ? `Judging: a failure on case ${data.cases} of ${total}; shrinking it: ${data.tries} tries`
          : `Judging: case ${data.cases} of ${total}`;
      } else if (data.kind === 'failed') {
        stop('');
        say(data.message);
      } else if (data.kind === 'done') {
        stop('Done.', true);
        show(data);
      }
    };
    worker.onerror = (event) => {
      if (spare === mine) {
        spare = null;
        mine.terminate();
        ui.panel.dataset.warmed = '';
      }
      if (worker !== mine) return;
      event.preventDefault();
      stop('');
      say(`The judge could not run: ${event.message || 'its worker failed'}`);
    };
    worker.postMessage({ deliverable, args, language: ui.language.value, source, learner: learnerModule });
  }

  async function openFile() {
    const file = ui.file.files[0];
    if (!file) return;
    if (file.size > MOST_SOURCE_BYTES) {
      say(`${file.name}: the file holds ${file.size.toLocaleString('en')} bytes; the page takes solutions of at most 1 MiB`);
      return;
    }
    const text = await file.text();
    const language = /\.(cpp|cc|cxx|c\+\+)$/i.test(file.name) ? 'cpp' : /\.py$/i.test(file.name) ? 'python' : ui.language.value;
    if (language !== ui.language.value) {
      ui.language.value = language;
      loadCode();
    }
    code.set(text);
    saveCode();
    showCommands();
  }

  ui.run.addEventListener('click', () => start());
  ui.stop.addEventListener('click', () => stop('Stopped.'));
  ui.language.addEventListener('change', () => {
    clearResult();
    loadCode();
    showCommands();
    sayWhatIsMissing();
    warmSoon();
  });
  ui.file.addEventListener('change', () => openFile());
  addEventListener('pagehide', () => { if (saving) saveCode(); });
  ui.seed.addEventListener('change', () => {
    const url = new URL(location.href);
    url.searchParams.set('seed', seed());
    history.replaceState(null, '', url);
    showCommands();
  });
  ui.limit.addEventListener('change', () => showCommands());
  ui.useInput.addEventListener('click', () => {
    if (shrunkInput === null) return;
    input.value = shrunkInput;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.focus();
  });
  loadCode();
  showCommands();
  sayWhatIsMissing();
  warmSoon();
  return {
    // The program chosen above changed: its own code, its own commands, no old result.
    programChanged() {
      stop('');
      clearResult();
      loadCode();
      showCommands();
    },
  };
}
