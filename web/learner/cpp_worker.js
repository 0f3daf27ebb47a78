// cpp_worker: compiles a learner's C++ file to a WASI module, by the site's
// bundled clang and lld built for WebAssembly, in a worker of its own (a
// compile takes seconds; the page goes on meanwhile). The compiler is loaded
// once (its 104 MB are fetched and compiled by the first request) and serves
// every compile after.
//
// The compiler's C++ library is built without exceptions, so a learner's
// throw would not link. Compiled with exceptions on and the two functions a
// throw calls supplied here, a try/throw compiles, and each throw ends the
// run, naming what was thrown: a catch never runs.
//
// Requests (each answered by one message of the same kind, with `ok`):
//   { kind: 'load', siteRoot }                     the compiler, the trace header
//   { kind: 'compile', source, deliverable }       → { wasm } or { message }: the
//                                                  compiler's errors with their lines
import { workerPort, readBytes } from './host.js';

const DIAGNOSTIC_BYTES = 64 * 1024;  // compiler output kept for the message

// The module's memory and stack: the native judge's default memory limit, and
// the stack a native program gets, placed first so that running past it traps.
const LINK = ['-Wl,--stack-first', '-Wl,-z,stack-size=8388608', '-Wl,--max-memory=1073741824'];

// The throw of a learner's program: a line to standard error and a call into
// the runner (exercise.thrown), which ends the run there. The thrown object's
// what() is told for the standard exceptions, its type for every one.
const THROW = String.raw`
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <ios>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <variant>
#include <cxxabi.h>

extern "C" __attribute__((import_module("exercise"), import_name("thrown")))
void exercise_thrown(const char* text, std::size_t length, int out_of_memory);

extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
    return std::malloc(size != 0 ? size : 1);
}

template <typename T>
static bool what_of(const std::type_info* type, void* object, const char*& what) {
    if (*type != typeid(T)) return false;
    what = static_cast<const std::exception*>(static_cast<T*>(object))->what();
    return true;
}

extern "C" void __cxa_throw(void* object, std::type_info* type, void* (*)(void*)) {
    const char* what = nullptr;
    what_of<std::exception>(type, object, what) || what_of<std::logic_error>(type, object, what) ||
        what_of<std::runtime_error>(type, object, what) || what_of<std::out_of_range>(type, object, what) ||
        what_of<std::invalid_argument>(type, object, what) || what_of<std::length_error>(type, object, what) ||
        what_of<std::domain_error>(type, object, what) || what_of<std::range_error>(type, object, what) ||
        what_of<std::overflow_error>(type, object, what) || what_of<std::underflow_error>(type, object, what) ||
        what_of<std::bad_alloc>(type, object, what) || what_of<std::bad_array_new_length>(type, object, what) ||
        what_of<std::bad_cast>(type, object, what) || what_of<std::bad_typeid>(type, object, what) ||
        what_of<std::bad_function_call>(type, object, what) || what_of<std::bad_optional_access>(type, object, what) ||
        what_of<std::bad_variant_access>(type, object, what) || what_of<std::system_error>(type, object, what) ||
        what_of<std::ios_base::failure>(type, object, what);
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type->name();
    if (what != nullptr) text += std::string(": ") + what;
    std::fprintf(stderr, "an exception was thrown: %s\n", text.c_str());
    std::fflush(stderr);
    exercise_thrown(text.data(), text.size(), *type == typeid(std::bad_alloc) ? 1 : 0);
    std::abort();
}
`;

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
  const diagnostics = [];
  try {
    const files = await runClang(['clang++', '-std=c++17', '-O2', '-c', 'throw.cpp', '-o', 'throw.o'],
      { 'throw.cpp': THROW }, clangOptions(diagnostics));
    throwObject = files['throw.o'];
  } catch (error) {
    throw new Error(`the compiler did not build its own support code: ${diagnostics.join('') || error.message}`);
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
