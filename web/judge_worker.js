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
// runner's. It
// answers
//   { kind: 'progress', cases, shrinking, tries }   at every run;
//   { kind: 'prepared', ok, message }               once the code is prepared;
//   { kind: 'done', status, stdout, stderr, traces, input }  at the end;
//   { kind: 'failed', message }                     when the check could not run.
import { runCheck } from './judge.js';
import { programRunner } from './run.js';

self.onmessage = async ({ data }) => {
  const { deliverable, args, language, source, learner: learnerModule } = data;
  let learner = null, programs = null;
  try {
    let createLearnerRunner;
    try {
      ({ createLearnerRunner } = await import(learnerModule));
    } catch {
      postMessage({ kind: 'failed', missing: 'runtime', message: `This site has no runtime for your ${language === 'cpp' ? 'C++' : 'Python'} (${learnerModule} is not part of it).` });
      return;
    }
    learner = await createLearnerRunner(language, { siteRoot: new URL('./', location.href).href });
    const prepared = await learner.prepare(source, deliverable);
    postMessage({ kind: 'prepared', ok: prepared.ok, message: prepared.message || '' });
    if (!prepared.ok) return;
    const { default: createJudge } = await import('./bin/exercise_check.mjs');
    programs = programRunner();
    const runProgram = (kind, input, { timeLimitMs, outputCap }) =>
      programs.run(kind === 'traced' ? `bin/trace/${deliverable}` : `bin/${deliverable}`, input, timeLimitMs,
                   { outputCap, trace: kind === 'traced' });
    const result = await runCheck(createJudge, {
      deliverable, args, runProgram, learner,
      onProgress: (progress) => postMessage({ kind: 'progress', ...progress }),
    });
    postMessage({ kind: 'done', ...result });
  } catch (error) {
    postMessage({ kind: 'failed', message: String((error && error.message) || error) });
  } finally {
    if (learner) learner.close();
    if (programs) programs.close();
  }
};
