// A quote server that is a folder, on the platform this program was built
// for: the same paths read as over HTTP, and never a file outside the folder.

#include <filesystem>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "folder_read_cases.h"

namespace qc::test {
namespace {

TEST_P(FolderRead, ReadsOnlyFilesInsideTheFolder) {
    const FolderCase& c = GetParam();
    const FolderSite site;
    if (c.throughLink && !site.linksMade()) GTEST_SKIP() << "this system makes no symbolic links here";
    const std::string url = site.baseUrl() + withSecret(c.path, site);
    EXPECT_EQ(readFromFolder(site.baseUrl(), url, FolderSite::cap).bytes, c.expected) << url;
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderRead, folderReads, [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A FIFO named as a quotation: opened for reading as it stands, it would wait
// for a writer that never comes, and the read with it.
TEST(FolderServer, AFifoGivesNothingAndHoldsNoRead) {
    const FolderSite site;
    const std::string fifo = site.folder() + "/yulu/c/fifo.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async,
                           [&] { return readFromFolder(site.baseUrl(), site.baseUrl() + "yulu/c/fifo.txt", 100).bytes; });
    const bool held = read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout;
    if (held) close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the held read go
    EXPECT_FALSE(held) << "the read waited on the FIFO";
    EXPECT_EQ(read.get(), "");
}
#endif

TEST(FolderServer, ReadsNothingOutsideItsBaseUrl) {
    const FolderSite site;
    const std::string base = site.baseUrl();
    const std::string secretUrl = FolderSite::fileUrl(site.secretPath());
    EXPECT_EQ(readFromFolder(base, secretUrl, FolderSite::cap).bytes, "");
    // The same file through a base that is no folder URL, or a URL of another scheme.
    EXPECT_EQ(readFromFolder("file://localhost" + base.substr(7), "file://localhost" + base.substr(7) + "yulu/c/1.txt",
                             FolderSite::cap)
                  .bytes,
              "");
    EXPECT_EQ(readFromFolder(base, "http://127.0.0.1:9/yulu/c/1.txt", FolderSite::cap).bytes, "");
}

struct BaseCase {
    const char* name;
    const char* url;
    bool namesAFolder;
};

void PrintTo(const BaseCase& c, std::ostream* out) { *out << c.name; }

class FolderBaseUrl : public testing::TestWithParam<BaseCase> {};

TEST_P(FolderBaseUrl, NamesAnAbsoluteFolderOnly) {
    EXPECT_EQ(folderOfBaseUrl(GetParam().url).has_value(), GetParam().namesAFolder);
}

#ifdef _WIN32
#define QC_FOLDER "/C:/qingchuang/www/"
#else
#define QC_FOLDER "/usr/share/qingchuang/www/"
#endif

INSTANTIATE_TEST_SUITE_P(Bases, FolderBaseUrl,
                         testing::Values(BaseCase{"Folder", "file://" QC_FOLDER, true},
                                         BaseCase{"SchemeInCapitals", "FILE://" QC_FOLDER, true},
                                         BaseCase{"Escaped", "file://" QC_FOLDER "%E6%99%B4%20%E7%AA%97/", true},
                                         BaseCase{"WithHost", "file://localhost" QC_FOLDER, false},
                                         BaseCase{"Share", "file:////server/share/www/", false},
                                         BaseCase{"OneSlash", "file:" QC_FOLDER, false},
                                         BaseCase{"BadEscape", "file://" QC_FOLDER "%zz/", false},
                                         BaseCase{"ZeroByte", "file://" QC_FOLDER "%00/", false},
                                         BaseCase{"Query", "file://" QC_FOLDER "?x/", false},
                                         BaseCase{"Backslashes", "file:///C:\\qingchuang\\www\\", false},
                                         BaseCase{"Web", "http://127.0.0.1:8360/", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The built-in server of the Windows packages is the folder beside the exe,
// wherever the user installed it.
TEST(FolderServer, TheProgramFolderMarkerNamesTheFolderOfTheRunningProgram) {
    const std::string folder = programFolder();
    const std::filesystem::path beside =
        std::filesystem::path(std::u8string(folder.begin(), folder.end())) / uniqueFolderName("qingchuang-beside-");
    std::filesystem::create_directories(beside / "yulu/c");
    std::ofstream(beside / "yulu/c/1.txt", std::ios::binary) << "beside";
    const std::string base = withProgramFolder(std::string("file:///") + std::string(programFolderMarker) + "/" +
                                               beside.filename().string() + "/");
    const std::string read = readFromFolder(base, base + "yulu/c/1.txt", 100).bytes;
    std::filesystem::remove_all(beside);
    EXPECT_EQ(read, "beside") << base;
    EXPECT_EQ(withProgramFolder("http://127.0.0.1:8360/"), "http://127.0.0.1:8360/");
}

}  // namespace
}  // namespace qc::test
