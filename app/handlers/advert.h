#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

void onAdvertMouseMoved(Widget& widget, const EventArgs& args);
void onAdvertPressed(Widget& widget, const EventArgs& args);

}  // namespace qc
