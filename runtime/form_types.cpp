#include "runtime/form_types.h"

#include <algorithm>

namespace qc {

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
