#include "runtime/settings.h"

#include "runtime/folder_read.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qc {
namespace {

using Environment = std::map<std::string, std::string>;

Settings loadFrom(const Environment& environment) {
    return loadSettings([&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found != environment.end() ? found->second.c_str() : nullptr;
    });
}

#ifdef _WIN32
#define QC_FOLDER_URL "file:///C:/qingchuang/www/"
#else
#define QC_FOLDER_URL "file:///usr/share/qingchuang/www/"
#endif

// The built-in server may name the program's folder, found only as it runs.
TEST(Settings, DefaultsComeFromTheBuild) {
    const Settings settings = loadFrom({});
    EXPECT_EQ(settings.serverBaseUrl, withProgramFolder(QINGCHUANG_SERVER_URL));
    EXPECT_EQ(settings.probeUrl, QINGCHUANG_PROBE_URL);
}

struct GoodCase {
    const char* name;
    Environment environment;
    Settings expected;
};

void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.name;
}

class GoodSettings : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodSettings, AreTakenAsGiven) {
    const GoodCase& c = GetParam();
    const Settings settings = loadFrom(c.environment);
    EXPECT_EQ(settings.serverBaseUrl, c.expected.serverBaseUrl);
    EXPECT_EQ(settings.probeUrl, c.expected.probeUrl);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GoodSettings,
    testing::Values(
        GoodCase{"ServerOverridden",
                 {{"QINGCHUANG_SERVER_URL", "https://quotes.example.org/"}},
                 {"https://quotes.example.org/", QINGCHUANG_PROBE_URL}},
        GoodCase{"ServerWithPortAndPath",
                 {{"QINGCHUANG_SERVER_URL", "http://10.0.0.7:8080/qingchuang/"}},
                 {"http://10.0.0.7:8080/qingchuang/", QINGCHUANG_PROBE_URL}},
        GoodCase{"ServerFolder",
                 {{"QINGCHUANG_SERVER_URL", QC_FOLDER_URL}},
                 {QC_FOLDER_URL, QINGCHUANG_PROBE_URL}},
        GoodCase{"ProbeOverridden",
                 {{"QINGCHUANG_PROBE_URL", "http://127.0.0.1:9/generate_204"}},
                 {withProgramFolder(QINGCHUANG_SERVER_URL), "http://127.0.0.1:9/generate_204"}},
        GoodCase{"ProbeNeedsNoTrailingSlash",
                 {{"QINGCHUANG_PROBE_URL", "https://probe.example.org"}},
                 {withProgramFolder(QINGCHUANG_SERVER_URL), "https://probe.example.org"}},
        GoodCase{"BothOverridden",
                 {{"QINGCHUANG_SERVER_URL", "http://a.example/"}, {"QINGCHUANG_PROBE_URL", "http://b.example/p"}},
                 {"http://a.example/", "http://b.example/p"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* variable;
    const char* value;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class BadSettings : public testing::TestWithParam<BadCase> {};

TEST_P(BadSettings, StopWithAMessageNamingVariableAndValue) {
    const BadCase& c = GetParam();
    try {
        loadFrom({{c.variable, c.value}});
        FAIL() << "accepted " << c.variable << "=" << c.value;
    } catch (const SettingsError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(c.variable), std::string::npos) << message;
        EXPECT_NE(message.find('"' + std::string(c.value) + '"'), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadSettings,
    testing::Values(BadCase{"ServerEmpty", "QINGCHUANG_SERVER_URL", ""},
                    BadCase{"ServerWithoutScheme", "QINGCHUANG_SERVER_URL", "127.0.0.1:8360/"},
                    BadCase{"ServerFtp", "QINGCHUANG_SERVER_URL", "ftp://quotes.example.org/"},
                    BadCase{"ServerFolderOnAnotherHost", "QINGCHUANG_SERVER_URL", "file://quotes.example.org/srv/"},
                    BadCase{"ServerFolderWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", "file:///srv/site"},
                    BadCase{"ServerWithoutHost", "QINGCHUANG_SERVER_URL", "http:///yulu/"},
                    BadCase{"ServerWithOneSlash", "QINGCHUANG_SERVER_URL", "http:/quotes.example.org/"},
                    BadCase{"ServerWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360"},
                    BadCase{"ServerPathWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", "https://quotes.example/site"},
                    BadCase{"ProbeEmpty", "QINGCHUANG_PROBE_URL", ""},
                    BadCase{"ProbeNotAUrl", "QINGCHUANG_PROBE_URL", "online please"},
                    BadCase{"ProbeFtp", "QINGCHUANG_PROBE_URL", "ftp://probe.example.org/x"},
                    BadCase{"ProbeFolder", "QINGCHUANG_PROBE_URL", QC_FOLDER_URL}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
