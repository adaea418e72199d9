/*
 * Turns encoded images into 32-bit premultiplied BGRA pixels, and those into GDI bitmaps or icons.
 * Pictures are decoded through one shared WIC factory behind a mutex, and each keeps its pixels
 * beside the bitmap made from them, for reading and rescaling. Icons take another path: the system
 * makes the icon at its own size, then its pixels are read back, resampled and built into a new
 * icon. Decoding comes before releaseDecoders, after which prepareDecoders loads nothing more.
 */
#include "runtime/win32/pictures.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// The factory without COM: starting COM would cost a tenth of a second before
// the window could show. It creates WIC's own decoders directly.
using CreateImagingFactory = HRESULT(WINAPI*)(UINT sdkVersion, IWICImagingFactory** factory);

namespace qc::win32 {
namespace {

// A 32-bit BGRA bitmap, its rows from the top down.
BITMAPINFO topDownBgra(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so pixels copy over without flipping.
    // Rows of 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (pointer_) pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // For out parameters. The old pointer is overwritten without a release, so use it only on an
    // empty ComPtr.
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

// One factory for every picture of the program, made at the first decode and
// let go once the pictures are made. WIC and the COM libraries under it load
// then, on the thread that decodes, rather than with the program.
struct Decoders {
    // Guards the fields below and is held through a whole decode, so pictures decode one at a time
    // and the factory cannot be released under one.
    std::mutex mutex;
    HMODULE library = nullptr;
    IWICImagingFactory* factory = nullptr;
    bool released = false;
};

Decoders& decoders() {
    static Decoders shared;
    return shared;
}

IWICImagingFactory* imagingFactory() {
    Decoders& shared = decoders();
    if (shared.factory) return shared.factory;
    shared.library = LoadLibraryExW(L"windowscodecs.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const auto create = shared.library ? reinterpret_cast<CreateImagingFactory>(reinterpret_cast<void*>(
                                             GetProcAddress(shared.library, "WICCreateImagingFactory_Proxy")))
                                       : nullptr;
    if (!create || FAILED(create(WINCODEC_SDK_VERSION, &shared.factory))) shared.factory = nullptr;
    return shared.factory;
}

std::optional<std::vector<std::uint32_t>> decodeToBgra(std::string_view encoded, UINT& width, UINT& height) {
    const std::lock_guard lock(decoders().mutex);
    IWICImagingFactory* factory = imagingFactory();
    if (!factory) return std::nullopt;
    // Declared after the lock, so these are released before it is unlocked, the converter first
    // and the stream last.
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(encoded.data()));
    // The chain stops at the first failure, so each step uses only objects the earlier ones made.
    // The stream reads the caller's bytes in place, and they outlast it here. Only frame 0 is
    // decoded, so an animated image gives its first frame.
    if (FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(encoded.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> bgra(std::size_t{width} * height);
    // The row length is in bytes: a picture of 100 by 50 has rows of 400 bytes and a buffer of
    // 20000.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size() * 4),
                                     reinterpret_cast<BYTE*>(bgra.data())))) {
        return std::nullopt;
    }
    return bgra;
}

}  // namespace

void prepareDecoders() {
    Decoders& shared = decoders();
    const std::lock_guard lock(shared.mutex);
    // A preparation that comes late must not load the library again after the release.
    if (!shared.released) imagingFactory();
}

void releaseDecoders() {
    Decoders& shared = decoders();
    const std::lock_guard lock(shared.mutex);
    shared.released = true;
    // The factory's code lives in the library, so it is released before the library is freed. With
    // both pointers cleared, a second call finds nothing to release.
    if (shared.factory) shared.factory->Release();
    shared.factory = nullptr;
    if (shared.library) FreeLibrary(shared.library);
    shared.library = nullptr;
}

Picture::Picture(int width, int height, std::vector<std::uint32_t> bgra)
    : width_(width), height_(height), bgra_(std::move(bgra)) {
    // Top row first, as WIC gives them.
    const BITMAPINFO info = topDownBgra(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Copies the whole vector, so it must hold exactly width * height pixels. If no bitmap could
    // be made, decodePicture drops the picture.
    if (bitmap_) std::memcpy(bits, bgra_.data(), bgra_.size() * sizeof bgra_[0]);
}

Picture::~Picture() {
    if (bitmap_) DeleteObject(bitmap_);
}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), bgra_(std::move(other.bgra_)), bitmap_(other.bitmap_) {
    // The handle has one owner; left in place, the moved-from picture's destructor would delete
    // the bitmap in use here.
    other.bitmap_ = nullptr;
}

Picture Picture::scaledTo(int width, int height) const {
    Pixels scaled = resampled({width_, height_, bgra_}, width, height);
    return Picture(scaled.width, scaled.height, std::move(scaled.bgra));
}

Rgb Picture::pixel(int x, int y) const {
    // Row by row from the top: in a picture 10 wide, (3, 2) is element 23. x and y must lie inside
    // the picture. The colours come back premultiplied, without their alpha.
    const std::uint32_t value = bgra_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x];
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

std::optional<Picture> decodePicture(std::string_view encoded) {
    if (encoded.empty()) return std::nullopt;
    UINT width = 0;
    UINT height = 0;
    auto bgra = decodeToBgra(encoded, width, height);
    if (!bgra) return std::nullopt;
    Picture picture(static_cast<int>(width), static_cast<int>(height), std::move(*bgra));
    if (!picture.bitmap()) return std::nullopt;
    return picture;
}

namespace {

// The pixels of an icon as premultiplied BGRA; an icon without an alpha
// channel takes its transparency from its mask.
std::optional<Pixels> iconPixels(HICON icon) {
    ICONINFO parts{};
    // GetIconInfo hands over copies of both bitmaps, which are deleted at the end whether or not
    // the pixels could be read.
    if (!GetIconInfo(icon, &parts)) return std::nullopt;
    BITMAP colour{};
    std::optional<Pixels> pixels;
    if (parts.hbmColor && GetObjectW(parts.hbmColor, sizeof colour, &colour) && colour.bmWidth > 0 &&
        colour.bmHeight > 0) {
        BITMAPINFO info = topDownBgra(colour.bmWidth, colour.bmHeight);
        const auto count = static_cast<std::size_t>(colour.bmWidth) * static_cast<std::size_t>(colour.bmHeight);
        std::vector<std::uint32_t> bgra(count);
        std::vector<std::uint32_t> mask(count);
        HDC screen = GetDC(nullptr);
        const bool read = GetDIBits(screen, parts.hbmColor, 0, static_cast<UINT>(colour.bmHeight), bgra.data(),
                                    &info, DIB_RGB_COLORS) == colour.bmHeight &&
                          GetDIBits(screen, parts.hbmMask, 0, static_cast<UINT>(colour.bmHeight), mask.data(), &info,
                                    DIB_RGB_COLORS) == colour.bmHeight;
        ReleaseDC(nullptr, screen);
        if (read) {
            const bool hasAlpha = std::any_of(bgra.begin(), bgra.end(), [](std::uint32_t p) { return p >> 24; });
            for (std::size_t i = 0; i < count; ++i) {
                // A white mask pixel is see-through, a black one opaque. One pixel with a non-zero
                // alpha is enough for the whole icon to use its alpha channel.
                const std::uint32_t alpha = hasAlpha ? bgra[i] >> 24 : ((mask[i] & 0xFFFFFF) ? 0 : 255);
                std::uint32_t pixel = alpha << 24;
                // Premultiplies, rounding down: 200 at alpha 128 becomes 200 * 128 / 255 = 100.
                for (int c = 0; c < 3; ++c) pixel |= ((bgra[i] >> (8 * c) & 0xFF) * alpha / 255) << (8 * c);
                bgra[i] = pixel;
            }
            pixels = Pixels{colour.bmWidth, colour.bmHeight, std::move(bgra)};
        }
    }
    if (parts.hbmColor) DeleteObject(parts.hbmColor);
    if (parts.hbmMask) DeleteObject(parts.hbmMask);
    return pixels;
}

HICON iconOf(const Pixels& pixels) {
    const BITMAPINFO info = topDownBgra(pixels.width, pixels.height);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour) return nullptr;
    // An icon's colours are not premultiplied.
    auto* target = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < pixels.bgra.size(); ++i) {
        const std::uint32_t pixel = pixels.bgra[i];
        const std::uint32_t alpha = pixel >> 24;
        std::uint32_t straight = alpha << 24;
        // Alpha 0 skips the division and leaves the pixel zero. 100 at alpha 128 gives (100 * 255
        // + 64) / 128 = 199. A colour above its alpha, such as 130 at 128, would give 259 and
        // spill into the next channel, hence the limit of 255.
        for (int c = 0; alpha && c < 3; ++c) {
            straight |= std::min<std::uint32_t>(255, ((pixel >> (8 * c) & 0xFF) * 255 + alpha / 2) / alpha) << (8 * c);
        }
        target[i] = straight;
    }
    // The alpha channel decides; the mask only has to be there.
    HBITMAP mask = CreateBitmap(pixels.width, pixels.height, 1, 1, nullptr);
    ICONINFO parts{TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps, so they can be deleted straight after. The icon is
    // the caller's to destroy.
    HICON icon = CreateIconIndirect(&parts);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

HICON iconFromImage(std::string_view image, int width, int height) {
    if (image.empty()) return nullptr;
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(image.data()));
    // At its own size, then drawn at the one asked for with a filter of ours:
    // the system would shrink it by dropping pixels.
    HICON own = CreateIconFromResourceEx(bytes, static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0,
                                         LR_DEFAULTCOLOR);
    if (!own) return nullptr;
    const std::optional<Pixels> pixels = iconPixels(own);
    DestroyIcon(own);
    return pixels ? iconOf(resampled(*pixels, width, height)) : nullptr;
}

HICON iconFromIcoFile(std::string_view ico, int width, int height) {
    // An ICO file: a 6-byte header with the image count, then 16-byte entries
    // giving each image's size and offset.
    constexpr std::size_t headerSize = 6;
    constexpr std::size_t entrySize = 16;
    // Reads two bytes, low byte first: 0x34 0x12 is 0x1234. The unsigned cast keeps bytes from
    // 0x80 up from turning negative.
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(ico[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(ico[at + 1])) << 8;
    };
    // At least 22 bytes, which covers the last word read below, at 20. Only the first entry is
    // used, whatever the count.
    if (ico.size() < headerSize + entrySize || word(0) != 0 || word(2) != 1 || word(4) == 0) return nullptr;
    const std::size_t imageSize = word(headerSize + 8) | std::size_t{word(headerSize + 10)} << 16;
    const std::size_t imageOffset = word(headerSize + 12) | std::size_t{word(headerSize + 14)} << 16;
    // The offset is checked first so that the subtraction cannot wrap: with 1000 bytes and offset
    // 900, 100 are left and a size of 200 is refused.
    if (imageOffset > ico.size() || imageSize > ico.size() - imageOffset || imageSize == 0) return nullptr;
    return iconFromImage(ico.substr(imageOffset, imageSize), width, height);
}

}  // namespace qc::win32
