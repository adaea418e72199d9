#pragma once
#include <QMouseEvent>
#include <functional>

#include "runtime/form_types.h"

namespace qc {

// Where units report their events; the runtime looks up the binding.
using EventSink = std::function<void(UnitName unit, Event event, const EventArgs& args)>;

// The unit events a mouse event raises: a press of the left button, its
// release, the second press of a double click, and any move.
inline std::optional<Event> unitEventOf(const QMouseEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
            return event.button() == Qt::LeftButton ? std::optional(Event::LeftDown) : std::nullopt;
        case QEvent::MouseButtonRelease:
            return event.button() == Qt::LeftButton ? std::optional(Event::LeftUp) : std::nullopt;
        case QEvent::MouseButtonDblClick:
            return event.button() == Qt::LeftButton ? std::optional(Event::DoubleClick) : std::nullopt;
        case QEvent::MouseMove:
            return Event::MouseMoved;
        default:
            return std::nullopt;
    }
}

}  // namespace qc
