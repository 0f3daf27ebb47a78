// precompiled: the precompiled headers a learner's C++ compile starts from,
// shared by the compiler's worker (cpp_worker.js) and the site's build
// (compile_support.mjs), which precompiles <iostream> ahead.
//
// Reading and parsing the library's headers is most of a compile (about 2.4 s
// of 3 s for <iostream>, <string> and <vector>). A compile given a precompiled
// header reads those headers' parsed form instead (about 1 s in all), and it
// is the same program: a precompiled header is only used when every header in
// it is one that the file includes first, before anything else it says (a
// comment or a blank line aside), and is a standard one, which the standard
// lets a program include in any order. Each header's own guard makes the
// file's include of it a no-op after the precompiled one. (Checked: the
// modules come out byte for byte the same, learner_cpp.test.js.)

// The compile's options; a precompiled header is built with the same ones (a
// header precompiled with others cannot be used).
export const COMPILE_OPTIONS = ['-std=c++17', '-O2', '-fno-color-diagnostics'];

export const HEADER_FILE = 'leading_includes.h';
export const HEADER_PCH = 'leading_includes.pch';

// The C++17 library's headers and the C library's that C++ has too (the .h
// names), but <cassert> and <assert.h>, which are made to be included again
// under another NDEBUG. Both standards let these be included in any order.
export const STANDARD_HEADERS = new Set(`algorithm any array atomic bitset ccomplex cctype cerrno cfenv cfloat
  charconv chrono cinttypes ciso646 climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg
  cstdbool cstddef cstdint cstdio cstdlib cstring ctgmath ctime cuchar cwchar cwctype deque exception execution
  filesystem forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
  limits list locale map memory memory_resource mutex new numeric optional ostream queue random ratio regex
  scoped_allocator set shared_mutex sstream stack stdexcept streambuf string string_view strstream system_error
  thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h setjmp.h signal.h stdarg.h stdbool.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h`
  .split(/\s+/));

// The standard headers `source` includes before anything else, in its order,
// each once. The first line that is not such an include, a comment or blank
// ends them (a #define, a quoted include, a spliced line, code), but the
// include of the learner's trace header, which is passed over: it defines no
// name a standard header uses, so the headers after it read the same before it.
export function leadingHeaders(source) {
  const headers = [];
  let inComment = false;
  for (const raw of String(source).replace(/^\uFEFF/, '').split('\n')) {
    let line = raw.replace(/\r$/, '');
    if (line.endsWith('\\')) break;
    let rest = '';
    for (;;) {
      if (inComment) {
        const end = line.indexOf('*/');
        if (end < 0) { line = ''; break; }
        line = line.slice(end + 2);
        inComment = false;
      }
      const open = line.search(/\/[*/]/);
      if (open < 0) { rest += line; break; }
      rest += line.slice(0, open);
      if (line[open + 1] === '/') break;
      inComment = true;
      line = line.slice(open + 2);
    }
    rest = rest.trim();
    if (rest === '') continue;
    if (/^#\s*include\s*[<"]exercise\/trace\.h[>"]$/.test(rest)) continue;
    const include = /^#\s*include\s*<([a-z_]+(?:\.h)?)>$/.exec(rest);
    if (!include || !STANDARD_HEADERS.has(include[1])) break;
    if (!headers.includes(include[1])) headers.push(include[1]);
  }
  return headers;
}

// What a header of these includes is precompiled from.
export const headerText = (headers) => headers.map((name) => `#include <${name}>\n`).join('');

// The compiler's command that precompiles HEADER_FILE into HEADER_PCH.
export const HEADER_COMMAND = ['clang++', ...COMPILE_OPTIONS, '-x', 'c++-header', HEADER_FILE,
  '-Xclang', '-fno-pch-timestamp', '-o', HEADER_PCH];

// Of the precompiled headers `entries` ({ headers, pch }), the one with the
// most headers that `headers` (a file's leading ones) all include; null if none.
export function chooseHeader(entries, headers) {
  let best = null;
  for (const entry of entries)
    if (entry.headers.every((name) => headers.includes(name)) && (!best || entry.headers.length > best.headers.length))
      best = entry;
  return best;
}

// The same set of headers, in whatever order.
export const sameHeaders = (a, b) => a.length === b.length && a.every((name) => b.includes(name));
