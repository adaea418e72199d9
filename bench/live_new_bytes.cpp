#include "bench/live_new_bytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#define QC_BLOCK_SIZE _msize
#else
#include <malloc.h>
#define QC_BLOCK_SIZE malloc_usable_size
#endif

namespace {

std::atomic<std::size_t> live{0};

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    live += QC_BLOCK_SIZE(block);
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr) return;
    live -= QC_BLOCK_SIZE(block);
    std::free(block);
}

}  // namespace

namespace qc::bench {

std::size_t liveNewBytes() { return live; }

}  // namespace qc::bench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
