#pragma once
// Pictures decoded from the JPEG and PNG bytes built into the program, and
// icons from ICO file bytes.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/form_types.h"
#include "runtime/win32/resample.h"

namespace qc::win32 {

// A decoded picture, as a bitmap GDI can draw and as pixels to look at.
class Picture {
public:
    Picture(int width, int height, std::vector<std::uint32_t> bgra);
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&&) = delete;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    HBITMAP bitmap() const { return bitmap_; }
    Rgb pixel(int x, int y) const;
    // The picture drawn smoothly at another size.
    Picture scaledTo(int width, int height) const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> bgra_;
    HBITMAP bitmap_;
};

// Nothing for bytes WIC cannot decode (the empty view included). Needs no COM.
std::optional<Picture> decodePicture(std::string_view encoded);
// Loads WIC's decoders ahead of the first decode, unless the pictures have
// been made and the decoders let go already.
void prepareDecoders();
// Lets WIC's decoders go once every picture is made; a later decode loads
// them again.
void releaseDecoders();

// An icon image (as an ICO file or an RT_ICON resource holds it) drawn
// smoothly at the given size; null for malformed bytes.
HICON iconFromImage(std::string_view image, int width, int height);
// The first image of an ICO file, likewise.
HICON iconFromIcoFile(std::string_view ico, int width, int height);

}  // namespace qc::win32
