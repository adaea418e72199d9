// Tab and Esc on the real form: the focus goes along the form's tab stops, the
// off-window boxes among them, at once whatever those boxes hold.

#include <QElapsedTimer>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/network_limits.h"
#include "tests/backend/backend_fixture.h"

namespace qc::testing {
namespace {

// The longest a frame may come late while the focus moves: past it the user
// sees the window stick.
constexpr qint64 frameLateMs = 100;
constexpr int frameMs = 10;
// What the process may grow by beyond one copy of the list.
constexpr std::size_t memoryMargin = 4 * 1024 * 1024;

Text numberList(std::size_t bytes) {
    Text list;
    list.reserve(bytes + 16);
    for (int number = 1; list.size() < bytes; ++number) list += std::to_string(number) + ',';
    list.resize(bytes);
    return list;
}

std::optional<std::size_t> statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) return std::stoul(line.substr(field.size())) * 1024;
    }
    return std::nullopt;
}

// How far the process's resident peak rose above where it stood at the start,
// by the kernel's count: the peak is reset to the present at the start. Under
// AddressSanitizer freed blocks stay resident in its quarantine, so the peak
// counts all that was allocated meanwhile: still a bound the Tabs keep to.
class PeakGrowth {
public:
    PeakGrowth() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush;
        if (clear) start_ = statusBytes("VmHWM:");
    }
    std::optional<std::size_t> bytes() const {
        const auto peak = statusBytes("VmHWM:");
        if (!start_ || !peak) return std::nullopt;
        return *peak - std::min(*peak, *start_);
    }

private:
    std::optional<std::size_t> start_;
};

// The longest gap between the ticks of a fast timer on the GUI thread.
class FrameGaps {
public:
    FrameGaps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceLast_.restart());
        });
        sinceLast_.start();
        timer_.start(frameMs);
    }
    qint64 longestLateMs() const { return std::max(longest_, sinceLast_.elapsed()) - frameMs; }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    qint64 longest_ = 0;
};

TEST(Keys, TabGoesAlongTheTabStopsAtOnceWithTheLongestNumberListAndEscStillEnds) {
    BuiltForm built([](Form& form) { form.bindings.clear(); });  // no handler moves or hides the window
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.runtime.window()));
    built.runtime.setContent(unit::语录编号, numberList(numberListCap));
    std::vector<QWidget*> stops;
    for (const UnitDefinition& definition : built.form.units) {
        if (definition.tabStop) stops.push_back(&built.unit(definition.name));
    }
    const auto listBox = std::find(stops.begin(), stops.end(), &built.unit(unit::语录编号));
    ASSERT_NE(listBox, stops.end());
    built.runtime.giveFocus(unit::编辑框1);  // the last stop
    spin(50);

    const PeakGrowth growth;
    const FrameGaps gaps;
    // Once round, then on to the list's box, which has the focus when Esc comes.
    std::vector<QWidget*> expected(stops.begin(), stops.end());
    expected.insert(expected.end(), stops.begin(), listBox + 1);
    for (std::size_t press = 0; press < expected.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        spin(2 * frameMs);
        ASSERT_EQ(QApplication::focusWidget(), expected[press])
            << "Tab " << press + 1 << " took the focus to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
    QElapsedTimer esc;
    esc.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    while (built.runtime.windowExists() && esc.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_FALSE(built.runtime.windowExists()) << "Esc did not end the program";
    EXPECT_LE(esc.elapsed(), frameLateMs) << "Esc ended the program only after a wait";
    EXPECT_LE(gaps.longestLateMs(), frameLateMs) << "the window stuck while the focus moved";

    const auto grown = growth.bytes();
    if (!grown) GTEST_SKIP() << "no memory bound: the kernel would not reset the process's peak";
    EXPECT_LE(*grown, numberListCap + memoryMargin) << "the focus moving made the process grow by that much";
}

}  // namespace
}  // namespace qc::testing
