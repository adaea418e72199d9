#include "runtime/text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace qc {
namespace {

// GBK full-width forms: digits ０..９ are A3 B0..A3 B9, the full stop ． is A3 AE.
constexpr char fullWidthLead = '\xA3';
constexpr char fullWidthZero = '\xB0';
constexpr char fullWidthNine = '\xB9';
constexpr char fullWidthStop = '\xAE';

// Reads the text one character at a time, taking a full-width form as the
// ASCII character it stands for.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
            ++position_;
        }
    }

    bool take(char wanted) {
        if (position_ < text_.size() && text_[position_] == wanted) {
            ++position_;
            return true;
        }
        return false;
    }

    bool takeStop() { return take('.') || takeFullWidth(fullWidthStop, fullWidthStop) != 0; }

    // The digit taken, as ASCII, or 0 when the next character is no digit.
    char takeDigit() {
        if (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
            return text_[position_++];
        }
        const char trail = takeFullWidth(fullWidthZero, fullWidthNine);
        return trail == 0 ? '\0' : static_cast<char>('0' + (trail - fullWidthZero));
    }

private:
    char takeFullWidth(char lowestTrail, char highestTrail) {
        if (position_ + 1 < text_.size() && text_[position_] == fullWidthLead &&
            text_[position_ + 1] >= lowestTrail && text_[position_ + 1] <= highestTrail) {
            position_ += 2;
            return text_[position_ - 1];
        }
        return 0;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

Text byteSetToText(const ByteSet& bytes) {
    const std::string_view all = bytes.bytes;
    return Text(all.substr(0, all.find('\0')));
}

double textToNumber(std::string_view text) {
    NumberScanner scanner(text);
    scanner.skipBlanks();
    // The number in plain ASCII, so that from_chars rounds it exactly.
    std::string number;
    if (scanner.take('-')) {
        number += '-';
    } else {
        scanner.take('+');
    }
    bool wholeIsZero = true;
    std::size_t digits = 0;
    for (char digit = scanner.takeDigit(); digit != '\0'; digit = scanner.takeDigit()) {
        number += digit;
        wholeIsZero = wholeIsZero && digit == '0';
        ++digits;
    }
    if (scanner.takeStop()) {
        number += '.';
        for (char digit = scanner.takeDigit(); digit != '\0'; digit = scanner.takeDigit()) {
            number += digit;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too many digits for a double: huge when the whole part has any, else next to zero.
        const double magnitude = wholeIsZero ? 0.0 : std::numeric_limits<double>::infinity();
        return number.front() == '-' ? -magnitude : magnitude;
    }
    return value;
}

int numberToInteger(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

int textToInteger(std::string_view text) { return numberToInteger(textToNumber(text)); }

std::vector<std::string_view> splitText(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        return pieces;
    }
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string_view::npos;
         end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

Text singleLineCaption(std::string_view caption) {
    Text line;
    line.reserve(caption.size());
    std::copy_if(caption.begin(), caption.end(), std::back_inserter(line),
                 [](char byte) { return byte != '\r' && byte != '\n'; });
    return line;
}

}  // namespace qc
