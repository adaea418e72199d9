/*
 * Drives the settings loader through tables of environment values and compares what it returns, or
 * the error it throws, with the expected words. Most tests go through loadFrom, which answers
 * lookups from a map, so they neither read nor change the variables of the test process. Two tests
 * set the real variables first, run the loader on them and unset them again. GoodCase, BadCase and
 * ShortenedCase each feed one parameterised test: values taken as given, values refused with a
 * message, and long values cut for display.
 */
#include "runtime/settings.h"

#include "app/bad_setting.h"

#include "runtime/folder_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qc {
namespace {

using Environment = std::map<std::string, std::string>;

// The lookup holds the map by reference, which is enough because the map outlives the call. A name
// not in the map comes back as unset, while a name mapped to "" comes back as set but empty;
// ServerEmpty and ProbeEmpty depend on that difference.
Settings loadFrom(const Environment& environment) {
    return loadSettings([&environment](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    });
}

// A folder every machine of the platform has, and where a folder URL starts.
#ifdef _WIN32
#define QC_FOLDER_URL "file:///C:/windows/"
#define QC_FOLDER_ROOT_URL "file:///C:/"
#else
#define QC_FOLDER_URL "file:///usr/share/"
#define QC_FOLDER_ROOT_URL "file:///"
#endif

// The built-in server may name the program's folder, found only as it runs;
// a build tree has no sample site there, an installed copy has.
TEST(Settings, DefaultsComeFromTheBuild) {
    const std::string server = withProgramFolder(QINGCHUANG_SERVER_URL);
    const auto folder = folderOfBaseUrl(server);
    // When the default names a folder that is absent, the right outcome is an error, and there are
    // no settings left to compare. With no folder in the URL, or one that exists, the test goes on
    // to the comparison.
    if (folder && !isFolder(*folder)) {
        EXPECT_THROW(loadFrom({}), SettingsError);
        return;
    }
    const Settings settings = loadFrom({});
    EXPECT_EQ(settings.serverBaseUrl, server);
    EXPECT_EQ(settings.probeUrl, QINGCHUANG_PROBE_URL);
}

// The table fills `expected` by position, the server first and the probe second, so swapping those
// two members of Settings would break the rows.
struct GoodCase {
    const char* name;
    Environment environment;
    Settings expected;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// GoodCase. Without it a failure would print the raw bytes of the struct.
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

// Rows that leave the probe out expect the built-in one. Rows about the probe still set the server
// to a folder the platform has, since the built-in server may name a missing folder and loading
// would then throw for that reason. The names end up in the test names, so they must be unique and
// hold only letters, digits and underscores.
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
                 {{"QINGCHUANG_SERVER_URL", QC_FOLDER_URL}, {"QINGCHUANG_PROBE_URL", "http://127.0.0.1:9/generate_204"}},
                 {QC_FOLDER_URL, "http://127.0.0.1:9/generate_204"}},
        GoodCase{"ProbeNeedsNoTrailingSlash",
                 {{"QINGCHUANG_SERVER_URL", QC_FOLDER_URL}, {"QINGCHUANG_PROBE_URL", "https://probe.example.org"}},
                 {QC_FOLDER_URL, "https://probe.example.org"}},
        GoodCase{"ServerWithHanPath",
                 {{"QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360/中文/"}},
                 {"http://127.0.0.1:8360/中文/", QINGCHUANG_PROBE_URL}},
        GoodCase{"BothOverridden",
                 {{"QINGCHUANG_SERVER_URL", "http://a.example/"}, {"QINGCHUANG_PROBE_URL", "http://b.example/p"}},
                 {"http://a.example/", "http://b.example/p"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* variable;
    const char* value;
    const char* rule;  // what the message says is wrong
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class BadSettings : public testing::TestWithParam<BadCase> {};

// The reader is told in Chinese what to set; the line after names the rule
// broken, the variable and the value.
TEST_P(BadSettings, StopWithAMessageNamingVariableRuleAndValue) {
    const BadCase& c = GetParam();
    // The server starts out good, so that a probe row has only its own fault to report. In a
    // server row the next line replaces this value.
    Environment environment{{"QINGCHUANG_SERVER_URL", QC_FOLDER_URL}};
    environment[c.variable] = c.value;
    try {
        loadFrom(environment);
        FAIL() << "accepted " << c.variable << "=" << c.value;
    } catch (const SettingsError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message, std::string(c.variable) + " " + c.rule + ", not \"" + c.value + '"');
        EXPECT_NE(error.advice().find("请"), std::string::npos) << error.advice();
        EXPECT_NE(error.advice().find(c.variable), std::string::npos) << error.advice();
    }
}

// Some values break more than one rule, and the row fixes which is named. "online please" holds a
// blank and "" lacks the final slash, yet both must be told about the scheme. Port 65536 is the
// first one above the range, and "00" shows that zero is refused however it is written.
INSTANTIATE_TEST_SUITE_P(
    Values, BadSettings,
    testing::Values(BadCase{"ServerEmpty", "QINGCHUANG_SERVER_URL", "", "must be an http, https or file:/// URL"},
                    BadCase{"ServerWithoutScheme", "QINGCHUANG_SERVER_URL", "127.0.0.1:8360/", "must be an http, https or file:/// URL"},
                    BadCase{"ServerFtp", "QINGCHUANG_SERVER_URL", "ftp://quotes.example.org/", "must be an http, https or file:/// URL"},
                    BadCase{"ServerFolderOnAnotherHost", "QINGCHUANG_SERVER_URL", "file://quotes.example.org/srv/", "must be an http, https or file:/// URL"},
                    BadCase{"ServerFolderWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", QC_FOLDER_ROOT_URL "srv/site", "must end in \"/\""},
                    BadCase{"ServerWithoutHost", "QINGCHUANG_SERVER_URL", "http:///yulu/", "must be an http, https or file:/// URL"},
                    BadCase{"ServerWithOneSlash", "QINGCHUANG_SERVER_URL", "http:/quotes.example.org/", "must be an http, https or file:/// URL"},
                    BadCase{"ServerWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360", "must end in \"/\""},
                    BadCase{"ServerPathWithoutTrailingSlash", "QINGCHUANG_SERVER_URL", "https://quotes.example/site", "must end in \"/\""},
                    BadCase{"ServerPortZero", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:0/", "must name a port from 1 to 65535"},
                    BadCase{"ServerPortNegative", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:-1/", "must name a port from 1 to 65535"},
                    BadCase{"ServerPortNotANumber", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:http/", "must name a port from 1 to 65535"},
                    BadCase{"ServerFolderMissing", "QINGCHUANG_SERVER_URL", QC_FOLDER_ROOT_URL "qingchuang-nowhere/www/", "must name a folder that exists"},
                    BadCase{"ServerPortTooLarge", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:65536/", "must name a port from 1 to 65535"},
                    BadCase{"ServerWithBlank", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360/a b/", "must hold no blank"},
                    BadCase{"ServerWithTab", "QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360/a\tb/", "must hold no blank"},
                    BadCase{"ProbeEmpty", "QINGCHUANG_PROBE_URL", "", "must be an http or https URL"},
                    BadCase{"ProbePortZero", "QINGCHUANG_PROBE_URL", "http://[::1]:00/generate_204", "must name a port from 1 to 65535"},
                    BadCase{"ProbeWithBlank", "QINGCHUANG_PROBE_URL", "http://127.0.0.1/generate 204", "must hold no blank"},
                    BadCase{"ProbeNotAUrl", "QINGCHUANG_PROBE_URL", "online please", "must be an http or https URL"},
                    BadCase{"ProbeFtp", "QINGCHUANG_PROBE_URL", "ftp://probe.example.org/x", "must be an http or https URL"},
                    BadCase{"ProbeFolder", "QINGCHUANG_PROBE_URL", QC_FOLDER_URL, "must be an http or https URL"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the system hands the program: on Windows a wide string, on Linux UTF-8 bytes.
class ServerInTheEnvironment {
public:
    ServerInTheEnvironment() { set(L"http://127.0.0.1:8360/\u4E2D\u6587/"); }
    ~ServerInTheEnvironment() { set(nullptr); }
    // A copy would unset the variable when it went away, while the first object still counted on
    // it.
    ServerInTheEnvironment(const ServerInTheEnvironment&) = delete;
    ServerInTheEnvironment& operator=(const ServerInTheEnvironment&) = delete;

private:
    static void set(const wchar_t* value) {
#ifdef _WIN32
        // An empty value removes the variable on Windows, so null is passed on as "".
        _wputenv_s(L"QINGCHUANG_SERVER_URL", value != nullptr ? value : L"");
#else
        // Here `value` only chooses between setting and unsetting; the text is given again as the
        // narrow bytes Linux would hand over.
        if (value != nullptr) {
            setenv("QINGCHUANG_SERVER_URL", "http://127.0.0.1:8360/中文/", 1);
        } else {
            unsetenv("QINGCHUANG_SERVER_URL");
        }
#endif
    }
};

TEST(Settings, AHanServerPathComesFromTheEnvironmentAsUtf8) {
    const ServerInTheEnvironment environment;
    // Without an argument loadSettings reads the real environment, so the object above must be
    // alive at this point. The expected text is the same on both platforms, though Windows was
    // given a wide string.
    EXPECT_EQ(loadSettings().serverBaseUrl, "http://127.0.0.1:8360/中文/");
}

// A bad setting stops the program: stderr names the program and keeps the
// value whole; a box, where one is wanted, says in Chinese what to set, then
// the same line without the name, the value shortened, in the program's own
// caption.
TEST(Settings, ABadSettingIsReportedOnStderrAndInABoxInTheSameWords) {
    // 206 characters, long enough that the box has to shorten it, and refused for its scheme.
    const std::string value = "ftp://" + std::string(200, 'x');
#ifdef _WIN32
    _putenv_s("QINGCHUANG_SERVER_URL", QC_FOLDER_URL);
    _putenv_s("QINGCHUANG_PROBE_URL", value.c_str());
#else
    setenv("QINGCHUANG_SERVER_URL", QC_FOLDER_URL, 1);
    setenv("QINGCHUANG_PROBE_URL", value.c_str(), 1);
#endif
    std::string shown;
    std::string caption;
    testing::internal::CaptureStderr();
    // The first callable answers that a box is wanted; the second stands in for the box and keeps
    // its text and caption for the checks below.
    const auto settings = settingsOrReport([] { return true; }, [&](const std::string& text, const std::string& title) {
        shown = text;
        caption = title;
    });
    // Ends the capture that was started just before the call, so only what the report wrote is
    // compared.
    const std::string written = testing::internal::GetCapturedStderr();
#ifdef _WIN32
    _putenv_s("QINGCHUANG_SERVER_URL", "");
    _putenv_s("QINGCHUANG_PROBE_URL", "");
#else
    unsetenv("QINGCHUANG_SERVER_URL");
    unsetenv("QINGCHUANG_PROBE_URL");
#endif
    const std::string rule = "QINGCHUANG_PROBE_URL must be an http or https URL, not ";
    const std::string advice = "联网检查的地址用不了。请把 QINGCHUANG_PROBE_URL 设为 http:// 或 https:// 开头的地址。";
    EXPECT_FALSE(settings);
    EXPECT_EQ(written, "qingchuang: " + rule + '"' + value + "\"\n");
    EXPECT_TRUE(shown.starts_with(advice + "\n\n" + rule + "\"ftp://")) << shown;
    // Sizes are in bytes, so the Chinese advice is taken off first. The stderr line has 276: 12
    // for the program's name, 55 for the rule, 206 for the value, two quotes and a line break. The
    // rest of the box must stay below 138, and the blank line, rule and quotes use 59, which
    // leaves at most 78 for the value.
    EXPECT_LT(shown.size() - advice.size(), written.size() / 2) << "the box shows the whole value";
    EXPECT_EQ(caption, "晴窗拾句");
}

struct ShortenedCase {
    const char* name;
    std::string value;
    std::string shownValue;
};

void PrintTo(const ShortenedCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortenedMessage : public testing::TestWithParam<ShortenedCase> {};

// A box shows the value cut to its start and end; the message keeps it whole.
TEST_P(ShortenedMessage, KeepsTheStartAndTheEndOfALongValue) {
    const ShortenedCase& c = GetParam();
    try {
        loadFrom({{"QINGCHUANG_SERVER_URL", QC_FOLDER_URL}, {"QINGCHUANG_PROBE_URL", c.value}});
        FAIL() << "accepted " << c.value;
    } catch (const SettingsError& error) {
        const std::string rule = "QINGCHUANG_PROBE_URL must be an http or https URL, not ";
        EXPECT_EQ(error.what(), rule + '"' + c.value + '"');
        // The limit of 10 applies to the value alone, not to the rule before it.
        EXPECT_EQ(error.shortMessage(10), rule + '"' + c.shownValue + '"');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShortenedMessage,
    testing::Values(ShortenedCase{"Short", "ftp://a/", "ftp://a/"},
                    ShortenedCase{"AsLongAsShown", "ftp://a/bc", "ftp://a/bc"},
                    ShortenedCase{"OneLonger", "ftp://a/bcd", "ftp://…bcd"},
                    ShortenedCase{"TenThousand", "ftp://" + std::string(9994, 'x'), "ftp://…xxx"},
                    ShortenedCase{"HanCharactersKeptWhole", "晴窗拾句晴窗拾句晴窗拾句", "晴窗拾句晴窗…窗拾句"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
