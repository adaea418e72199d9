#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "runtime/folder_read.h"

namespace qc {
namespace {

// The path with every link on the way followed; nothing when it does not exist.
std::optional<std::string> realPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool liesBelow(const std::string& inner, const std::string& folder) {
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    return inner.size() > prefix.size() && inner.starts_with(prefix);
}

}  // namespace

std::string programFolder() {
    std::string name(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
    if (length <= 0) return {};
    name.resize(static_cast<std::size_t>(length));
    return name.substr(0, std::max<std::size_t>(name.rfind('/'), 1));
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

ByteSet readFileInside(const std::string& folder, const std::string& file, std::size_t maxBytes) {
    const auto root = realPath(folder);
    const auto target = realPath(file);
    if (!root || !target || !liesBelow(*target, *root)) return {};
    // Not blocking, so that a FIFO put in the folder cannot hold the read; it
    // is then no regular file and gives nothing.
    const int descriptor = open(target->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return {};
    ByteSet body;
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        char chunk[16 * 1024];
        while (body.bytes.size() < maxBytes) {
            const ssize_t got = read(descriptor, chunk, std::min(sizeof chunk, maxBytes - body.bytes.size()));
            if (got <= 0) break;
            body.bytes.append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(descriptor);
    return body;
}

}  // namespace qc
