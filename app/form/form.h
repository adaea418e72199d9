#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

// The one window: its settings, its eighteen units in form order, the tray
// menu and the event bindings, which call the handlers on `widget`.
Form makeForm(Widget& widget);

// The widest the advertisement label may be: the gap up to the window
// buttons, so that it never lies over them.
int advertLabelWidthLimit();

}  // namespace qc
