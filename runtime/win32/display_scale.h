#pragma once
// The form's numbers are pixels at 96 DPI; the display's may be more. The
// handlers see the window, the cursor and the screen in form units, and only
// the backend deals in the display's pixels.

#include "runtime/runtime.h"

namespace qc::win32 {

class DisplayScale {
public:
    static constexpr int formDpi = 96;

    explicit DisplayScale(int dpi = formDpi) : dpi_(dpi > 0 ? dpi : formDpi) {}
    int dpi() const { return dpi_; }
    friend bool operator==(const DisplayScale&, const DisplayScale&) = default;

    // A length or coordinate, rounded to the nearest pixel (halves away from 0).
    int pixels(int formUnits) const;
    int formUnits(int pixels) const;
    // The form unit a display pixel lies in, as the cursor's place is read.
    int formUnitAt(int pixel) const;

    // A unit inside the window: its edges scaled, so neighbours neither gap
    // nor overlap.
    Rect unitPixels(const Rect& form) const;

    // The window on a primary screen `screenPixels` wide. A window hanging
    // over the screen's left, top or right edge keeps exactly the scaled
    // part of itself on screen there, so a strip of 3 form units is as wide
    // at every edge. `screenFormUnits` is the screen width the handlers see.
    Rect windowPixels(const Rect& form, int screenPixels) const;
    Rect windowFormUnits(const Rect& pixels, int screenPixels) const;
    int screenFormUnits(int screenPixels) const { return formUnitAt(screenPixels); }

private:
    int dpi_;
};

}  // namespace qc::win32
