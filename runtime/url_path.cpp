#include "runtime/url_path.h"

#include <algorithm>

namespace qc {

std::string withoutDotSegments(std::string_view path) {
    std::string out;
    const auto dropLastSegment = [&out] { out.erase(std::min(out.rfind('/'), out.size())); };
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./") || path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../")) {
            path.remove_prefix(3);
            dropLastSegment();
        } else if (path == "/..") {
            path = "/";
            dropLastSegment();
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            const std::size_t end = std::min(path.find('/', 1), path.size());
            out += path.substr(0, end);
            path.remove_prefix(end);
        }
    }
    return out;
}

std::string withPathDotsResolved(std::string address) {
    const std::size_t path = address.find('/', address.find("//") + 2);
    if (path == std::string::npos) return address;
    const std::size_t end = std::min(address.find_first_of("?#", path), address.size());
    return address.replace(path, end - path, withoutDotSegments(std::string_view(address).substr(path, end - path)));
}

namespace {

bool hasScheme(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    return reference.substr(0, colon).find_first_of("/?#") == std::string_view::npos;
}

}  // namespace

std::string resolvedReference(std::string_view base, std::string_view reference) {
    const std::size_t authority = base.find("//") + 2;
    const std::size_t target = std::min(base.find_first_of("/?#", authority), base.size());
    const std::string_view origin = base.substr(0, target);
    if (hasScheme(reference)) return std::string(reference);
    if (reference.starts_with("//")) return std::string(base.substr(0, base.find(':') + 1)).append(reference);
    if (reference.starts_with('/')) return std::string(origin).append(reference);
    const std::string_view path = base.substr(target, base.find_first_of("?#", target) - target);
    const std::string_view directory = reference.starts_with('?') ? path : path.substr(0, path.rfind('/') + 1);
    return std::string(origin).append(directory).append(reference);
}

}  // namespace qc
