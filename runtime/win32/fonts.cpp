/*
 * Builds LOGFONTW records from the form's font descriptions and wraps records as GDI fonts. A form
 * font's face name is first settled against the installed fonts, with the answer remembered for
 * the rest of the run, and the other fields are copied or fixed. The default GUI record comes
 * straight from the system and skips that search.
 */
#include "runtime/win32/fonts.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>

#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

// The record fields the form fixes for all its fonts: stroke precision,
// draft quality, variable pitch in the Swiss family.
constexpr BYTE outputPrecision = OUT_STROKE_PRECIS;
constexpr BYTE clipPrecision = CLIP_STROKE_PRECIS;
constexpr BYTE quality = DRAFT_QUALITY;
constexpr BYTE pitchAndFamily = VARIABLE_PITCH | FF_SWISS;

// Tried in this order; the first one installed wins.
const wchar_t* const lookAlikes[] = {L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"Noto Sans CJK SC"};

// A name of 32 characters (LF_FACESIZE) or more leaves no room for the closing zero, so it counts
// as not installed. An empty name is refused because the enumeration would then match every face.
bool faceInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    face.copy(query.lfFaceName, face.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // Zero ends the enumeration: one match is enough.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::wstring installedFace(const std::wstring& wanted) {
    // Asked once per face: the form's three fonts share one.
    static std::map<std::wstring, std::wstring> found;
    if (const auto known = found.find(wanted); known != found.end()) return known->second;
    std::wstring face;  // none: the font mapper picks one of the character set
    if (faceInstalled(wanted)) {
        face = wanted;
    } else {
        const auto lookAlike = std::find_if(std::begin(lookAlikes), std::end(lookAlikes), faceInstalled);
        if (lookAlike != std::end(lookAlikes)) face = *lookAlike;
    }
    // An empty result is stored too, so a face without any substitute is not searched for again.
    return found.emplace(wanted, face).first->second;
}

}  // namespace

Font::Font(const LOGFONTW& record) : record_(record), handle_(CreateFontIndirectW(&record)) {}

Font::~Font() {
    if (handle_) DeleteObject(handle_);
}

LOGFONTW logicalFontRecord(const LogicalFont& font) {
    LOGFONTW record{};
    record.lfHeight = font.height;
    record.lfWeight = font.weight;
    record.lfItalic = font.italic;
    record.lfUnderline = font.underline;
    record.lfStrikeOut = font.strikeOut;
    record.lfCharSet = static_cast<BYTE>(font.charSet);
    record.lfOutPrecision = outputPrecision;
    record.lfClipPrecision = clipPrecision;
    record.lfQuality = quality;
    record.lfPitchAndFamily = pitchAndFamily;
    const std::wstring face = installedFace(wideFromUtf8(font.face));
    // At most 31 characters go into the zeroed record, so the name stays zero-terminated.
    face.copy(record.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    return record;
}

LOGFONTW defaultGuiFontRecord() {
    LOGFONTW record{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof record, &record);
    return record;
}

}  // namespace qc::win32
