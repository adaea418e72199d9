/*
 * Resizes an image in two passes, first along the rows and then along the columns, which costs far
 * less than filtering a whole square of pixels for each target. A pass asks tapsFor() once for the
 * source pixels and weights behind each target index, then uses that table for all its lines.
 * Colours stay premultiplied throughout, so transparent pixels do not bleed into the edges.
 */
#include "runtime/win32/resample.h"

#include <algorithm>
#include <cmath>

namespace qc::win32 {
namespace {

// The weight at distance `x`: 1 at 0, nothing at 1 and from 2 on, and slightly negative in
// between, which keeps edges crisp. At 0.5 it is 0.5625 and at 1.5 it is -0.0625; two of each add
// up to 1.
double catmullRom(double x) {
    x = std::abs(x);
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// For each target index, the first source index and the weights from there.
struct Taps {
    // Both are indexed by target; weights[t][k] belongs to source pixel first[t] + k.
    std::vector<int> first;
    std::vector<std::vector<double>> weights;
};

Taps tapsFor(int from, int to) {
    const double scale = static_cast<double>(to) / from;
    // Shrinking widens the filter over every source pixel a target covers.
    const double stretch = std::max(1.0, 1.0 / scale);
    // The filter reaches two pixels either way, times the stretch: from 100 to 25 the stretch is 4
    // and the reach 8.
    const double support = 2 * stretch;
    Taps taps;
    for (int target = 0; target < to; ++target) {
        // Pixels are measured at their middles, hence the halves: from 4 to 2, target 0 is centred
        // at 1.0, the border between sources 0 and 1.
        const double centre = (target + 0.5) / scale;
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)));
        std::vector<double> weights;
        double total = 0;
        for (int source = first; source <= last; ++source) {
            const double weight = catmullRom((source + 0.5 - centre) / stretch);
            weights.push_back(weight);
            total += weight;
        }
        // The taps cut off at the image's edges, and rounding, leave a sum other than 1; dividing
        // by it keeps an even area at its own colour.
        for (double& weight : weights) weight /= total;
        taps.first.push_back(first);
        taps.weights.push_back(std::move(weights));
    }
    return taps;
}

std::uint8_t channel(std::uint32_t pixel, int shift) { return static_cast<std::uint8_t>(pixel >> shift); }

// One pass along rows (`alongRows`) or columns, into `to` pixels a line.
Pixels pass(const Pixels& from, int to, bool alongRows) {
    const int lines = alongRows ? from.height : from.width;
    const int length = alongRows ? from.width : from.height;
    const Taps taps = tapsFor(length, to);
    Pixels out{alongRows ? to : from.width, alongRows ? from.height : to, {}};
    out.bgra.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // Turns a line and an index along it into a place in the row-by-row buffer, so one loop serves
    // both directions.
    const auto at = [](const Pixels& pixels, int line, int index, bool rows) {
        const int x = rows ? index : line;
        const int y = rows ? line : index;
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) + static_cast<std::size_t>(x);
    };
    for (int line = 0; line < lines; ++line) {
        for (int target = 0; target < to; ++target) {
            double sums[4] = {};
            const auto& weights = taps.weights[static_cast<std::size_t>(target)];
            for (std::size_t tap = 0; tap < weights.size(); ++tap) {
                const std::uint32_t pixel =
                    from.bgra[at(from, line, taps.first[static_cast<std::size_t>(target)] + static_cast<int>(tap),
                                 alongRows)];
                for (int c = 0; c < 4; ++c) sums[c] += weights[tap] * channel(pixel, 8 * c);
            }
            // Premultiplied: no colour may exceed its alpha after the filter's overshoot.
            const double alpha = std::clamp(std::round(sums[3]), 0.0, 255.0);
            std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
            // Alpha is settled first because it is the upper limit here: under an alpha of 200, a
            // sum of 206.4 is stored as 200 and one of -3.1 as 0.
            for (int c = 0; c < 3; ++c) {
                pixel |= static_cast<std::uint32_t>(std::clamp(std::round(sums[c]), 0.0, alpha)) << (8 * c);
            }
            out.bgra[at(out, line, target, alongRows)] = pixel;
        }
    }
    return out;
}

}  // namespace

Pixels resampled(const Pixels& from, int width, int height) {
    // An empty source or target gives an empty image, which also keeps tapsFor() from dividing by
    // zero.
    if (from.width <= 0 || from.height <= 0 || width <= 0 || height <= 0) return {};
    if (width == from.width && height == from.height) return from;
    // From 100 x 50 to 40 x 20 the image in between is 40 x 50.
    return pass(pass(from, width, true), height, false);
}

}  // namespace qc::win32
