// compile_support: what the site's build compiles ahead with the bundled clang
// for WebAssembly (web/node_modules/@yowasp/clang), so that a learner's first
// C++ check does not wait for it:
//
//   node web/learner/compile_support.mjs <bundle.js> throw <throw.cpp> <throw.o>
//       the support of a throw in a learner's program (throw.cpp)
//   node web/learner/compile_support.mjs <bundle.js> header <folder> <header>...
//       these standard headers precompiled (precompiled.js), as
//       <folder>/precompiled/<first header>.pch, and <folder>/precompiled.json,
//       which lists them for the compiler's worker
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { THROW_COMMAND } from './throw_command.js';
import { HEADER_COMMAND, HEADER_FILE, HEADER_PCH, headerText } from './precompiled.js';

const [bundle, kind, ...rest] = process.argv.slice(2);
const { runClang } = await import(pathToFileURL(bundle).href);
await runClang(null, {}, { fetchProgress: () => {} });  // the toolchain's files, fetched quietly

// The files the command leaves, or the end of this script with its messages.
async function compile(command, files, what) {
  const diagnostics = [];
  const keep = (bytes) => { if (bytes) diagnostics.push(new TextDecoder().decode(bytes)); };
  try {
    return await runClang(command, files, { stdout: keep, stderr: keep, fetchProgress: () => {}, decodeASCII: false });
  } catch (error) {
    console.error(`compile_support: ${what}: ${diagnostics.join('') || error.message}`);
    process.exit(1);
  }
}

if (kind === 'throw') {
  const [source, output] = rest;
  writeFileSync(output, (await compile(THROW_COMMAND, { 'throw.cpp': readFileSync(source) }, source))['throw.o']);
} else if (kind === 'header') {
  const [folder, ...headers] = rest;
  const built = await compile(HEADER_COMMAND, { [HEADER_FILE]: headerText(headers) }, headers.join(' '));
  const file = `precompiled/${headers[0]}.pch`;
  mkdirSync(path.join(folder, 'precompiled'), { recursive: true });
  writeFileSync(path.join(folder, file), built[HEADER_PCH]);
  writeFileSync(path.join(folder, 'precompiled.json'), `${JSON.stringify([{ headers, file }])}\n`);
} else {
  console.error('usage: compile_support.mjs <bundle.js> throw <throw.cpp> <throw.o> | header <folder> <header>...');
  process.exit(2);
}
