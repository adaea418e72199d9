#include "runtime/folder_read.h"
#include "runtime/settings.h"

namespace qc {

// The settings are the environment's and the build's, the same at every read;
// the program has checked them before its first.
ByteSet readFromServerFolder(std::string_view url, std::size_t maxBodyBytes) {
    try {
        return readFromFolder(loadSettings().serverBaseUrl, url, maxBodyBytes);
    } catch (const SettingsError&) {
        return {};
    }
}

}  // namespace qc
