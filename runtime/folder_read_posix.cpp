#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "runtime/folder_read.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

bool liesBelow(const fs::path& inner, const fs::path& folder) {
    const auto [folderEnd, innerAt] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return folderEnd == folder.end() && innerAt != inner.end();
}

}  // namespace

fs::path programFolder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

ByteSet readFileInside(const fs::path& folder, const fs::path& file, std::size_t maxBytes) {
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    if (error) return {};
    const fs::path target = fs::canonical(file, error);
    if (error || !liesBelow(target, root)) return {};
    // Not blocking, so that a FIFO put in the folder cannot hold the read; it
    // is then no regular file and gives nothing.
    const int descriptor = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
