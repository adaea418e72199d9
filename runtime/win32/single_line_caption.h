#pragma once
// Stands in for the shared text operation of the same name until it is merged.

#include <string_view>

#include "runtime/runtime.h"

namespace qc {

// The caption without its CR and LF bytes: a label shows one line.
Text singleLineCaption(std::string_view caption);

}  // namespace qc
