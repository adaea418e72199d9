#include <windows.h>

#include <algorithm>
#include <optional>

#include "runtime/folder_read.h"

namespace qc {
namespace {

namespace fs = std::filesystem;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (*this) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Where the system says an open file or folder is, every link on the way followed.
std::optional<fs::path> finalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path);
        }
        path.resize(length);
    }
}

bool liesBelow(const fs::path& inner, const fs::path& folder) {
    const auto [folderEnd, innerAt] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return folderEnd == folder.end() && innerAt != inner.end();
}

}  // namespace

// Wide, so that a folder named in any script is found; the path may be longer than MAX_PATH.
fs::path programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

// The checks are made on the handles that are read, so that where the file
// lies and what is read from it cannot differ.
ByteSet readFileInside(const fs::path& folder, const fs::path& file, std::size_t maxBytes) {
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const Handle root(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!root) return {};
    const Handle opened(
        CreateFileW(file.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A device such as CON or NUL is no file on a disk.
    if (!opened || GetFileType(opened.get()) != FILE_TYPE_DISK) return {};
    const auto rootPath = finalPath(root.get());
    const auto filePath = finalPath(opened.get());
    if (!rootPath || !filePath || !liesBelow(*filePath, *rootPath)) return {};
    ByteSet body;
    char chunk[16 * 1024];
    while (body.bytes.size() < maxBytes) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(sizeof chunk, maxBytes - body.bytes.size()));
        if (!ReadFile(opened.get(), chunk, wanted, &got, nullptr) || got == 0) break;
        body.bytes.append(chunk, got);
    }
    return body;
}

}  // namespace qc
