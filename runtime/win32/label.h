#pragma once
#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// A transparent STATIC: the window's surface shows through, so every change
// repaints the window's area under it first, leaving no trace of the old text.
class Label final : public UnitWindow {
public:
    Label(HWND parent, UnitHost& host, const UnitDefinition& definition, const TransparentLabelSettings& settings);

    void setCaption(const Text& caption);
    void setWidth(int width);
    HBRUSH colours(HDC dc) override;

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void fontChanged() override { repaintUnder(placeInParent()); }

private:
    RECT placeInParent() const;
    void repaintUnder(const RECT& area);

    COLORREF textColour_;
};

}  // namespace qc::win32
