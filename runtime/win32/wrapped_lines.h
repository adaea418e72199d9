#pragma once
// The lines a read-only box that never scrolls shows: its text wrapped at the
// box's width as a multi-line EDIT wraps it, but only as many lines as fit.
// Wine's EDIT lays out a whole text in time quadratic in its length (a
// 64 KiB quotation: tens of seconds); these cost what shows.

#include <windows.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qc::win32 {

// Breaks at CR LF and LF; within a line after spaces, which hang at its end,
// and beside ideographs, but not before closing or after opening punctuation;
// a word wider than the box is cut where it fills it. Measured with the font
// selected into `dc`. The views point into `text`.
std::vector<std::wstring_view> wrapLines(HDC dc, std::wstring_view text, int width, std::size_t maxLines);

}  // namespace qc::win32
