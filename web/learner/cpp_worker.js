// cpp_worker: compiles a learner's C++ file to a WASI module, by the site's
// bundled clang and lld built for WebAssembly, in a worker of its own (a
// compile takes seconds; the page goes on meanwhile). The compiler is loaded
// once (its 104 MB are fetched and compiled by the first request) and serves
// every compile after.
//
// The compiler's C++ library is built without exceptions, so a learner's
// throw would not link. Compiled with exceptions on and the two functions a
// throw calls linked in (throw.cpp), a try/throw compiles, and each throw ends
// the run, naming what was thrown: a catch never runs.
//
// Requests (each answered by one message of the same kind, with `ok`):
//   { kind: 'load', siteRoot }                     the compiler, the trace header
//   { kind: 'compile', source, deliverable }       → { wasm } or { message }: the
//                                                  compiler's errors with their lines
import { workerPort, readBytes } from './host.js';
import { THROW_COMMAND } from './throw_command.js';

const DIAGNOSTIC_BYTES = 64 * 1024;  // compiler output kept for the message

// The module's memory and stack: the native judge's default memory limit, and
// the stack a native program gets, placed first so that running past it traps.
const LINK = ['-Wl,--stack-first', '-Wl,-z,stack-size=8388608', '-Wl,--max-memory=1073741824'];


const port = await workerPort();
let runClang = null;
let traceHeader = '';
let throwObject = null;

function clangOptions(diagnostics) {
  let kept = 0;
  const keep = (bytes) => {
    if (!bytes || kept >= DIAGNOSTIC_BYTES) return;
    const piece = bytes.subarray(0, DIAGNOSTIC_BYTES - kept);
    diagnostics.push(new TextDecoder().decode(piece));
    kept += piece.length;
  };
  return { stdout: keep, stderr: keep, fetchProgress: () => {} };
}

async function load(siteRoot) {
  ({ runClang } = await import(new URL('vendor/clang/bundle.js', siteRoot).href));
  await runClang(null, {}, { fetchProgress: () => {} });  // the toolchain's files, fetched quietly
  const header = await readBytes(new URL('include/exercise/trace.h', siteRoot));
  traceHeader = header ? new TextDecoder().decode(header) : '';
  // The support of a throw (throw.cpp), compiled by the site's build; compiled
  // here where the build left it out.
  throwObject = await readBytes(new URL('learner/throw.o', siteRoot));
  if (throwObject) return;
  const source = await readBytes(new URL('learner/throw.cpp', siteRoot));
  if (!source) throw new Error('learner/throw.cpp is missing from the site');
  const diagnostics = [];
  try {
    throwObject = (await runClang(THROW_COMMAND, { 'throw.cpp': source }, { ...clangOptions(diagnostics), decodeASCII: false }))['throw.o'];
  } catch (error) {
    throw new Error(`the compiler did not build learner/throw.cpp: ${diagnostics.join('') || error.message}`);
  }
}

// Whether the program includes the learner's trace header.
const includesTrace = (source) => /^[ \t]*#[ \t]*include[ \t]*[<"]exercise\/trace\.h[>"]/m.test(source);

async function compile(source, deliverable) {
  const name = /^[a-z][a-z0-9_]*$/.test(deliverable ?? '') ? deliverable : 'solution';
  const args = ['clang++', '-std=c++17', '-O2', '-fno-color-diagnostics', '-Iinclude'];
  if (includesTrace(source)) args.push(`-DEXERCISE_TRACE=${name}`);
  args.push(`${name}.cpp`, 'throw.o', ...LINK, '-o', `${name}.wasm`);
  const files = { [`${name}.cpp`]: source, 'throw.o': throwObject, include: { exercise: { 'trace.h': traceHeader } } };
  const diagnostics = [];
  try {
    const built = await runClang(args, files, { ...clangOptions(diagnostics), decodeASCII: false });
    const wasm = built[`${name}.wasm`];
    if (!(wasm instanceof Uint8Array)) return { ok: false, message: diagnostics.join('') || 'the compiler wrote no module' };
    return { ok: true, wasm, warnings: diagnostics.join('') };
  } catch (error) {
    if (typeof error?.code !== 'number') throw error;
    return { ok: false, message: diagnostics.join('').trimEnd() || `the compiler ended with status ${error.code}` };
  }
}

port.onMessage(async (message) => {
  try {
    if (message.kind === 'load') {
      const started = performance.now();
      await load(message.siteRoot);
      port.post({ kind: 'load', ok: true, ms: performance.now() - started });
    } else if (message.kind === 'compile') {
      const started = performance.now();
      const answer = await compile(String(message.source), message.deliverable);
      port.post({ kind: 'compile', ...answer, ms: performance.now() - started }, answer.wasm ? [answer.wasm.buffer] : []);
    }
  } catch (error) {
    port.post({ kind: message.kind, ok: false, message: String(error?.message ?? error).split('\n')[0] });
  }
});
port.post({ kind: 'ready' });
