// throw: the two functions a throw in a learner's C++ calls, linked into every
// program the page compiles (web/learner/cpp_worker.js). The compiler's C++
// library is built without exceptions, so that a throw would not link; with
// these a try/throw compiles, and each throw ends the run: a line to standard
// error, then a call into the runner (exercise.thrown, web/learner/
// wasi_worker.js), which ends the run there. A catch never runs. The thrown
// object's what() is told for the standard exceptions, its type for every one.
// Compiled once by the site's build (web/learner/compile_support.mjs), into
// site/learner/throw.o.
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
