#pragma once
#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// A transparent label: its caption on the window's own surface colour, drawn
// by the label itself in one go from an off-screen copy, so the window never
// shows the surface without the caption in between. A change that alters
// nothing draws nothing.
class Label final : public UnitWindow {
public:
    Label(HWND parent, UnitHost& host, const UnitDefinition& definition, const TransparentLabelSettings& settings,
          Rgb surface);
    ~Label() override;

    void setCaption(const Text& caption);
    void setWidth(int width);

    std::optional<LONG> accessibleRole() const override;
    LONG accessibleStates() const override;
    std::optional<std::wstring> defaultActionName() const override;

    // Registers the window class; once per process.
    static void registerClass();

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void fontChanged() override { InvalidateRect(handle(), nullptr, FALSE); }
    void doDefaultAction() override;

private:
    void paint();

    // Its caption opens a link when pressed.
    bool link_;
    COLORREF textColour_;
    HBRUSH surface_;
    std::wstring caption_;
};

}  // namespace qc::win32
