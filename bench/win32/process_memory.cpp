#include "bench/win32/process_memory.h"

#include <windows.h>
#include <malloc.h>

#include <algorithm>
#include <iterator>

#include "bench/live_new_bytes.h"

namespace qc::bench {
namespace {

// The bytes of the blocks in use in `heap`.
double busyBytes(HANDLE heap) {
    double bytes = 0;
    if (!HeapLock(heap)) return 0;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heap);
    return bytes;
}

// Wine 8 reports no PrivateUsage: the address space says it.
double committedPrivateBytes() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (auto* at = static_cast<char*>(nullptr); VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
    }
    return bytes;
}

}  // namespace

void processMemory(Figures& figures) {
    const auto crtHeap = reinterpret_cast<HANDLE>(_get_heap_handle());
    const HANDLE processHeap = GetProcessHeap();
    // On the stack: a list on a heap would be counted in it.
    HANDLE heaps[256];
    const DWORD heapCount = std::min<DWORD>(GetProcessHeaps(std::size(heaps), heaps), std::size(heaps));
    double others = 0;
    for (DWORD i = 0; i < heapCount; ++i) {
        if (heaps[i] != crtHeap && heaps[i] != processHeap) others += busyBytes(heaps[i]);
    }
    figures.assign({{"operator new (our code)", static_cast<double>(liveNewBytes())},
            {"C runtime heap in use", busyBytes(crtHeap)},
            {"process heap in use", busyBytes(processHeap)},
            {"other heaps in use", others},
            {"committed private", committedPrivateBytes()}});
}

}  // namespace qc::bench
