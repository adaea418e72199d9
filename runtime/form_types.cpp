#include "runtime/form_types.h"

#include <algorithm>

namespace qc {

const Handler* Form::find(const EventSource& source, Event event) const {
    const auto it = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& binding) {
        return binding.event == event && binding.source == source;
    });
    return it == bindings.end() ? nullptr : &it->handler;
}

}  // namespace qc
