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
// for the compiler). It answers
//   { kind: 'progress', cases, shrinking, tries }   at every run;
//   { kind: 'prepared', ok, message }               once the code is prepared;
//   { kind: 'done', status, stdout, stderr, traces, input }  at the end;
//   { kind: 'failed', message }                     when the check could not run.
import { runCheck } from './judge.js';
import { programRunner } from './run.js';

// The learner's runners kept, by runtime module and language.
const runners = new Map();

self.onmessage = async ({ data }) => {
  const { deliverable, args, language, source, learner: learnerModule } = data;
  const key = `${learnerModule} ${language}`;
  let learner = null, programs = null, kept = false;
  try {
    let createLearnerRunner;
    try {
      ({ createLearnerRunner } = await import(learnerModule));
    } catch {
      postMessage({ kind: 'failed', missing: 'runtime', message: `This site has no runtime for your ${language === 'cpp' ? 'C++' : 'Python'} (${learnerModule} is not part of it).` });
      return;
    }
    learner = runners.get(key) || await createLearnerRunner(language, { siteRoot: new URL('./', location.href).href });
    runners.set(key, learner);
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
