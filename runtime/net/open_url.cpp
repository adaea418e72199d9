#include "runtime/net/open_url.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "runtime/gbk.h"

namespace qc {
namespace {

// Server files often end in a line break; the blanks around an address are
// not part of it.
QUrl parseStrictly(const Text& url) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::string_view text(url);
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto trimmed = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    return QUrl(QString::fromStdString(fromGbk(trimmed)), QUrl::StrictMode);
}

bool isOpenable(const QUrl& address) {
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

}  // namespace

bool isWebAddress(const Text& url) {
    return isOpenable(parseStrictly(url));
}

void openUrl(const Text& url) {
    const QUrl address = parseStrictly(url);
    if (isOpenable(address)) {
        QDesktopServices::openUrl(address);
    }
}

}  // namespace qc
