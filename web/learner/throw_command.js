// throw_command: how throw.cpp (the support of a throw in a learner's C++) is
// compiled, the same by the site's build (compile_support.mjs) and by the
// compiler's worker where the build left its object out (cpp_worker.js).
export const THROW_COMMAND = ['clang++', '-std=c++17', '-O2', '-c', 'throw.cpp', '-o', 'throw.o'];
