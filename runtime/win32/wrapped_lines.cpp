#include "runtime/win32/wrapped_lines.h"

#include <algorithm>

namespace qc::win32 {
namespace {

bool isSpace(wchar_t c) { return c == L' ' || c == L'\x3000'; }

bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters a line may end or start beside: CJK ideographs and syllables,
// kana, and the full-width forms.
bool isIdeographic(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool oneOf(wchar_t c, std::wstring_view set) { return set.find(c) != std::wstring_view::npos; }

bool neverStartsALine(wchar_t c) {
    return oneOf(c, L"!),.:;?]}\x00B0\x00B7\x2019\x201D\x2026\x2030\x2032\x2033\x2103\x3001\x3002\x3009\x300B"
                    L"\x300D\x300F\x3011\x3015\x3017\xFF01\xFF02\xFF05\xFF07\xFF09\xFF0C\xFF0E\xFF1A\xFF1B"
                    L"\xFF1F\xFF3D\xFF5D\xFF5E");
}

bool neverEndsALine(wchar_t c) {
    return oneOf(c, L"([{\x00A3\x00A5\x2018\x201C\x3008\x300A\x300C\x300E\x3010\x3014\x3016\xFF08\xFF3B\xFF5B"
                    L"\xFFE1\xFFE5");
}

// Between text[at - 1] and text[at].
bool mayBreakBefore(std::wstring_view text, std::size_t at) {
    const wchar_t before = text[at - 1];
    const wchar_t after = text[at];
    if (isLowSurrogate(after)) return false;
    if (isSpace(before)) return !isSpace(after);
    if (neverStartsALine(after) || neverEndsALine(before)) return false;
    return isIdeographic(before) || isIdeographic(after);
}

// How many characters of `text` fit in `width`, measuring no more of it than
// a line can hold.
std::size_t fitting(HDC dc, std::wstring_view text, int width) {
    std::size_t measured = std::min<std::size_t>(text.size(), 256);
    for (;;) {
        int fit = 0;
        SIZE size{};
        if (measured == 0 ||
            !GetTextExtentExPointW(dc, text.data(), static_cast<int>(measured), width, &fit, nullptr, &size)) {
            return 0;
        }
        if (static_cast<std::size_t>(fit) < measured || measured == text.size()) return static_cast<std::size_t>(fit);
        measured = std::min(text.size(), measured * 2);
    }
}

// Where the line that starts at `start` and cannot hold all up to `end`
// ends: after the spaces that follow its last fitting character, or at its
// last break, or where it is full; never before its first character.
std::size_t wrapPoint(std::wstring_view text, std::size_t start, std::size_t full, std::size_t end) {
    if (full > start && isSpace(text[full])) {
        while (full < end && isSpace(text[full])) ++full;
        return full;
    }
    for (std::size_t at = full; at > start; --at) {
        if (at < end && mayBreakBefore(text, at)) return at;
    }
    std::size_t cut = std::max(full, start + 1);
    if (cut < end && isLowSurrogate(text[cut])) {
        if (cut - 1 > start) {
            --cut;
        } else {
            ++cut;
        }
    }
    return cut;
}

}  // namespace

std::vector<std::wstring_view> wrapLines(HDC dc, std::wstring_view text, int width, std::size_t maxLines) {
    std::vector<std::wstring_view> lines;
    std::size_t start = 0;
    while (lines.size() < maxLines) {
        const std::size_t lineFeed = text.find(L'\n', start);
        std::size_t end = std::min(lineFeed, text.size());
        if (lineFeed != std::wstring_view::npos && end > start && text[end - 1] == L'\r') --end;
        while (lines.size() < maxLines) {
            const std::size_t full = start + fitting(dc, text.substr(start, end - start), width);
            const std::size_t next = full < end ? wrapPoint(text, start, full, end) : end;
            lines.push_back(text.substr(start, next - start));
            start = next;
            if (start >= end) break;
        }
        if (lineFeed == std::wstring_view::npos) break;
        start = lineFeed + 1;
    }
    return lines;
}

}  // namespace qc::win32
