#include "runtime/win32/display_scale.h"

#include <cstdint>

namespace qc::win32 {
namespace {

// numerator / denominator, rounded half away from zero; denominator > 0.
int roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t half = denominator / 2;
    return static_cast<int>(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}

int flooredQuotient(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t quotient = numerator / denominator;
    return static_cast<int>(quotient * denominator > numerator ? quotient - 1 : quotient);
}

// A window's rectangle carried into the other measure by `convert`. One over
// the screen's left, top or right edge keeps exactly the converted part of
// itself on screen there. The screen is `fromScreen` wide in the measure the
// rectangle comes in and `toScreen` in the one it goes to.
template <typename Convert>
Rect windowAcross(const Rect& from, int fromScreen, int toScreen, Convert convert) {
    const int width = convert(from.width);
    const int height = convert(from.height);
    int left = convert(from.left);
    if (from.left < 0) {
        left = convert(from.left + from.width) - width;
    } else if (from.left + from.width >= fromScreen) {
        left = toScreen - convert(fromScreen - from.left);
    }
    const int top = from.top < 0 ? convert(from.top + from.height) - height : convert(from.top);
    return {left, top, width, height};
}

}  // namespace

int DisplayScale::pixels(int formUnits) const { return roundedQuotient(std::int64_t{formUnits} * dpi_, formDpi); }

int DisplayScale::formUnits(int pixels) const { return roundedQuotient(std::int64_t{pixels} * formDpi, dpi_); }

int DisplayScale::formUnitAt(int pixel) const { return flooredQuotient(std::int64_t{pixel} * formDpi, dpi_); }

Rect DisplayScale::unitPixels(const Rect& form) const {
    const int left = pixels(form.left);
    const int top = pixels(form.top);
    return {left, top, pixels(form.left + form.width) - left, pixels(form.top + form.height) - top};
}

Rect DisplayScale::windowPixels(const Rect& form, int screenPixels) const {
    return windowAcross(form, screenFormUnits(screenPixels), screenPixels,
                        [this](int length) { return pixels(length); });
}

Rect DisplayScale::windowFormUnits(const Rect& shown, int screenPixels) const {
    return windowAcross(shown, screenPixels, screenFormUnits(screenPixels),
                        [this](int length) { return formUnits(length); });
}

}  // namespace qc::win32
