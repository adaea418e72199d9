#pragma once
// The form's logical-font records as GDI fonts.

#include <windows.h>

#include <optional>

#include "runtime/form_types.h"

namespace qc::win32 {

// One GDI font; changing a facet makes a new one.
class Font {
public:
    explicit Font(const LOGFONTW& record);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    HFONT handle() const { return handle_; }
    const LOGFONTW& record() const { return record_; }

private:
    LOGFONTW record_;
    HFONT handle_;
};

// The record for a form font; a face that is not installed gives way to a
// look-alike, and failing that to any face of the font's character set.
LOGFONTW logicalFontRecord(const LogicalFont& font);

// The system's default GUI font, for units the form gives no font.
LOGFONTW defaultGuiFontRecord();

}  // namespace qc::win32
