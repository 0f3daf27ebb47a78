// table_storage: heap storage for the large tables that the tabulation
// strategies fill, as a drop-in allocator for std::vector.
//
// A table is first touched as it fills, and on Linux every first touch of a
// 4 KiB page is a page fault. For tables of hundreds of MiB those faults cost
// more than the fill itself (measured: about 300 ms of a 400 MiB table's
// 420 ms on the benchmark machine). Blocks of 2 MiB or more are therefore
// aligned to 2 MiB and offered to the kernel for transparent huge pages, which
// takes 512 times fewer faults; the kernel may decline. The block comes from the
// aligned operator new, which every C++17 library has; the advice is given only
// where the system declares it (a Linux madvise with MADV_HUGEPAGE), and
// elsewhere the block is an ordinary aligned allocation. Smaller blocks come
// from plain new.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__has_include)
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#endif
#if defined(__linux__) && defined(MADV_HUGEPAGE)
#define TABLE_STORAGE_HUGE_PAGE_ADVICE 1
#else
#define TABLE_STORAGE_HUGE_PAGE_ADVICE 0
#endif

namespace table_storage {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

template <typename T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t count) {
        // Neither the byte count nor its rounding may wrap, whatever the width of std::size_t.
        constexpr std::size_t kLargest = static_cast<std::size_t>(-1) - kHugePage;
        if (count > kLargest / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
        // Whole huge pages, so that the advice covers the block's last page too.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* block = ::operator new(rounded, std::align_val_t{kHugePage});
#if TABLE_STORAGE_HUGE_PAGE_ADVICE
        madvise(block, rounded, MADV_HUGEPAGE);  // advice only: failure leaves ordinary pages
#endif
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) {
        if (count * sizeof(T) < kHugePage)
            ::operator delete(block);
        else
            ::operator delete(block, std::align_val_t{kHugePage});
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const HugePageAllocator<U>&) const {
        return false;
    }
};

// A flat table of cells; row r of a table `width` cells wide starts at r * width.
template <typename T>
using Table = std::vector<T, HugePageAllocator<T>>;

}  // namespace table_storage
