#pragma once
// The runtime's pure text operations. Texts are GBK bytes.

#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace qc {

// The bytes before the first zero byte.
Text byteSetToText(const ByteSet& bytes);

// The leading decimal number (ASCII or GBK full-width digits, optional sign
// and fraction, blanks before it skipped); 0 when the text starts with none.
double textToNumber(std::string_view text);

// Truncates toward zero; out-of-range values saturate.
int numberToInteger(double number);

int textToInteger(std::string_view text);

// Pieces between separators: empty pieces kept, none after a final
// separator, none for the empty text. The views point into `text`.
std::vector<std::string_view> splitText(std::string_view text, char separator = ',');

// A label's caption drawn on one line: every CR and LF byte dropped. Safe
// bytewise, as no GBK trail byte is 0x0A or 0x0D.
Text singleLineCaption(std::string_view caption);

}  // namespace qc
