#include "runtime/win32/pictures.h"

#include <wincodec.h>

#include <cstring>

// The factory without COM: starting COM would cost a tenth of a second before
// the window could show. It creates WIC's own decoders directly.
using CreateImagingFactory = HRESULT(WINAPI*)(UINT sdkVersion, IWICImagingFactory** factory);

namespace qc::win32 {
namespace {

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
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

// One factory for every picture of the program, made at the first. WIC and
// the COM libraries under it load then, on the thread that decodes, rather
// than with the program.
IWICImagingFactory* imagingFactory() {
    static IWICImagingFactory* const factory = []() -> IWICImagingFactory* {
        const HMODULE wic = LoadLibraryExW(L"windowscodecs.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const auto create = wic ? reinterpret_cast<CreateImagingFactory>(reinterpret_cast<void*>(
                                      GetProcAddress(wic, "WICCreateImagingFactory_Proxy")))
                                : nullptr;
        IWICImagingFactory* made = nullptr;
        return create && SUCCEEDED(create(WINCODEC_SDK_VERSION, &made)) ? made : nullptr;
    }();
    return factory;
}

std::optional<std::vector<std::uint32_t>> decodeToBgra(std::string_view encoded, UINT& width, UINT& height) {
    IWICImagingFactory* factory = imagingFactory();
    if (!factory) return std::nullopt;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(encoded.data()));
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
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size() * 4),
                                     reinterpret_cast<BYTE*>(bgra.data())))) {
        return std::nullopt;
    }
    return bgra;
}

}  // namespace

Picture::Picture(int width, int height, std::vector<std::uint32_t> bgra)
    : width_(width), height_(height), bgra_(std::move(bgra)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as WIC gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_) std::memcpy(bits, bgra_.data(), bgra_.size() * sizeof bgra_[0]);
}

Picture::~Picture() {
    if (bitmap_) DeleteObject(bitmap_);
}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), bgra_(std::move(other.bgra_)), bitmap_(other.bitmap_) {
    other.bitmap_ = nullptr;
}

Rgb Picture::pixel(int x, int y) const {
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

HICON iconFromIcoFile(std::string_view ico, int width, int height) {
    // An ICO file: a 6-byte header with the image count, then 16-byte entries
    // giving each image's size and offset.
    constexpr std::size_t headerSize = 6;
    constexpr std::size_t entrySize = 16;
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(ico[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(ico[at + 1])) << 8;
    };
    if (ico.size() < headerSize + entrySize || word(0) != 0 || word(2) != 1 || word(4) == 0) return nullptr;
    const std::size_t imageSize = word(headerSize + 8) | std::size_t{word(headerSize + 10)} << 16;
    const std::size_t imageOffset = word(headerSize + 12) | std::size_t{word(headerSize + 14)} << 16;
    if (imageOffset > ico.size() || imageSize > ico.size() - imageOffset || imageSize == 0) return nullptr;
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(ico.data() + imageOffset));
    return CreateIconFromResourceEx(image, static_cast<DWORD>(imageSize), TRUE, 0x00030000, width, height,
                                    LR_DEFAULTCOLOR);
}

}  // namespace qc::win32
