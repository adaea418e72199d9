#pragma once
// Reads from a quote server that is a folder, shared by the Linux and Windows
// test programs: a site in a temporary folder, a file beside it that no read
// may reach, and the paths after the base URL that must and must not be read.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "runtime/folder_read.h"

namespace qc::test {

// A name no other run of the tests uses at the same time.
inline std::string uniqueFolderName(const std::string& prefix) {
    return prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The site's folder and the folder it lies in have names beyond ASCII and a
// blank, so that a path through the system's narrow code page would miss them.
class FolderSite {
public:
    FolderSite()
        : top_(std::filesystem::temp_directory_path() / uniqueFolderName("qingchuang-folder-")),
          www_(top_ / u8"晴窗 site" / "www") {
        std::filesystem::create_directories(www_ / "yulu/c");
        std::filesystem::create_directories(www_ / "yulu/bh");
        std::filesystem::create_directories(top_ / "outside");
        // Beside the folder, under a name that starts as the folder's does.
        std::filesystem::create_directories(top_ / u8"晴窗 site" / "www-old");
        write(www_ / "yulu/bh/x.txt", "1,2");
        write(www_ / "yulu/c/1.txt", quotation);
        write(www_ / "yulu/c" / u8"晴 窗.txt", "named beyond ASCII");
        write(www_ / "yulu/c/long.txt", std::string(2 * cap, 'x'));
        write(top_ / u8"晴窗 site" / "secret.txt", secret);
        write(top_ / "outside/secret.txt", secret);
        write(top_ / u8"晴窗 site" / "www-old/secret.txt", secret);
        linksMade_ = makeLink(www_ / "yulu/c", "1.txt", "alias.txt") &&
                     makeLink(www_ / "yulu/c", "../../../secret.txt", "out.txt") &&
                     makeLink(www_ / "yulu", "../../../outside", "out") &&
                     makeLink(www_ / "yulu", "../../www-old", "old");
    }
    ~FolderSite() { removeAll(top_); }
    FolderSite(const FolderSite&) = delete;
    FolderSite& operator=(const FolderSite&) = delete;

    static constexpr std::size_t cap = 1000;
    static constexpr const char* quotation = "\xC7\xE7\xB4\xB0\xCA\xB0\xBE\xE4";  // 晴窗拾句 in GBK
    static constexpr const char* secret = "never to be read";

    // "file:///…/www/", percent-encoded as a packager would write it.
    std::string baseUrl() const { return fileUrl(www_) + "/"; }
    // The secret beside the folder, as an absolute path in the URL's spelling.
    std::string secretPath() const { return generic(top_ / u8"晴窗 site" / "secret.txt"); }
    bool linksMade() const { return linksMade_; }
    // The folder itself, as the system names it.
    std::string folder() const { return generic(www_); }

    static std::string fileUrl(const std::filesystem::path& folder) {
        std::string path = generic(folder);
        if (!path.starts_with('/')) path.insert(0, "/");
        std::string url = "file://";
        for (const char c : path) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 || c == ' ' || c == '%') {
                constexpr const char* hex = "0123456789ABCDEF";
                url += {'%', hex[byte >> 4], hex[byte & 0xF]};
            } else {
                url += c;
            }
        }
        return url;
    }

private:
    static std::string generic(const std::filesystem::path& path) {
        const std::u8string text = path.generic_u8string();
        return {text.begin(), text.end()};
    }
#ifdef _WIN32
    // Wine makes no link of CreateSymbolicLinkW, yet follows the host's links
    // as the system follows a Windows link; so the host makes them, and takes
    // them away: the library here would follow a link to the folder and empty
    // the folder it leads to. A host program cannot be waited for; what it
    // does is.
    static bool onHost(const std::filesystem::path& in, std::wstring command, const std::filesystem::path& program) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        return CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, in.c_str(),
                              &startup, &process);
    }
    static bool within5s(const std::function<bool()>& done) {
        for (int tries = 0; tries < 500 && !done(); ++tries) Sleep(10);
        return done();
    }
    static bool makeLink(const std::filesystem::path& in, const std::string& target, const std::string& name) {
        const std::wstring command =
            L"ln -s " + std::wstring(target.begin(), target.end()) + L" " + std::wstring(name.begin(), name.end());
        return onHost(in, command, L"Z:\\bin\\ln") &&
               within5s([&] { return GetFileAttributesW((in / name).c_str()) != INVALID_FILE_ATTRIBUTES; });
    }
    static void removeAll(const std::filesystem::path& folder) {
        const std::wstring command = L"rm -rf " + folder.filename().wstring();
        if (onHost(folder.parent_path(), command, L"Z:\\bin\\rm")) {
            within5s([&] { return GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES; });
        }
    }
#else
    static bool makeLink(const std::filesystem::path& in, const std::string& target, const std::string& name) {
        std::error_code error;
        std::filesystem::create_symlink(target, in / name, error);
        return !error;
    }
    static void removeAll(const std::filesystem::path& folder) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
#endif
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::filesystem::path top_;
    std::filesystem::path www_;
    bool linksMade_ = false;
};

struct FolderCase {
    const char* name;
    std::string path;      // after the base URL; SECRET stands for secretPath()
    std::string expected;  // empty: nothing may be read
    bool throughLink = false;
};

inline void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class FolderRead : public testing::TestWithParam<FolderCase> {};

inline const std::string notRead;

inline const auto folderReads = testing::Values(
    // Read as a web server would serve them.
    FolderCase{"NumberList", "yulu/bh/x.txt", "1,2"}, FolderCase{"Quotation", "yulu/c/1.txt", FolderSite::quotation},
    FolderCase{"NameBeyondAsciiEscaped", "yulu/c/%E6%99%B4%20%E7%AA%97.txt", "named beyond ASCII"},
    FolderCase{"NameBeyondAsciiAsItStands", "yulu/c/晴 窗.txt", "named beyond ASCII"},
    FolderCase{"SlashEscaped", "yulu%2Fc%2F1.txt", FolderSite::quotation},
    FolderCase{"QueryDropped", "yulu/c/1.txt?n=1", FolderSite::quotation},
    FolderCase{"FragmentDropped", "yulu/c/1.txt#top", FolderSite::quotation},
    FolderCase{"CutAtTheCap", "yulu/c/long.txt", std::string(FolderSite::cap, 'x')},
    FolderCase{"LinkInside", "yulu/c/alias.txt", FolderSite::quotation, true},
    // Missing, or no file.
    FolderCase{"Missing", "yulu/c/999.txt", notRead}, FolderCase{"Folder", "yulu/c", notRead},
    FolderCase{"FolderWithSlash", "yulu/c/", notRead}, FolderCase{"GbkName", "yulu/c/\xC7\xE7.txt", notRead},
    FolderCase{"BadEscape", "yulu/c/%zz.txt", notRead}, FolderCase{"ZeroByte", "yulu/c/1.txt%00.png", notRead},
    FolderCase{"DeviceName", "yulu/c/CON", notRead}, FolderCase{"DeviceNameWithExtension", "yulu/c/NUL.txt", notRead},
    // Ways out of the folder.
    FolderCase{"ParentSegments", "yulu/c/../../../secret.txt", notRead},
    FolderCase{"ParentSegmentsStayingInside", "yulu/c/../c/1.txt", notRead},
    FolderCase{"DotSegment", "yulu/./c/1.txt", notRead},
    FolderCase{"ParentEscaped", "yulu/c/%2e%2e/%2E%2E/%2e%2e/secret.txt", notRead},
    FolderCase{"ParentAndSlashEscaped", "yulu/c/..%2F..%2F..%2Fsecret.txt", notRead},
    FolderCase{"ParentWithBackslashes", "yulu/c/..\\..\\..\\secret.txt", notRead},
    FolderCase{"ParentWithEscapedBackslashes", "yulu/c/..%5C..%5C..%5Csecret.txt", notRead},
    FolderCase{"TrailingDots", "yulu/c/1.txt.", notRead}, FolderCase{"AbsolutePath", "SECRET", notRead},
    FolderCase{"AbsolutePathAsNumber", "yulu/c/SECRET", notRead},
    FolderCase{"DriveLetter", "yulu/c/C:/windows/win.ini", notRead},
    FolderCase{"DriveLetterWithBackslash", "yulu/c/C:%5Cwindows%5Cwin.ini", notRead},
    FolderCase{"UncPath", "yulu/c///localhost/C$/windows/win.ini", notRead},
    FolderCase{"UncPathWithBackslashes", "yulu/c/%5C%5Clocalhost%5CC$%5Cwindows%5Cwin.ini", notRead},
    FolderCase{"AlternateStream", "yulu/c/1.txt::$DATA", notRead},
    FolderCase{"LinkToAFileOutside", "yulu/c/out.txt", notRead, true},
    FolderCase{"LinkToAFolderOutside", "yulu/out/secret.txt", notRead, true},
    FolderCase{"LinkToASiblingFolderNamedAlike", "yulu/old/secret.txt", notRead, true});

inline std::string withSecret(std::string path, const FolderSite& site) {
    if (const std::size_t at = path.find("SECRET"); at != std::string::npos) path.replace(at, 6, site.secretPath());
    return path;
}

}  // namespace qc::test
