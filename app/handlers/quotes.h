#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

// Click on 图形按钮1: draw a number, fetch and show that quotation.
void onNextQuoteClicked(Widget& widget, const EventArgs& args);

// One draw from 语录编号 into 随机数, then pending events run.
void pickNumber(Widget& widget);

// Double click on 编辑框1: copy the quotation.
void onQuoteDoubleClicked(Widget& widget, const EventArgs& args);

}  // namespace qc
