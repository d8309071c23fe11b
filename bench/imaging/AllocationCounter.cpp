/*
 * Replaces the C allocation functions with wrappers that call glibc's and pass the block to Count,
 * which keeps a running sum of usable sizes, not requested ones, and raises the peak between Start
 * and Stop.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_inUse{0};
std::atomic<int64_t> g_peak{0};

void Count(void* block, int sign) {
    if (block == nullptr || !g_counting.load(std::memory_order_relaxed)) return;
    // fetch_add returns the old sum, so the change is added again: with 100 in use, a 24-byte
    // block gives 124.
    const int64_t now = g_inUse.fetch_add(sign * static_cast<int64_t>(malloc_usable_size(block))) +
                        sign * static_cast<int64_t>(malloc_usable_size(block));
    int64_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // value.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

namespace allocation {

void Start() {
    g_inUse = 0;
    g_peak = 0;
    g_counting = true;
}

int64_t Stop() {
    g_counting = false;
    return g_peak;
}

}  // namespace allocation

extern "C" {

void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    Count(block, +1);
    return block;
}

void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    Count(block, +1);
    return block;
}

void* realloc(void* block, size_t size) {
    // Comes before the reallocation, which may free the old block and leave its size unreadable.
    Count(block, -1);
    void* moved = __libc_realloc(block, size);
    Count(moved, +1);
    return moved;
}

void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    Count(block, +1);
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) {
    // memalign does the counting; a Count here would add the block twice.
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* block = memalign(alignment, size);
    if (block == nullptr) return 12;  // ENOMEM
    *out = block;
    return 0;
}

void free(void* block) {
    Count(block, -1);
    __libc_free(block);
}

}  // extern "C"
