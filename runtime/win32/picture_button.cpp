#include "runtime/win32/picture_button.h"

#include <oleacc.h>
#include <windowsx.h>

#include <stdexcept>
#include <utility>

#include "runtime/gbk.h"
#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

constexpr wchar_t className[] = L"QingchuangPictureButton";

Picture decodeNormal(std::string_view bytes) {
    auto picture = decodePicture(bytes);
    if (!picture) throw std::runtime_error("a picture button's picture does not decode");
    return std::move(*picture);
}

}  // namespace

// A quick second press is a second click, so the class takes no double clicks.
void PictureButton::registerClass() { registerPlainWindowClass(className); }

ButtonPictures decodeButtonPictures(const PictureButtonSettings& settings) {
    // Braces evaluate left to right, so a bad normal picture throws before the others are decoded.
    // Any other picture that is empty or does not decode stays unset.
    return {decodeNormal(settings.normalPicture), decodePicture(settings.hoverPicture),
            decodePicture(settings.pressedPicture), decodePicture(settings.disabledPicture)};
}

PictureButton::PictureButton(HWND parent, UnitHost& host, const UnitDefinition& definition, ButtonPictures pictures)
    : UnitWindow(host, definition), normal_(std::move(pictures.normal)), hover_(std::move(pictures.hover)),
      pressed_(std::move(pictures.pressed)), disabled_(std::move(pictures.disabled)) {
    create(parent, className, 0, 0);
    rescale();
}

void PictureButton::rescale() {
    UnitWindow::rescale();
    drawn_.clear();
    const DisplayScale& scale = host().scale();
    if (scale.dpi() == DisplayScale::formDpi) return;
    // Copies are made from the pictures at their own size, so repeated scale changes do not add up
    // losses. A missing picture gets no slot; drawnAtScale counts the same way, and both lists
    // must keep one order.
    for (const Picture* picture : {&normal_, hover_ ? &*hover_ : nullptr, pressed_ ? &*pressed_ : nullptr,
                                   disabled_ ? &*disabled_ : nullptr}) {
        if (picture) drawn_.push_back(picture->scaledTo(scale.pixels(picture->width()), scale.pixels(picture->height())));
    }
    InvalidateRect(handle(), nullptr, FALSE);
}

const Picture& PictureButton::currentPicture() const {
    // A state without a picture of its own shows the normal one.
    const auto orNormal = [this](const std::optional<Picture>& picture) -> const Picture& {
        return picture ? *picture : normal_;
    };
    if (!IsWindowEnabled(handle())) return orNormal(disabled_);
    // A press dragged off the button shows the normal picture; the pressed one returns when the
    // pointer does.
    if (pressedDown_) return hovered_ ? orNormal(pressed_) : normal_;
    if (hovered_ && GetCapture() != handle()) return orNormal(hover_);
    return normal_;
}

const Picture& PictureButton::drawnAtScale(const Picture& picture) const {
    if (drawn_.empty()) return picture;
    std::size_t index = 0;
    for (const Picture* own : {&normal_, hover_ ? &*hover_ : nullptr, pressed_ ? &*pressed_ : nullptr,
                               disabled_ ? &*disabled_ : nullptr}) {
        if (!own) continue;
        // Matched by address, so the argument must be one of this button's own pictures, not a
        // copy. With no hover picture, the pressed one is at index 1 and the disabled one at 2.
        if (own == &picture) return drawn_[index];
        ++index;
    }
    return picture;
}

std::optional<LONG> PictureButton::accessibleRole() const { return ROLE_SYSTEM_PUSHBUTTON; }

std::optional<std::wstring> PictureButton::defaultActionName() const { return toWide("按下"_gbk); }

void PictureButton::doDefaultAction() {
    if (IsWindowEnabled(handle())) host().raise(name(), Event::Clicked, {});
}

bool PictureButton::pointerInside(LPARAM lParam) const {
    RECT client;
    GetClientRect(handle(), &client);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, at) != FALSE;
}

void PictureButton::setState(bool hovered, bool pressed) {
    if (hovered == hovered_ && pressed == pressedDown_) return;
    hovered_ = hovered;
    pressedDown_ = pressed;
    InvalidateRect(handle(), nullptr, FALSE);
}

void PictureButton::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(handle(), &paint);
    RECT client;
    GetClientRect(handle(), &client);
    // What the picture does not cover is black.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const Picture& picture = drawnAtScale(currentPicture());
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, picture.bitmap());
    // Alpha is ignored, but premultiplied colours copied as they are equal the picture blended
    // over black.
    BitBlt(dc, 0, 0, picture.width(), picture.height(), source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    EndPaint(handle(), &paint);
}

LRESULT PictureButton::message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_MOUSEMOVE:
            if (GetCapture() != handle()) {
                // Leave tracking ends once it fires, so each move without capture arms it again.
                TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, handle(), 0};
                TrackMouseEvent(&leave);
            }
            setState(pointerInside(lParam), pressedDown_);
            break;
        case WM_MOUSELEAVE:
            if (GetCapture() != handle()) setState(false, pressedDown_);
            break;
        case WM_LBUTTONDOWN:
            SetCapture(handle());
            setState(true, true);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == handle()) {
                // ReleaseCapture sends WM_CAPTURECHANGED before it returns, which clears the
                // press. A release off the button then leaves hover false and raises nothing.
                const bool inside = pointerInside(lParam);
                ReleaseCapture();  // ends the press through WM_CAPTURECHANGED
                setState(inside, false);
                if (inside && IsWindowEnabled(handle())) host().raise(name(), Event::Clicked, {});
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Also reached when another window takes the capture: the press ends without a click,
            // as the later release does not find the capture here.
            setState(hovered_, false);
            break;
        default:
            break;
    }
    return UnitWindow::message(message, wParam, lParam);
}

}  // namespace qc::win32
