#pragma once
// A quote server that is a folder: a base URL "file:///…/" names it, and the
// server's files are read from it as a web server would serve them, on every
// platform alike. An installed copy reads the sample site it carries this way.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace qc {

// Stands for the folder of the running program in a built-in base URL:
// "file:///<program folder>/www/" is the folder www beside it.
inline constexpr std::string_view programFolderMarker = "<program folder>";

// Whether a read of `url` goes to a folder rather than over the network.
bool isFolderAddress(std::string_view url);

// Paths here are UTF-8 with "/" between their parts: std::filesystem would
// double the size of the Windows program.

// The folder a base URL names: "file:///" and an absolute path ("C:/…" on
// Windows), percent-escapes decoded, without a final "/" but for a root;
// nothing when it names none.
std::optional<std::string> folderOfBaseUrl(std::string_view baseUrl);

// The file that `url` names below the folder of `baseUrl`, at most
// maxBodyBytes of it. Empty when the file is missing or is no regular file,
// and whenever the path after the base could lead out of the folder: a "." or
// ".." segment (percent-encoded too), an empty segment, a "\" or ":", or a
// symbolic link to elsewhere. Query and fragment are dropped.
ByteSet readFromFolder(std::string_view baseUrl, std::string_view url, std::size_t maxBodyBytes);

// `url` with the marker above replaced by the program's folder, as a file URL
// path; any other URL unchanged.
std::string withProgramFolder(std::string_view url);

// The platform's pieces.
// The folder of the running program's executable.
std::string programFolder();
// Whether `path` is a folder, after its links.
bool isFolder(const std::string& path);
// At most maxBytes of `file`, when it is a regular file that lies inside
// `folder` once the links on the way to each have been followed; else nothing.
ByteSet readFileInside(const std::string& folder, const std::string& file, std::size_t maxBytes);

}  // namespace qc
