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
// A compile starts from a precompiled header where one fits the file's
// leading includes (precompiled.js): the site's own of <iostream>, or one this
// worker was given after an earlier compile (`adopt`), which a second worker
// precompiled meanwhile (`precompile`), so that the learner's next compile
// finds it. Where a compile that started from one fails on something other
// than the learner's own lines (a fatal error, a message that names the
// precompiled header), it is compiled again without it, and that is the answer.
//
// Requests (each answered by one message of the same kind, with `ok`):
//   { kind: 'load', siteRoot }                     the compiler, the trace header,
//                                                  the site's precompiled headers
//   { kind: 'compile', source, deliverable, precompiled }
//                                                  → { wasm } or { message }: the
//                                                  compiler's errors with their lines;
//                                                  `precompiled` false compiles without
//                                                  a precompiled header. `header`: the
//                                                  headers of the one used, or null;
//                                                  `wanted`: the file's leading headers
//                                                  when no precompiled header has them all
//   { kind: 'precompile', headers }                → { pch }
//   { kind: 'adopt', headers, pch }                the next compiles may start from it
import { workerPort, readBytes } from './host.js';
import { THROW_COMMAND } from './throw_command.js';
import { COMPILE_OPTIONS, HEADER_COMMAND, HEADER_FILE, HEADER_PCH, chooseHeader, headerText, leadingHeaders,
  sameHeaders } from './precompiled.js';

const DIAGNOSTIC_BYTES = 64 * 1024;  // compiler output kept for the message

// The module's memory and stack: the native judge's default memory limit, and
// the stack a native program gets, placed first so that running past it traps.
const LINK = ['-Wl,--stack-first', '-Wl,-z,stack-size=8388608', '-Wl,--max-memory=1073741824'];


const ADOPTED_HEADERS = 4;  // precompiled headers kept besides the site's (13 MB or more each)

const port = await workerPort();
let runClang = null;
let traceHeader = '';
let throwObject = null;
let shipped = [];   // the site's precompiled headers: { headers, pch }
let adopted = [];   // those given since, the latest last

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
  const headers = siteHeaders(siteRoot).catch(() => []);  // fetched while the compiler loads; none if it fails
  ({ runClang } = await import(new URL('vendor/clang/bundle.js', siteRoot).href));
  await runClang(null, {}, { fetchProgress: () => {} });  // the toolchain's files, fetched quietly
  const header = await readBytes(new URL('include/exercise/trace.h', siteRoot));
  traceHeader = header ? new TextDecoder().decode(header) : '';
  shipped = await headers;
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

// The site's precompiled headers, as learner/precompiled.json lists them; none
// where the site was built without them or a file is missing.
async function siteHeaders(siteRoot) {
  const list = await readBytes(new URL('learner/precompiled.json', siteRoot));
  if (!list) return [];
  let entries;
  try {
    entries = JSON.parse(new TextDecoder().decode(list));
  } catch {
    return [];
  }
  const found = await Promise.all((Array.isArray(entries) ? entries : []).map(async (entry) => {
    if (!Array.isArray(entry?.headers) || !entry.headers.length || typeof entry.file !== 'string') return null;
    const pch = await readBytes(new URL(`learner/${entry.file}`, siteRoot));
    return pch ? { headers: entry.headers.map(String), pch } : null;
  }));
  return found.filter(Boolean);
}

// Whether the program includes the learner's trace header.
const includesTrace = (source) => /^[ \t]*#[ \t]*include[ \t]*[<"]exercise\/trace\.h[>"]/m.test(source);

// The learner's file compiled, from the precompiled header that fits it best.
async function compile(source, deliverable, precompiled = true) {
  const name = /^[a-z][a-z0-9_]*$/.test(deliverable ?? '') ? deliverable : 'solution';
  const headers = leadingHeaders(source);
  const entry = precompiled ? chooseHeader([...adopted, ...shipped], headers) : null;
  const wanted = headers.length && !(entry && sameHeaders(entry.headers, headers)) ? headers : null;
  const answer = await compileWith(source, name, entry);
  const again = entry && (answer.ok ? answer.warnings.includes(HEADER_FILE)
    : /\bfatal error: /.test(answer.message) || answer.message.includes(HEADER_FILE));
  if (again) return { ...await compileWith(source, name, null), header: null, wanted };
  return { ...answer, header: entry ? entry.headers : null, wanted };
}

// One compile of the learner's file, from the precompiled header `entry` or
// from nothing (null).
async function compileWith(source, name, entry) {
  const args = ['clang++', ...COMPILE_OPTIONS, '-Iinclude'];
  if (includesTrace(source)) args.push(`-DEXERCISE_TRACE=${name}`);
  const files = { [`${name}.cpp`]: source, 'throw.o': throwObject, include: { exercise: { 'trace.h': traceHeader } } };
  if (entry) {
    args.push('-include-pch', HEADER_PCH);
    files[HEADER_PCH] = entry.pch;
    files[HEADER_FILE] = headerText(entry.headers);
  }
  args.push(`${name}.cpp`, 'throw.o', ...LINK, '-o', `${name}.wasm`);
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

// The standard headers `headers` precompiled, with the compile's own options.
async function precompile(headers) {
  const names = headers.map(String);
  if (!names.length || !names.every((name) => leadingHeaders(`#include <${name}>`).length === 1))
    return { ok: false, message: 'not standard headers' };
  const diagnostics = [];
  try {
    const built = await runClang(HEADER_COMMAND, { [HEADER_FILE]: headerText(names) },
      { ...clangOptions(diagnostics), decodeASCII: false });
    const pch = built[HEADER_PCH];
    return { ok: true, pch: pch.byteLength === pch.buffer.byteLength ? pch : pch.slice() };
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
      const answer = await compile(String(message.source), message.deliverable, message.precompiled !== false);
      port.post({ kind: 'compile', ...answer, ms: performance.now() - started }, answer.wasm ? [answer.wasm.buffer] : []);
    } else if (message.kind === 'precompile') {
      const started = performance.now();
      const answer = await precompile(Array.isArray(message.headers) ? message.headers : []);
      port.post({ kind: 'precompile', ...answer, ms: performance.now() - started }, answer.pch ? [answer.pch.buffer] : []);
    } else if (message.kind === 'adopt') {
      const headers = Array.isArray(message.headers) ? message.headers.map(String) : [];
      if (headers.length && message.pch) {
        adopted = adopted.filter((entry) => !sameHeaders(entry.headers, headers));
        adopted.push({ headers, pch: new Uint8Array(message.pch) });
        adopted = adopted.slice(-ADOPTED_HEADERS);
      }
      port.post({ kind: 'adopt', ok: true });
    }
  } catch (error) {
    port.post({ kind: message.kind, ok: false, message: String(error?.message ?? error).split('\n')[0] });
  }
});
port.post({ kind: 'ready' });
