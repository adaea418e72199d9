#pragma once
// What every unit of the window shares: its control, its font, its pointer,
// and the way its messages reach the runtime first.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/form_types.h"
#include "runtime/win32/display_scale.h"
#include "runtime/win32/fonts.h"

namespace qc::win32 {

// Where units report to: the runtime, which looks up the bindings.
class UnitHost {
public:
    virtual ~UnitHost() = default;
    virtual void raise(UnitName unit, Event event, const EventArgs& args) = 0;
    virtual void escapePressed() = 0;
    // Tab moves the focus to the next unit that takes it, Shift+Tab back.
    virtual void tabPressed(bool backwards) = 0;
    // The display's scale the window is drawn at now.
    virtual const DisplayScale& scale() const = 0;
};

class UnitWindow {
public:
    UnitWindow(UnitHost& host, const UnitDefinition& definition);
    virtual ~UnitWindow() = default;
    UnitWindow(const UnitWindow&) = delete;
    UnitWindow& operator=(const UnitWindow&) = delete;

    HWND handle() const { return handle_; }
    UnitName name() const { return name_; }
    // Where the form puts the unit, in form units.
    const Rect& formRect() const { return rect_; }
    // The unit of a window this program made, or null.
    static UnitWindow* of(HWND window);

    // `record` gives the height in form units; the font is made at the scale's.
    void setFont(const LOGFONTW& record);
    void setUnderline(bool underline);
    // After the host's scale has changed: size, place and font anew.
    virtual void rescale();

    // Answers the parent's WM_CTLCOLOR* for this unit's control: sets the
    // colours on `dc` and gives the brush for the background.
    virtual HBRUSH colours(HDC dc);

    // What a screen reader is told of the unit, beyond what the system says
    // of its window. A unit off the window is not presented at all.
    bool presented() const { return !offWindow(); }
    // A store of the handlers', beyond the window's right edge.
    bool offWindow() const { return offWindow_; }
    // The form's name; none: the system's, the window's text.
    const std::wstring& accessibleName() const { return accessibleName_; }
    virtual std::optional<LONG> accessibleRole() const { return std::nullopt; }
    // Added to the system's.
    virtual LONG accessibleStates() const;
    virtual std::optional<std::wstring> accessibleValue() const { return std::nullopt; }
    // What a unit that announces its contents has them read out as.
    virtual std::optional<std::wstring> announcement() const { return std::nullopt; }
    // None: the unit has no default action.
    virtual std::optional<std::wstring> defaultActionName() const { return std::nullopt; }
    // Does the default action from the message loop, after the reader's call has returned.
    void askDefaultAction();

protected:
    // Makes the control just below `above` among its siblings, and routes its
    // messages through message(). Throws std::runtime_error when the control
    // cannot be made.
    void create(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND above = HWND_BOTTOM);
    // The common handling: Esc, the pointer, and mouse events raised before
    // the control's own handling.
    virtual LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);
    // A new width in form units; the left edge stays.
    void resize(int width);
    HFONT font() const { return font_ ? font_->handle() : nullptr; }
    // After the control has taken a new font.
    virtual void fontChanged() {}
    // What the unit's default action does: what a click on it does.
    virtual void doDefaultAction() {}
    UnitHost& host() { return host_; }
    bool reportsMouse_ = false;

private:
    static LRESULT CALLBACK route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UnitHost& host_;
    std::string name_;
    Rect rect_;
    Pointer pointer_;
    bool tabStop_;
    bool offWindow_;
    std::wstring accessibleName_;
    HWND handle_ = nullptr;
    WNDPROC original_ = nullptr;
    LOGFONTW fontRecord_{};  // in form units
    std::unique_ptr<Font> font_;
};

// A window class of our own with the arrow pointer; without CS_DBLCLKS in
// `style` it gets no double clicks (a quick second press stays a press). Its
// windows get their behaviour by subclassing, so the class itself only passes
// messages on.
void registerPlainWindowClass(const wchar_t* name, UINT style = 0);

// The plain class of the units nobody sees. A system class such as EDIT or
// STATIC would, under the program's manifest, load Common Controls 6 at start
// rather than with the first message box, which is all that needs it.
const wchar_t* blankUnitClass();

}  // namespace qc::win32
