// The Qt runtime: events reach their bindings, destruction is queued, the
// window moves by its bare surface, and a form that cannot be built fails.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "tests/backend/backend_fixture.h"

namespace qc::testing {
namespace {

using Log = std::vector<std::pair<std::string, Event>>;

// The real form with every handler replaced by a recorder.
struct RecordingForm : BuiltForm {
    Log log;
    RecordingForm()
        : BuiltForm([this](Form& form) {
              for (Binding& binding : form.bindings) {
                  binding.handler = [this, source = binding.source, event = binding.event](const EventArgs&) {
                      log.emplace_back(source.key, event);
                  };
              }
          }) {}
    bool saw(UnitName unit, Event event) const {
        return std::find(log.begin(), log.end(), std::pair(std::string(unit), event)) != log.end();
    }
};

TEST(Events, MouseClickTickMenuAndTrayEventsReachTheirBindings) {
    RecordingForm built;
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(built.runtime.window()));

    for (UnitName label : {unit::透明标签1, unit::广告标签}) {
        QWidget& widget = built.unit(label);
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&widget, QPoint(8, 6));
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(8, 6));
    }
    QWidget* quoteView = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1)).viewport();
    QTest::mousePress(quoteView, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(quoteView, QPoint(30, 25));
    QTest::mouseRelease(quoteView, Qt::LeftButton, {}, QPoint(30, 25));
    QTest::mouseDClick(quoteView, Qt::LeftButton, {}, QPoint(30, 25));
    for (UnitName button : {unit::图形按钮1, unit::关闭, unit::最小化}) {
        dynamic_cast<QAbstractButton&>(built.unit(button)).click();
    }
    for (QAction* item : built.runtime.trayMenu().actions()) item->trigger();
    Q_EMIT built.runtime.trayIcon().activated(QSystemTrayIcon::Context);
    spin(150);

    for (const Binding& binding : built.form.bindings) {
        if (binding.event == Event::Created) continue;
        EXPECT_TRUE(built.saw(binding.source.key, binding.event))
            << "no event reached the binding of " << binding.source.key << " #" << static_cast<int>(binding.event);
    }
}

TEST(Events, SecondPressOfADoubleClickIsOnlyADoubleClick) {
    RecordingForm built;
    QWidget* quoteView = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1)).viewport();
    QTest::mouseDClick(quoteView, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&built.unit(unit::广告标签), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(built.saw(unit::编辑框1, Event::DoubleClick));
    EXPECT_FALSE(built.saw(unit::编辑框1, Event::LeftDown));
    EXPECT_FALSE(built.saw(unit::广告标签, Event::LeftDown)) << "a double click opens no second link";
}

TEST(Events, TrayCodesFollowTheActivationReason) {
    std::vector<int> codes;
    BuiltForm built([&](Form& form) {
        form.bindings = {{{EventSource::Kind::Window, {}}, Event::Tray,
                          [&](const EventArgs& args) { codes.push_back(args.trayCode); }}};
    });
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                        QSystemTrayIcon::MiddleClick}) {
        Q_EMIT built.runtime.trayIcon().activated(reason);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
}

TEST(Units, HideCaretTakesTheCaretOffTheQuotation) {
    BuiltForm built;
    auto& quotation = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1));
    ASSERT_GT(quotation.cursorWidth(), 0) << "a caret to hide";
    built.runtime.hideCaret(unit::编辑框1);
    EXPECT_EQ(quotation.cursorWidth(), 0);
}

TEST(Window, DestructionIsQueuedAndEndsEverything) {
    BuiltForm built;
    built.runtime.setTrayIcon(ByteSet{std::string(assets::programIcon())}, "晴窗拾句"_gbk);
    built.runtime.window()->show();
    built.runtime.destroyWindow();
    EXPECT_TRUE(built.runtime.windowExists()) << "carried out by the loop, after the handler";
    built.runtime.processPendingEvents();
    EXPECT_FALSE(built.runtime.windowExists());
    EXPECT_FALSE(built.runtime.window()->isVisible());
    EXPECT_FALSE(built.runtime.trayIcon().isVisible());
    EXPECT_EQ(built.runtime.content(unit::编辑框2), "") << "no unit answers after the end";
}

TEST(Window, DestructionAskedForByAPendingEventIsCarriedOutAtOnce) {
    BuiltForm built;
    QMetaObject::invokeMethod(
        built.runtime.window(), [&] { built.runtime.destroyWindow(); }, Qt::QueuedConnection);
    built.runtime.processPendingEvents();
    EXPECT_FALSE(built.runtime.windowExists()) << "a click whose picks ran it must stop at once";
}

TEST(Window, EscapeAndTheWindowManagersCloseEndTheProgram) {
    const std::function<void(QtRuntime&)> closes[] = {
        [](QtRuntime& runtime) {
            runtime.giveFocus(unit::编辑框2);  // where the focus is after start-up
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
        [](QtRuntime& runtime) { runtime.window()->close(); },
    };
    for (const auto& close : closes) {
        BuiltForm built;
        built.runtime.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(built.runtime.window()));
        close(built.runtime);
        built.runtime.processPendingEvents();
        EXPECT_FALSE(built.runtime.windowExists());
    }
}

TEST(Window, AHiddenWindowIsMovedAllTheSame) {
    BuiltForm built;
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(built.runtime.window()));
    built.runtime.setWindowVisible(false);
    built.runtime.moveWindow({.left = -357});
    EXPECT_EQ(built.runtime.windowRect().left, -357);
    built.runtime.setWindowVisible(true);
    EXPECT_EQ(built.runtime.windowRect().left, -357) << "shown again at the same place";
}

// Notes every show of the object it watches.
struct ShowWatcher : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) ++shows;
        return false;
    }
};

TEST(Window, ACreatedEventThatEndsTheProgramNeverShowsTheWindow) {
    for (const bool destroys : {false, true}) {
        QtRuntime runtime(testServer, assets::programIcon());
        Widget widget{runtime, testServer};
        Form form = makeForm(widget);
        ShowWatcher watcher;
        for (Binding& binding : form.bindings) {
            if (binding.event == Event::Created) {
                binding.handler = [&](const EventArgs&) {
                    runtime.window()->installEventFilter(&watcher);
                    if (destroys) {
                        runtime.destroyWindow();
                    } else {
                        QTimer::singleShot(0, [&] { runtime.destroyWindow(); });
                    }
                };
            }
        }
        EXPECT_EQ(runtime.run(form), 0);
        // Without the destruction the window is shown once, so the watcher would have seen a show.
        EXPECT_EQ(watcher.shows, destroys ? 0 : 1) << (destroys ? "destroyed while created" : "left alone");
    }
}

TEST(Window, PressOnBareSurfaceMovesTheWindowButNotOnUnits) {
    BuiltForm built;
    QWidget& window = *built.runtime.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    // Offscreen has no window manager: the window follows the cursor itself.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(150, 15));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 15), window.mapToGlobal(QPointF(190, 35)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(190, 35));
    EXPECT_EQ(window.pos(), start + QPoint(40, 20));

    const QPoint before = window.pos();
    QTest::mousePress(&built.unit(unit::广告标签), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&built.unit(unit::广告标签), QPoint(60, 20));
    QTest::mouseRelease(&built.unit(unit::广告标签), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(window.pos(), before) << "a press on the advertisement does not move the window";
}

TEST(Window, PressOnTheTextLeavesMovingToTheDragHandlers) {
    RecordingForm built;
    QWidget& window = *built.runtime.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.pos();
    QWidget* quoteView = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1)).viewport();
    QTest::mousePress(quoteView, Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent drag(QEvent::MouseMove, QPointF(80, 60), quoteView->mapToGlobal(QPointF(80, 60)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(quoteView, &drag);
    QTest::mouseRelease(quoteView, Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_EQ(window.pos(), before) << "a press on the text is the drag handlers' own, not a system move";
}

TEST(Window, AFormThatCannotBeBuiltEndsWithTheFatalErrorBox) {
    BuiltForm unused;
    Form broken = unused.form;
    for (UnitDefinition& definition : broken.units) {
        if (auto* pictures = std::get_if<PictureButtonSettings>(&definition.settings)) pictures->normalPicture = "not a picture";
    }
    QString shownTitle;
    QString shownText;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownTitle = box->windowTitle();
            shownText = box->text();
            box->accept();
        }
    });
    QtRuntime runtime(testServer, assets::programIcon());
    EXPECT_EQ(runtime.run(broken), -1);
    EXPECT_EQ(shownTitle, QString::fromUtf8("错误"));
    EXPECT_EQ(shownText, QString::fromUtf8("运行时出错!\n\n错误信息：载入启动窗口失败"));
}

}  // namespace
}  // namespace qc::testing

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
