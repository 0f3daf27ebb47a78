// stand_in: a learner's runtime for trying the "Check your solution" panel
// without one (opened with &learner=stand-in in the address): the "solution"
// names a program of the site that plays the learner, on a line of its own,
//
//   # stand-in: bin/min_coins
//
// and each run is a run of that WebAssembly program, as the judge runs the
// collection's (run.js, programRunner; traced or not, a traced run reporting
// the program's trace as the learner's). It has the interface of learner/runner.js, so that either
// serves the panel.
import { programRunner } from '../run.js';

export async function createLearnerRunner(language, { siteRoot } = {}) {
  let path = null;
  const programs = programRunner();
  return {
    async prepare(source) {
      const named = /^\s*(?:#|\/\/)\s*stand-in:\s*(\S+)\s*$/m.exec(source);
      if (!named) return { ok: false, message: 'line 1: no "# stand-in: <program of the site>" line names the program that plays the solution' };
      path = new URL(named[1], siteRoot || location.href).href;
      return { ok: true };
    },
    async run(input, { timeLimitMs, outputCap, traced }) {
      return programs.run(path, input, timeLimitMs, { outputCap, trace: Boolean(traced) });
    },
    close() { programs.close(); },
  };
}
