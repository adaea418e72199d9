// Runs on a real platform plugin (xcb on Xvfb, see with_xvfb.sh): the
// offscreen one cannot open URLs at all.

#include "runtime/qt/open_url.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scoped_env.h"
#include "web_address_cases.h"

namespace qc {
namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A stand-in for the desktop's opener that notes each call in a log.
std::string installFakeXdgOpen(const QString& directory) {
    const QString script = directory + "/xdg-open";
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$QC_OPENED_LOG\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return (directory + "/opened.log").toStdString();
}

TEST(OpenUrl, HandsOnlyWebAddressesToTheBrowser) {
    const QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const std::string log = installFakeXdgOpen(directory.path());
    test::ScopedEnv env;
    env.set("PATH", (directory.path().toStdString() + ":" + std::getenv("PATH")).c_str())
        .set("QC_OPENED_LOG", log.c_str())
        .set("BROWSER", nullptr)
        .set("DEFAULT_BROWSER", nullptr);

    // The refused texts go first: were one passed on, its opener would start
    // before the awaited ones and show up in the log.
    std::vector<std::string> expected;
    for (const auto& c : test::webAddressCases()) {
        if (c.sentToBrowser.empty()) {
            openUrl(c.text);
        }
    }
    for (const auto& c : test::webAddressCases()) {
        if (!c.sentToBrowser.empty()) {
            openUrl(c.text);
            expected.push_back(c.sentToBrowser);
        }
    }

    // The opener runs detached, so its log fills in some time after the calls.
    std::vector<std::string> opened;
    for (int attempt = 0; attempt < 100 && opened.size() < expected.size(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = readLines(log);
    }
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected) << "platform: " << QGuiApplication::platformName().toStdString();
}

}  // namespace
}  // namespace qc

int main(int argc, char** argv) {
    // Qt wants a private runtime directory and warns without one.
    const QTemporaryDir runtimeDirectory;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDirectory.path()));
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
