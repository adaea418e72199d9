/*
 * Finds bindings by linear scan, then runs the handler or, while the network is awaited, bypasses
 * it and acts on the runtime directly.
 */
#include "runtime/form_types.h"

#include <algorithm>

namespace qc {

const Binding* Form::binding(const EventSource& source, Event event) const {
    // The first match wins; a later duplicate is not reached.
    const auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& candidate) {
        return candidate.event == event && candidate.source == source;
    });
    // Points into the vector, so changing bindings can invalidate it.
    return it == bindings.end() ? nullptr : &*it;
}

void Form::dispatch(Runtime& runtime, const EventSource& source, Event event, const EventArgs& args,
                    bool awaitingNetwork) const {
    const Binding* bound = binding(source, event);
    if (!awaitingNetwork) {
        if (bound) bound->handler(args);
    } else if (bound && bound->endsProgram) {
        runtime.destroyWindow();
    } else if (event == Event::Tray && args.trayCode == tray_code::contextMenuRequested) {
        // Needs no binding; one without endsProgram also gets here, its handler unrun.
        runtime.popUpTrayMenu();
    }
}

const Handler* Form::find(const EventSource& source, Event event) const {
    const Binding* found = binding(source, event);
    return found ? &found->handler : nullptr;
}

}  // namespace qc
