#pragma once
#include <QFont>

#include "runtime/form_types.h"

namespace qc {

// A face that is not installed falls back to look-alikes for the font's character set.
QFont toQFont(const LogicalFont& font);

}  // namespace qc
