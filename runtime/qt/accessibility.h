#pragma once
#include <QWidget>

#include "runtime/form_types.h"

namespace qc {

// Tells assistive technology what a unit is, as the form describes it: its
// name; a link label's role and its action, which is a press; the whole text
// of a box that shows only what fits; nothing at all of an off-window unit;
// and, for a box that announces its changes, each new content wherever the
// focus is.
void describeToAssistiveTechnology(QWidget& widget, const UnitDefinition& definition);

}  // namespace qc
