#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

// The window's created event.
void runStartupSequence(Widget& widget, const EventArgs& args);

}  // namespace qc
