#pragma once
#include <QFont>

#include "runtime/form_types.h"

namespace qc {

// Lets the form's face names find an installed look-alike.
void registerFontSubstitutes();

QFont toQFont(const LogicalFont& font);

}  // namespace qc
