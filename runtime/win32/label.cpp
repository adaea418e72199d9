#include "runtime/win32/label.h"

#include <algorithm>

#include "runtime/text.h"
#include "runtime/win32/wide_text.h"

namespace qc::win32 {

Label::Label(HWND parent, UnitHost& host, const UnitDefinition& definition, const TransparentLabelSettings& settings)
    : UnitWindow(host, definition),
      textColour_(RGB(settings.textColour.red, settings.textColour.green, settings.textColour.blue)) {
    // One line, centred vertically, "&" drawn as itself; SS_NOTIFY so the
    // mouse reaches the label rather than the window under it.
    create(parent, L"STATIC", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY, 0);
    setFont(logicalFontRecord(settings.font));
    reportsMouse_ = true;
    setCaption(settings.caption);
}

RECT Label::placeInParent() const {
    RECT place;
    GetWindowRect(handle(), &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(handle()), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void Label::repaintUnder(const RECT& area) {
    RedrawWindow(GetParent(handle()), &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Label::setCaption(const Text& caption) {
    SetWindowTextW(handle(), toWide(singleLineCaption(caption)).c_str());
    repaintUnder(placeInParent());
}

void Label::setWidth(int width) {
    const RECT before = placeInParent();
    SetWindowPos(handle(), nullptr, 0, 0, std::max(width, 0), before.bottom - before.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT both;
    const RECT after = placeInParent();
    UnionRect(&both, &before, &after);
    repaintUnder(both);
}

HBRUSH Label::colours(HDC dc) {
    SetTextColor(dc, textColour_);
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT Label::message(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = UnitWindow::message(message, wParam, lParam);
    // Like a pointer grab: a press keeps the mouse on the label until its
    // release, so a drag that outruns the label still reaches it.
    if (message == WM_LBUTTONDOWN && IsWindow(handle()) && (GetKeyState(VK_LBUTTON) & 0x8000)) {
        SetCapture(handle());
    } else if (message == WM_LBUTTONUP && GetCapture() == handle()) {
        ReleaseCapture();
    }
    return result;
}

}  // namespace qc::win32
