#pragma once
// Between the system's GBK texts and the UTF-16 strings of the Win32 API.

#include <string>
#include <string_view>

#include "runtime/gbk.h"
#include "runtime/runtime.h"
#include "runtime/utf16.h"

namespace qc::win32 {

inline std::wstring toWide(const Text& gbk) { return wideFromUtf8(fromGbk(gbk)); }

}  // namespace qc::win32
