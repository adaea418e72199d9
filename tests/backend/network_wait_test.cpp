// The Qt runtime while a handler waits for the network: the window stays
// painted and closable, no other handler runs, and input from meanwhile is
// dropped. Also the off-window boxes, which take no keystrokes.

#include <QAbstractButton>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdlib>

#include "runtime/text.h"
#include "tests/backend/backend_fixture.h"
#include "tests/net/loopback_server.h"

namespace qc::testing {
namespace {

using test::Answer;
using test::httpAnswer;
using test::LoopbackServer;

constexpr std::size_t quotationCap = 64 * 1024;
// How soon a way out ends the program, whatever the read waits on.
constexpr qint64 atOnceMs = 500;

// The real form with every handler replaced by a recorder; the bindings'
// other fields stay as the form has them.
struct RecordingForm : BuiltForm {
    std::vector<std::string> ran;
    RecordingForm()
        : BuiltForm([this](Form& form) {
              for (Binding& binding : form.bindings) {
                  binding.handler = [this, key = binding.source.key](const EventArgs&) { ran.push_back(key); };
              }
          }) {
        runtime.window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
    }
    QAbstractButton& button(UnitName name) { return dynamic_cast<QAbstractButton&>(unit(name)); }
};

// Runs `during` once the server has the request, inside the wait; keep the
// timer no longer than the server.
std::unique_ptr<QTimer> whenRequested(const LoopbackServer& server, std::function<void()> during) {
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), &server, during = std::move(during)] {
        if (server.requests().empty()) return;
        timer->stop();
        during();
    });
    poll->start(5);
    return poll;
}

struct WayOut {
    const char* name;
    std::function<void(RecordingForm&)> take;
};

// Takes each way out `settleMs` after the server has the request, while the
// read waits on `stalling`.
void expectEveryWayOutToEndTheReadAtOnce(const Answer& stalling, int settleMs) {
    const WayOut waysOut[] = {
        {"Esc", [](RecordingForm& built) {
             built.runtime.giveFocus(unit::编辑框2);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"关闭", [](RecordingForm& built) { built.button(unit::关闭).click(); }},
        {"退出", [](RecordingForm& built) { built.trayMenu().actions().back()->trigger(); }},
        {"window manager's close", [](RecordingForm& built) { built.runtime.window()->close(); }},
    };
    for (const WayOut& way : waysOut) {
        SCOPED_TRACE(way.name);
        LoopbackServer server({{"/slow", stalling}});
        RecordingForm built;
        built.runtime.setTrayIcon(ByteSet{std::string(assets::programIcon())}, "晴窗拾句"_gbk);
        QElapsedTimer clock;
        const auto trigger = whenRequested(server, [&] {
            QTimer::singleShot(settleMs, [&] {
                clock.start();
                way.take(built);
            });
        });
        const ByteSet body = built.runtime.httpRead(server.url("/slow"), quotationCap);
        ASSERT_TRUE(clock.isValid()) << "the read ended before the way out was taken";
        EXPECT_LT(clock.elapsed(), atOnceMs) << "the read was waited for to its end";
        EXPECT_EQ(body.bytes, "") << "nobody is left to take the body";
        EXPECT_FALSE(built.runtime.windowExists()) << "gone at once, not after the handler";
        EXPECT_FALSE(built.runtime.window()->isVisible());
        EXPECT_FALSE(built.trayIcon().isVisible());
        EXPECT_TRUE(built.ran.empty()) << "the way out ran " << built.ran.front() << " inside the wait";
        // The rest of the handler meets no window: no read, no probe.
        EXPECT_EQ(built.runtime.httpRead(server.url("/slow"), quotationCap).bytes, "");
        EXPECT_TRUE(built.runtime.isOnline()) << "no offline message without a window";
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(NetworkWait, EveryWayOutEndsAStalledReadAtOnceAndTheWindowWithIt) {
    expectEveryWayOutToEndTheReadAtOnce(Answer{"HTTP/1.0 200 OK\r\n\r\nfirst", true}, 0);
}

// Inside the namespace in_loopback_namespace.sh makes, whose name server
// never answers: the read waits on the lookup of the host a redirect names.
TEST(NetworkWaitOnANameLookup, EveryWayOutEndsItAtOnce) {
    if (std::getenv("QC_LOOPBACK_ONLY_NAMESPACE") == nullptr) {
        GTEST_SKIP() << "runs only inside the namespace in_loopback_namespace.sh makes";
    }
    expectEveryWayOutToEndTheReadAtOnce(test::redirectTo("http://quotes.example/yulu/12.txt"), 200);
}

TEST(NetworkWait, TheWindowIsPaintedButInputFromMeanwhileIsDroppedNotReplayed) {
    LoopbackServer server({{"/slow", Answer{"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nhalf", true}}});
    RecordingForm built;
    QWidget* quoteView = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1)).viewport();
    EventCounter painted(QEvent::Paint);
    quoteView->installEventFilter(&painted);
    int paintsDuringTheRead = -1;
    const auto trigger = whenRequested(server, [&] {
        auto& next = built.button(unit::图形按钮1);
        next.click();
        QTest::mouseClick(&next, Qt::LeftButton);
        QTest::mousePress(quoteView, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(quoteView, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(&built.unit(unit::广告标签), QPoint(3, 3));
        built.button(unit::最小化).click();
        built.trayMenu().actions().front()->trigger();
        Q_EMIT built.trayIcon().activated(QSystemTrayIcon::Context);
        painted.count = 0;
        quoteView->update();
        QTimer::singleShot(150, [&] {
            paintsDuringTheRead = painted.count;
            server.release();
        });
    });
    const ByteSet body = built.runtime.httpRead(server.url("/slow"), quotationCap);
    EXPECT_EQ(body.bytes, "half") << "the read keeps its contract towards the handler";
    EXPECT_GT(paintsDuringTheRead, 0) << "the window was not repainted during the read";
    EXPECT_TRUE(built.runtime.windowExists());
    EXPECT_EQ(built.ran, std::vector<std::string>{}) << "handlers ran inside the wait, the timer's included";
    spin(200);  // a replay would run now; the timer goes on ticking
    std::erase(built.ran, std::string(unit::时钟1));
    EXPECT_EQ(built.ran, std::vector<std::string>{}) << "input from the wait was replayed after it";
}

TEST(OffWindowBoxes, TakeNoKeystrokesSoTheDrawCountAndTheListStayAsWritten) {
    struct Case {
        const char* what;
        UnitName box;
        Text content;
    };
    const Case cases[] = {
        {"the draw count, focused at start", unit::编辑框2, "44"},
        {"a list far past QLineEdit's default limit of 32767", unit::语录编号, Text(100'000, '7')},
    };
    BuiltForm built;
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.runtime.window()));
    QGuiApplication::clipboard()->setText("9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        built.runtime.setContent(c.box, c.content);
        const std::uint64_t before = built.runtime.contentRevision(c.box);
        built.runtime.giveFocus(c.box);  // as the start-up does for the draw count
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, &built.unit(c.box));
        QTest::keyClicks(focused, "999");
        for (const auto key : {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_Delete}) QTest::keyClick(focused, key);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(built.runtime.content(c.box) == c.content) << "typing reached the box";
        EXPECT_EQ(built.runtime.contentRevision(c.box), before);
        built.runtime.giveFocus(unit::编辑框1);
        EXPECT_TRUE(built.runtime.content(c.box) == c.content) << "and the focus moving on";
    }
    EXPECT_EQ(textToInteger(built.runtime.content(unit::编辑框2)), 44) << "the draw count a click reads";
    built.runtime.setContent(unit::编辑框2, "3");
    EXPECT_EQ(built.runtime.content(unit::编辑框2), "3") << "the program's own writes still hold";
}

}  // namespace
}  // namespace qc::testing
