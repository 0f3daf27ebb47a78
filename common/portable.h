// portable: the compiler-specific spellings the collection relies on, each with
// a plain C++ fallback, so that a compiler without them (MSVC, for one) still
// builds every program with the same behaviour.
//
// PORTABLE_COLD marks a function that runs only on the way to a refusal: the
// compiler keeps it out of line and off the hot path. Where no such attribute
// is known it expands to nothing, which changes speed only.
//
// portable::add_overflows / sub_overflows(a, b, &result) store a + b (a - b)
// and return false, or return true, leaving result unspecified, when the exact
// value does not fit the type. They use the compiler's checked arithmetic when
// it has one and the plain versions below otherwise; both give the same answers.
#pragma once

#include <limits>
#include <type_traits>

#if defined(__has_builtin)
#define PORTABLE_HAS_BUILTIN(name) __has_builtin(name)
#else
#define PORTABLE_HAS_BUILTIN(name) 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define PORTABLE_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define PORTABLE_COLD __declspec(noinline)
#else
#define PORTABLE_COLD
#endif

// GCC has had the checked arithmetic since version 5, before __has_builtin existed.
#if !defined(PORTABLE_PLAIN_OVERFLOW_CHECKS) && \
    (PORTABLE_HAS_BUILTIN(__builtin_add_overflow) || (defined(__GNUC__) && __GNUC__ >= 5))
#define PORTABLE_BUILTIN_OVERFLOW_CHECKS 1
#else
#define PORTABLE_BUILTIN_OVERFLOW_CHECKS 0
#endif

namespace portable {

// The checks in plain C++ for a signed integer type: the bound is tested before
// the operation, so no overflowing value is ever formed.
template <typename T>
constexpr bool plain_add_overflows(T a, T b, T* sum) {
    static_assert(std::is_integral<T>::value && std::is_signed<T>::value, "signed integers only");
    if (b > 0 ? a > std::numeric_limits<T>::max() - b : a < std::numeric_limits<T>::min() - b) return true;
    *sum = static_cast<T>(a + b);
    return false;
}

template <typename T>
constexpr bool plain_sub_overflows(T a, T b, T* difference) {
    static_assert(std::is_integral<T>::value && std::is_signed<T>::value, "signed integers only");
    if (b < 0 ? a > std::numeric_limits<T>::max() + b : a < std::numeric_limits<T>::min() + b) return true;
    *difference = static_cast<T>(a - b);
    return false;
}

template <typename T>
inline bool add_overflows(T a, T b, T* sum) {
#if PORTABLE_BUILTIN_OVERFLOW_CHECKS
    return __builtin_add_overflow(a, b, sum);
#else
    return plain_add_overflows(a, b, sum);
#endif
}

template <typename T>
inline bool sub_overflows(T a, T b, T* difference) {
#if PORTABLE_BUILTIN_OVERFLOW_CHECKS
    return __builtin_sub_overflow(a, b, difference);
#else
    return plain_sub_overflows(a, b, difference);
#endif
}

}  // namespace portable
