#include "app/handlers/advert.h"

#include "app/form/units.h"

namespace qc {

// Nothing takes the underline away again: once passed over, the label stays underlined.
void onAdvertMouseMoved(Widget& widget, const EventArgs&) {
    widget.runtime.setFontUnderline(unit::广告标签, true);
}

// The link goes to the browser exactly as the server sent it.
void onAdvertPressed(Widget& widget, const EventArgs&) {
    widget.runtime.openUrl(widget.runtime.content(unit::广告网址));
}

}  // namespace qc
