#pragma once
#include <optional>
#include <vector>

#include "runtime/win32/pictures.h"
#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// A button's four pictures, decoded before the button is made.
struct ButtonPictures {
    Picture normal;
    std::optional<Picture> hover;
    std::optional<Picture> pressed;
    std::optional<Picture> disabled;
};

// Throws std::runtime_error when the normal picture does not decode.
ButtonPictures decodeButtonPictures(const PictureButtonSettings& settings);

// A button drawn as one of its four pictures. It holds the mouse from a press
// to the release, and clicks only on a release inside while enabled.
class PictureButton final : public UnitWindow {
public:
    PictureButton(HWND parent, UnitHost& host, const UnitDefinition& definition, ButtonPictures pictures);

    // The picture for the state the button is in now, at its own size.
    const Picture& currentPicture() const;
    void rescale() override;

    std::optional<LONG> accessibleRole() const override;
    std::optional<std::wstring> defaultActionName() const override;

    // Registers the window class; once per process.
    static void registerClass();

protected:
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam) override;
    void doDefaultAction() override;

private:
    void paint();
    const Picture& drawnAtScale(const Picture& picture) const;
    bool pointerInside(LPARAM lParam) const;
    void setState(bool hovered, bool pressed);

    Picture normal_;
    std::optional<Picture> hover_;
    std::optional<Picture> pressed_;
    std::optional<Picture> disabled_;
    // Each picture as drawn at the display's scale, the same order; at 100 %
    // none, and the pictures are drawn as they are.
    std::vector<Picture> drawn_;
    bool hovered_ = false;
    bool pressedDown_ = false;
};

}  // namespace qc::win32
