// judge_worker: one check of a learner's solution, in a worker of its own (a
// module worker), so that the page never waits on the judge and Stop ends the
// check, every run in it included, by ending this worker.
//
// The page posts { deliverable, args, language, source, learner }: the
// command line of exercise_check (judge.js's checkArguments), the learner's
// code and the module that runs it (learner/runner.js, or a stand-in with its
// interface). The worker prepares the code (a syntax check, a compile), then
// runs the judge's own module on it: the collection's program runs in a
// worker of its own (run.js, programRunner), every run of the learner's in the
// runner's.
//
// The worker serves one check after another: the page keeps it between checks
// (not after a Stop, which ends it), and the learner's runner of each language
// is kept with it, so that the next check finds the interpreter loaded, or the
// compiler, rather than loading it again (about 2 s for Pyodide, 2.6 s more
// for the compiler). The page may ask it ahead of a check to load a
// language's runtime, { kind: 'warm', language, learner }, answered
// { kind: 'warmed', language, ok }: a check that comes meanwhile waits for
// the same load rather than starting another. It answers a check
//   { kind: 'progress', cases, shrinking, tries }   at every run;
//   { kind: 'prepared', ok, message }               once the code is prepared;
//   { kind: 'done', status, stdout, stderr, traces, input }  at the end;
//   { kind: 'failed', message }                     when the check could not run.
import { runCheck } from './judge.js';
import { programRunner } from './run.js';

// The learner's runners kept, by runtime module and language: each a promise
// of the runner, its runtime loaded or loading.
const runners = new Map();

// The runner of `language`, made (and its runtime loaded) the first time.
function runnerOf(learnerModule, language) {
  const key = `${learnerModule} ${language}`;
  if (!runners.has(key)) {
    const made = (async () => {
      const { createLearnerRunner } = await import(learnerModule);
      const runner = await createLearnerRunner(language, { siteRoot: new URL('./', location.href).href });
      if (runner.warm) {
        const warmed = await runner.warm();
        if (!warmed.ok) {
          runner.close();
          throw Object.assign(new Error(warmed.message), { loading: true });
        }
      }
      return runner;
    })();
    runners.set(key, made);
    made.catch(() => { if (runners.get(key) === made) runners.delete(key); });
  }
  return runners.get(key);
}

async function warm({ language, learner: learnerModule }) {
  try {
    await runnerOf(learnerModule, language);
    postMessage({ kind: 'warmed', language, ok: true });
  } catch (error) {
    postMessage({ kind: 'warmed', language, ok: false, message: String((error && error.message) || error) });
  }
}

self.onmessage = async ({ data }) => {
  if (data.kind === 'warm') {
    warm(data);
    return;
  }
  const { deliverable, args, language, source, learner: learnerModule } = data;
  const key = `${learnerModule} ${language}`;
  let learner = null, programs = null, kept = false;
  try {
    try {
      await import(learnerModule);
    } catch {
      postMessage({ kind: 'failed', missing: 'runtime', message: `This site has no runtime for your ${language === 'cpp' ? 'C++' : 'Python'} (${learnerModule} is not part of it).` });
      return;
    }
    try {
      learner = await runnerOf(learnerModule, language);
    } catch (error) {
      // A runtime that did not load is the prepare's failure (the next check
      // loads it again); a runner that could not be made, the check's.
      if (!error || !error.loading) throw error;
      postMessage({ kind: 'prepared', ok: false, message: error.message });
      return;
    }
    const prepared = await learner.prepare(source, deliverable);
    kept = true;
    postMessage({ kind: 'prepared', ok: prepared.ok, message: prepared.message || '' });
    if (!prepared.ok) return;
    kept = false;
    const { default: createJudge } = await import('./bin/exercise_check.mjs');
    programs = programRunner();
    const runProgram = (kind, input, { timeLimitMs, outputCap }) =>
      programs.run(kind === 'traced' ? `bin/trace/${deliverable}` : `bin/${deliverable}`, input, timeLimitMs,
                   { outputCap, trace: kind === 'traced' });
    const result = await runCheck(createJudge, {
      deliverable, args, runProgram, learner,
      onProgress: (progress) => postMessage({ kind: 'progress', ...progress }),
    });
    kept = true;
    if (programs) programs.close();
    programs = null;
    postMessage({ kind: 'done', ...result });
  } catch (error) {
    postMessage({ kind: 'failed', message: String((error && error.message) || error) });
  } finally {
    // A runner whose check failed on the way is not trusted with the next one.
    if (learner && !kept) {
      learner.close();
      runners.delete(key);
    }
    if (programs) programs.close();
  }
};
