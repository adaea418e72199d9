#include "app/handlers/tray.h"

namespace qc {

void onTrayEvent(Widget& widget, const EventArgs& args) {
    if (args.trayCode == tray_code::contextMenuRequested) {
        widget.runtime.popUpTrayMenu();
    }
    if (args.trayCode == tray_code::iconClicked) {
        widget.runtime.setWindowVisible(true);
    }
}

void onShowQuotesSelected(Widget& widget, const EventArgs&) { widget.runtime.setWindowVisible(true); }

void onHideQuotesSelected(Widget& widget, const EventArgs&) { widget.runtime.setWindowVisible(false); }

void onOfficialSiteSelected(Widget& widget, const EventArgs&) {
    widget.runtime.openUrl(widget.serverBaseUrl);
}

void onExitSelected(Widget& widget, const EventArgs&) { widget.runtime.destroyWindow(); }

// Hides to the tray rather than to the taskbar, exactly like "隐藏语录".
void onMinimiseClicked(Widget& widget, const EventArgs&) { widget.runtime.setWindowVisible(false); }

}  // namespace qc
