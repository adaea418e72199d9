#include <cstdlib>

#include "runtime/settings.h"

namespace qc {

// Linux hands programs their environment as bytes; desktops write it in UTF-8.
Settings loadSettings() {
    return loadSettings([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return value;
    });
}

}  // namespace qc
