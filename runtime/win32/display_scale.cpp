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
    const int width = pixels(form.width);
    const int height = pixels(form.height);
    const int screen = screenFormUnits(screenPixels);
    int left = pixels(form.left);
    if (form.left < 0) {
        left = pixels(form.left + form.width) - width;
    } else if (form.left + form.width >= screen) {
        left = screenPixels - pixels(screen - form.left);
    }
    const int top = form.top < 0 ? pixels(form.top + form.height) - height : pixels(form.top);
    return {left, top, width, height};
}

Rect DisplayScale::windowFormUnits(const Rect& shown, int screenPixels) const {
    const int width = formUnits(shown.width);
    const int height = formUnits(shown.height);
    const int screen = screenFormUnits(screenPixels);
    int left = formUnits(shown.left);
    if (shown.left < 0) {
        left = formUnits(shown.left + shown.width) - width;
    } else if (shown.left + shown.width >= screenPixels) {
        left = screen - formUnits(screenPixels - shown.left);
    }
    const int top = shown.top < 0 ? formUnits(shown.top + shown.height) - height : formUnits(shown.top);
    return {left, top, width, height};
}

}  // namespace qc::win32
