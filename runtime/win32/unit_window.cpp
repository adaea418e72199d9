#include "runtime/win32/unit_window.h"

#include <optional>
#include <stdexcept>

#include "runtime/win32/accessible_unit.h"
#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

std::optional<Event> unitEventOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: return Event::LeftDown;
        case WM_LBUTTONUP: return Event::LeftUp;
        case WM_LBUTTONDBLCLK: return Event::DoubleClick;
        case WM_MOUSEMOVE: return Event::MouseMoved;
        default: return std::nullopt;
    }
}

// The state as of the last message this thread took from its queue, so it changes once a handler's
// own message loop has taken the release.
bool leftButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Our own classes' message: a screen reader asked for the default action.
constexpr UINT defaultActionMessage = WM_APP;

}  // namespace

UnitWindow::UnitWindow(UnitHost& host, const UnitDefinition& definition)
    : host_(host), name_(definition.name), rect_(definition.rect), pointer_(definition.pointer),
      tabStop_(definition.tabStop), offWindow_(definition.offWindow),
      accessibleName_(toWide(definition.accessible.name)) {}

UnitWindow* UnitWindow::of(HWND window) {
    // The property is checked first, because another window's user data may hold anything and must
    // not be read as a pointer to a unit.
    if (!window || GetPropW(window, L"qc.unit") == nullptr) return nullptr;
    return reinterpret_cast<UnitWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void UnitWindow::create(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND above) {
    style |= WS_CHILD | WS_VISIBLE | (tabStop_ ? WS_TABSTOP : 0);
    const Rect shown = host_.scale().unitPixels(rect_);
    handle_ = CreateWindowExW(exStyle, windowClass, L"", style, shown.left, shown.top, shown.width, shown.height,
                              parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!handle_) throw std::runtime_error("a unit's control cannot be made: " + name_);
    // The property and the pointer go in before the procedure is swapped; otherwise route() would
    // find no unit and bypass the control's own procedure. Messages sent during CreateWindowExW
    // come too early for message() to see.
    SetPropW(handle_, L"qc.unit", reinterpret_cast<HANDLE>(1));
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UnitWindow::route)));
    // Each later unit lies below the ones before it.
    SetWindowPos(handle_, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CALLBACK UnitWindow::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UnitWindow* unit = of(window);
    if (!unit) return DefWindowProcW(window, message, wParam, lParam);
    // The last message a window gets. `unit` was fetched before, so it still reaches message(),
    // while of() gives null from here on. The object must outlive its control, which holds a bare
    // pointer to it.
    if (message == WM_NCDESTROY) RemovePropW(window, L"qc.unit");
    return unit->message(message, wParam, lParam);
}

LRESULT UnitWindow::original(UINT message, WPARAM wParam, LPARAM lParam) {
    // The former procedure may be a special handle rather than a plain address, so it has to go
    // through CallWindowProcW.
    return CallWindowProcW(original_, handle_, message, wParam, lParam);
}

LRESULT UnitWindow::message(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        host_.escapePressed();
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        host_.tabPressed(GetKeyState(VK_SHIFT) < 0);
        return 0;
    }
    if (message == WM_GETOBJECT) {
        if (const auto answer = answerAccessibleObject(handle_, wParam, lParam)) return *answer;
    }
    if (message == defaultActionMessage) {
        doDefaultAction();
        return 0;
    }
    // The tab's character is not typed into a box.
    if (message == WM_CHAR && wParam == L'\t') return 0;
    if (message == WM_SETCURSOR && pointer_ == Pointer::Hand && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    if (const auto event = unitEventOf(message); event && reportsMouse_) {
        host_.raise(name_, *event, {});
        // The handler may have ended the program, its window and this unit's
        // control with it.
        if (!IsWindow(handle_)) return 0;
        // A press whose release came while its handler ran (in a message box)
        // is not passed on: the control would hold the mouse for a release
        // that has already gone.
        if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && !leftButtonDown()) return 0;
    }
    return original(message, wParam, lParam);
}

// Sets no colours and offers no brush; a unit with colours of its own overrides this.
HBRUSH UnitWindow::colours(HDC) { return nullptr; }

LONG UnitWindow::accessibleStates() const {
    // Its tab stop stays, for the handlers' sake; a reader that meets it there says nothing.
    return offWindow_ ? STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN : 0;
}

void UnitWindow::askDefaultAction() { PostMessageW(handle_, defaultActionMessage, 0, 0); }

void registerPlainWindowClass(const wchar_t* name, UINT style) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

const wchar_t* blankUnitClass() {
    static constexpr wchar_t name[] = L"QingchuangBlankUnit";
    // A local static is initialised once, at the first call, so later calls skip the registration;
    // the comma only gives it a value to hold.
    static const bool registered = (registerPlainWindowClass(name), true);
    (void)registered;
    return name;
}

void UnitWindow::setFont(const LOGFONTW& record) {
    // Kept unscaled, as rescale() and setUnderline() hand it back to setFont(): storing the scaled
    // height would scale it again each time.
    fontRecord_ = record;
    LOGFONTW scaled = record;
    scaled.lfHeight = host_.scale().pixels(record.lfHeight);
    auto font = std::make_unique<Font>(scaled);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font->handle()), TRUE);
    font_ = std::move(font);  // the old one only once the control has let go of it
    fontChanged();
}

void UnitWindow::setUnderline(bool underline) {
    // Every mouse move over a label asks again: only a change is drawn.
    if (!font_ || (fontRecord_.lfUnderline != 0) == underline) return;
    // Changed in a copy, so that fontRecord_ changes only through setFont(), along with the font
    // itself.
    LOGFONTW record = fontRecord_;
    record.lfUnderline = underline;
    setFont(record);
}

void UnitWindow::resize(int width) {
    // Stored in form units first, so a later rescale() keeps the new width.
    rect_.width = width;
    const Rect shown = host_.scale().unitPixels(rect_);
    SetWindowPos(handle_, nullptr, 0, 0, shown.width, shown.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UnitWindow::rescale() {
    // Before create() there is no control to move; it will take the scale of that moment by
    // itself.
    if (!handle_) return;
    const Rect shown = host_.scale().unitPixels(rect_);
    SetWindowPos(handle_, nullptr, shown.left, shown.top, shown.width, shown.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes after the resize, so fontChanged() finds the control at its new size.
    if (font_) setFont(fontRecord_);
}

}  // namespace qc::win32
