#include "app/handlers/tray.h"

namespace qc {
namespace {

constexpr int leftButtonReleased = 1;
constexpr int rightButtonReleased = 3;

}  // namespace

void onTrayEvent(Widget& widget, const EventArgs& args) {
    if (args.trayCode == rightButtonReleased) {
        widget.runtime.popUpTrayMenu();
    }
    if (args.trayCode == leftButtonReleased) {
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
