#pragma once
// Texts that may and may not be handed to the browser, with what the browser
// is then given. Shared by the pure check and both open tests.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace qc::test {

struct WebAddressCase {
    const char* name;
    std::string text;          // GBK, as a handler passes it
    std::string sentToBrowser; // empty: must not be opened
};

inline void PrintTo(const WebAddressCase& c, std::ostream* out) {
    *out << c.name;
}

// What browsers and the Windows shell take whole.
constexpr std::size_t longestLink = 2048;

// "http://127.0.0.1/aaa…", `length` characters in all.
inline std::string longLink(std::size_t length) {
    const std::string start = "http://127.0.0.1/";
    return start + std::string(length - start.size(), 'a');
}

inline const std::vector<WebAddressCase>& webAddressCases() {
    static const std::vector<WebAddressCase> cases = {
        {"Http", "http://127.0.0.1:8360/", "http://127.0.0.1:8360/"},
        {"HttpsWithQuery", "https://127.0.0.1/ad?id=3&from=tray", "https://127.0.0.1/ad?id=3&from=tray"},
        {"UpperCaseScheme", "HTTP://127.0.0.1/", "http://127.0.0.1/"},
        {"GbkPathAsUtf8", "http://127.0.0.1/\xC7\xE7\xB4\xB0", "http://127.0.0.1/%E6%99%B4%E7%AA%97"},
        {"Empty", "", ""},
        {"LocalFile", "file:///etc/passwd", ""},
        {"BarePath", "/bin/sh", ""},
        {"ProgramName", "calc", ""},
        {"Option", "--version", ""},
        {"Script", "javascript:alert(1)", ""},
        {"Ftp", "ftp://127.0.0.1/", ""},
        {"Mail", "mailto:someone@127.0.0.1", ""},
        {"NoHost", "http:/etc/passwd", ""},
        {"EmptyHost", "http://", ""},
        {"SpaceInPath", "http://127.0.0.1/a b", ""},
        {"LeadingSpace", " http://127.0.0.1/", "http://127.0.0.1/"},
        {"TrailingLineBreak", "http://127.0.0.1/ad\r\n", "http://127.0.0.1/ad"},
        {"OnlyBlanks", " \t\r\n", ""},
        {"NonAsciiHost", "http://\xC7\xE7\xB4\xB0.test/", ""},
        {"BadEscape", "http://127.0.0.1/%zz", ""},
        {"ZeroByte", std::string("http://127.0.0.1/\0@x", 20), ""},
        {"EscapedHost", "http://127.1.0%30:8360/", ""},
        {"BracketsInPath", "http://127.0.0.1/a[1]?b[]=2", "http://127.0.0.1/a[1]?b[]=2"},
        // Resolved before the browser sees them, on Windows by its shell.
        {"DotSegmentsResolved", "http://127.0.0.1/a/../b/./c", "http://127.0.0.1/b/c"},
        {"EmptyPortDropped", "http://127.0.0.1:/x", "http://127.0.0.1/x"},
        {"HashInFragment", "http://127.0.0.1/a#b#c", "http://127.0.0.1/a#b%23c"},
        {"Ipv6Host", "http://[::1]:8360/", "http://[::1]:8360/"},
        {"NotAnIpv6Address", "http://[1:2]/", ""},
        {"SubDelimiterInHost", "http://a!b/", ""},
        {"SecondAtInUserInfo", "http://u@p@127.0.0.1/", ""},
        // Other schemes with a host, so that only the scheme can refuse them.
        {"LocalFileWithHost", "file://localhost/etc/passwd", ""},
        {"LocalFileWithAddress", "file://127.0.0.1/etc/passwd", ""},
        {"UpperCaseFileWithHost", "FILE://localhost/etc/passwd", ""},
        {"FtpWithHost", "ftp://127.0.0.1/pub/", ""},
        {"SmbShare", "smb://127.0.0.1/share", ""},
        {"ScriptWithHost", "javascript://127.0.0.1/%0Aalert(1)", ""},
        {"NetworkPath", "\\\\127.0.0.1\\share", ""},
        // As long as a link may be, once encoded.
        {"LongestLink", longLink(longestLink), longLink(longestLink)},
        {"OneTooLong", longLink(longestLink + 1), ""},
        {"TooLongOnceEncoded", longLink(longestLink - 2) + "\xC7\xE7", ""},
    };
    return cases;
}

}  // namespace qc::test
