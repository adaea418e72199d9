#include "runtime/form_types.h"

#include <algorithm>

namespace qc {

InputDuringWait inputDuringWait(const Binding* binding, Event event, const EventArgs& args) {
    if (binding && binding->endsProgram) return InputDuringWait::EndsProgram;
    if (event == Event::Tray && args.trayCode == tray_code::contextMenuRequested) return InputDuringWait::OpensTrayMenu;
    return InputDuringWait::Dropped;
}

const Binding* Form::binding(const EventSource& source, Event event) const {
    const auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& candidate) {
        return candidate.event == event && candidate.source == source;
    });
    return it == bindings.end() ? nullptr : &*it;
}

const Handler* Form::find(const EventSource& source, Event event) const {
    const Binding* found = binding(source, event);
    return found ? &found->handler : nullptr;
}

}  // namespace qc
