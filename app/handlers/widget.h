#pragma once
// What the handlers share: the runtime, the server base URL and the only
// state the widget keeps outside its units.

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace qc {

struct DragState {
    int dragging = 0;
    int lastCursorX = 0;
    int lastCursorY = 0;
};

// The pieces of the last number list split, reused while the list is unchanged.
struct PieceCache {
    Text list;
    std::vector<std::string_view> pieces;
    std::uint64_t revision = 0;
    bool valid = false;
};

struct Widget {
    Runtime& runtime;
    Text serverBaseUrl;  // scheme and host, ending in "/"
    DragState drag{};
    PieceCache pieceCache{};
};

}  // namespace qc
