// Runs on a real platform plugin (xcb on Xvfb, see with_xvfb.sh): the
// offscreen one cannot open URLs at all.

#include "runtime/qt/open_url.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "opened_addresses.h"
#include "scoped_env.h"

namespace qc {
namespace {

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

    const auto addresses = test::openEveryAddress([](const std::string& text) { openUrl(text); }, log, 100);
    EXPECT_EQ(addresses.opened, addresses.expected)
        << "platform: " << QGuiApplication::platformName().toStdString();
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
