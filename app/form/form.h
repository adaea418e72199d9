#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

// The one window: its settings, its eighteen units in form order, the tray
// menu and the event bindings, which call the handlers on `widget`.
Form makeForm(Widget& widget);

}  // namespace qc
