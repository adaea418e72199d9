#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

// 透明标签1 left button pressed.
void onTitlePressed(Widget& widget, const EventArgs& args);
// 编辑框1 left button pressed: hides its caret first.
void onQuoteTextPressed(Widget& widget, const EventArgs& args);
// Mouse moved on either drag handle.
void onDragHandleMoved(Widget& widget, const EventArgs& args);
// Left button released on either drag handle.
void onDragHandleReleased(Widget& widget, const EventArgs& args);
// Tick of 时钟1.
void onAutoHideTick(Widget& widget, const EventArgs& args);

}  // namespace qc
