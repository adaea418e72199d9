#pragma once
// What a Windows process holds, as the soak benchmarks sample it.

#include "bench/click_soak.h"

namespace qc::bench {

// The program's operator new, the C runtime's heap (operator new and malloc,
// the program's and that of Wine's DLLs), the process heap (HeapAlloc), the
// other heaps (those DLLs make for themselves), and all committed private
// memory.
void processMemory(Figures& figures);

}  // namespace qc::bench
