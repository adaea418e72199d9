#pragma once
// The bytes held through operator new, counted by replacing it: the program's
// own C++ objects and strings, apart from what its libraries take with malloc
// or HeapAlloc (Wine's DLLs among them).

#include <cstddef>

namespace qc::bench {

std::size_t liveNewBytes();

}  // namespace qc::bench
