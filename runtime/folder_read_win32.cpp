#include <windows.h>

#include <algorithm>
#include <optional>

#include "runtime/folder_read.h"
#include "runtime/utf16.h"

namespace qc {
namespace {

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
std::optional<std::wstring> finalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

bool liesBelow(const std::wstring& inner, const std::wstring& folder) {
    const std::wstring prefix = folder.ends_with(L'\\') ? folder : folder + L'\\';
    return inner.size() > prefix.size() && inner.starts_with(prefix);
}

}  // namespace

// Wide, so that a folder named in any script is found; the path may be longer than MAX_PATH.
std::string programFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    name.resize(name.find_last_of(L"\\/") == std::wstring::npos ? 0 : name.find_last_of(L"\\/"));
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return utf8FromWide(name);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The checks are made on the handles that are read, so that where the file
// lies and what is read from it cannot differ.

ByteSet readFileInside(const std::string& folder, const std::string& file, std::size_t maxBytes) {
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const Handle root(CreateFileW(wideFromUtf8(folder).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!root) return {};
    const Handle opened(CreateFileW(wideFromUtf8(file).c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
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
