#pragma once
// Pictures and icons drawn at another size than their own, as a display
// scale asks: smooth, with no blocky or jagged edges.

#include <cstdint>
#include <vector>

namespace qc::win32 {

// Premultiplied BGRA pixels, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bgra;
};

// `from` at `width` x `height`: a Catmull-Rom filter widened to the source
// pixels each target pixel covers, so that enlarging keeps edges crisp and
// shrinking averages rather than drops pixels. The same size copies.
Pixels resampled(const Pixels& from, int width, int height);

}  // namespace qc::win32
