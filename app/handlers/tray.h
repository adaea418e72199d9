#pragma once
#include "app/handlers/widget.h"
#include "runtime/form_types.h"

namespace qc {

void onTrayEvent(Widget& widget, const EventArgs& args);
void onShowQuotesSelected(Widget& widget, const EventArgs& args);
void onHideQuotesSelected(Widget& widget, const EventArgs& args);
void onOfficialSiteSelected(Widget& widget, const EventArgs& args);
// "退出" and 关闭.
void onExitSelected(Widget& widget, const EventArgs& args);
void onMinimiseClicked(Widget& widget, const EventArgs& args);

}  // namespace qc
