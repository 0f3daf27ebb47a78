// compile_throw: compiles web/learner/throw.cpp into the site's learner/throw.o
// with the bundled clang for WebAssembly (web/node_modules/@yowasp/clang), at
// build time, so that a learner's first C++ check does not wait for it.
//
//   node web/learner/compile_throw.mjs <@yowasp/clang's bundle.js> <throw.cpp> <throw.o>
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { THROW_COMMAND } from './throw_command.js';

const [bundle, source, output] = process.argv.slice(2);
const { runClang } = await import(pathToFileURL(bundle).href);
await runClang(null, {}, { fetchProgress: () => {} });  // the toolchain's files, fetched quietly
const diagnostics = [];
const keep = (bytes) => { if (bytes) diagnostics.push(new TextDecoder().decode(bytes)); };
try {
  const files = await runClang(THROW_COMMAND, { 'throw.cpp': readFileSync(source) },
    { stdout: keep, stderr: keep, fetchProgress: () => {}, decodeASCII: false });
  writeFileSync(output, files['throw.o']);
} catch (error) {
  console.error(`compile_throw: ${source}: ${diagnostics.join('') || error.message}`);
  process.exit(1);
}
