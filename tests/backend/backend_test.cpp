// The Qt runtime: events reach their bindings, destruction is queued, the
// window moves by its bare surface, and a form that cannot be built fails.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <QWindow>
#include <QTimer>

#include "runtime/qt/message_box.h"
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
    for (QAction* item : built.trayMenu().actions()) item->trigger();
    Q_EMIT built.trayIcon().activated(QSystemTrayIcon::Context);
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
        Q_EMIT built.trayIcon().activated(reason);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
}

TEST(Events, NoKeyClicksAPictureButtonNorAClickOfAnotherMouseButton) {
    RecordingForm built;
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.runtime.window()));
    for (UnitName button : {unit::图形按钮1, unit::关闭, unit::最小化}) {
        SCOPED_TRACE(button);
        QWidget& widget = built.unit(button);
        for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) QTest::mouseClick(&widget, other);
        // As after a click that left the focus on the button.
        widget.setFocus(Qt::MouseFocusReason);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&widget, key);
        }
        EXPECT_FALSE(built.saw(button, Event::Clicked)) << "the keyboard or another button clicked it";
    }
}

TEST(Units, HideCaretTakesTheCaretOffTheQuotation) {
    BuiltForm built;
    auto& quotation = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1));
    ASSERT_GT(quotation.cursorWidth(), 0) << "a caret to hide";
    built.runtime.hideCaret(unit::编辑框1);
    EXPECT_EQ(quotation.cursorWidth(), 0);
}

// The box lays out only what can show of a long text; it must look as the
// whole text would, and give the whole text back.
TEST(Units, TheQuotationLooksAsItsWholeTextWouldAndKeepsAllOfIt) {
    BuiltForm built;
    auto& quotation = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1));
    const Text han = toGbk("春眠不觉晓，处处闻啼鸟。");
    const struct {
        const char* name;
        Text text;
    } cases[] = {
        {"one word at the cap", Text(64 * 1024, 'a')},
        {"a paragraph of Han text", [&] {
             Text text;
             while (text.size() < 64 * 1024 - han.size()) text += han;
             return text;
         }()},
        {"short lines, then a long one", [&] {
             Text text;
             for (int line = 0; line < 6; ++line) text += han + "\r\n";
             return text + Text(5000, 'b');
         }()},
        {"more lines than show", [&] {
             Text text;
             for (int line = 0; line < 40; ++line) text += "x\n";
             return text;
         }()},
    };
    // A pixel a character over lines as tall as the window is more than can
    // ever show; laid out whole, a 64 KiB word held the window for a visible moment.
    const int lines = built.form.window.height / quotation.fontMetrics().lineSpacing() + 1;
    const int canShow = lines * built.form.window.width;
    for (const auto& c : cases) {
        built.runtime.setContent(unit::编辑框1, c.text);
        EXPECT_LE(quotation.document()->characterCount(), canShow) << c.name << " was laid out whole";
        const QImage shown = quotation.grab().toImage();
        EXPECT_EQ(built.runtime.content(unit::编辑框1), c.text) << c.name;
        quotation.setPlainText(QString::fromStdString(fromGbk(c.text)));
        EXPECT_EQ(shown, quotation.grab().toImage()) << c.name << " looks otherwise than its whole text";
    }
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
    EXPECT_FALSE(built.trayIcon().isVisible());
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

TEST(Window, BeyondAnEdgeOnlyTheOnScreenPartIsARealWindow) {
    struct Case {
        const char* edge;
        WindowMove move;
        Rect logical;
        QRect real;
    };
    const Case cases[] = {
        {"left", {.left = -357}, {-357, 427, 360, 225}, QRect(0, 427, 3, 225)},
        {"right", {.left = 1917}, {1917, 427, 360, 225}, QRect(1917, 427, 3, 225)},
        {"top", {.top = -222}, {780, -222, 360, 225}, QRect(780, 0, 360, 3)},
        {"corner", {.left = -100, .top = -50}, {-100, -50, 360, 225}, QRect(0, 0, 260, 175)},
        {"on screen", {.left = 0, .top = 0}, {0, 0, 360, 225}, QRect(0, 0, 360, 225)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        BuiltForm built;
        QWidget& window = *built.runtime.window();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        built.runtime.moveWindow(c.move);
        spin(50);
        EXPECT_EQ(built.runtime.windowRect(), c.logical) << "the handlers see the window where they put it";
        EXPECT_EQ(window.geometry(), c.real);
        const QPoint origin = built.unit(unit::编辑框1).parentWidget()->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(origin, QPoint(c.logical.left, c.logical.top)) << "the pixels shown are not the window's own";
    }
}

TEST(Window, AStripPutElsewhereByTheWindowManagerShowsTheWindowThere) {
    BuiltForm built;
    QWidget& window = *built.runtime.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    built.runtime.moveWindow({.left = -357});
    spin(50);
    window.windowHandle()->setPosition(600, 300);  // as a window manager or the user would
    spin(50);
    EXPECT_EQ(built.runtime.windowRect(), (Rect{243, 300, 360, 225}));
    EXPECT_EQ(window.geometry(), QRect(243, 300, 360, 225));
}

TEST(Window, ACreatedEventThatEndsTheProgramNeverShowsTheWindow) {
    for (const bool destroys : {false, true}) {
        QtRuntime runtime(testServer, assets::programIcon());
        Widget widget{runtime, testServer};
        Form form = makeForm(widget);
        EventCounter watcher(QEvent::Show);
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
        EXPECT_EQ(watcher.count, destroys ? 0 : 1) << (destroys ? "destroyed while created" : "left alone");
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

QMessageBox* shownBox() {
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(shown); box && box->isVisible()) return box;
    }
    return nullptr;
}

TEST(MessageBox, BlocksNeitherTheWindowNorTheTrayAndHasNoMaximiseButton) {
    RecordingForm built;
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(built.runtime.window()));
    bool clickedMeanwhile = false;
    Qt::WindowFlags flags;
    int boxWidth = 0;
    QTimer::singleShot(50, [&] {
        QMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        flags = box->windowFlags();
        boxWidth = box->width();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box blocks the window";
        QTest::mouseClick(&built.unit(unit::图形按钮1), Qt::LeftButton);
        clickedMeanwhile = built.saw(unit::图形按钮1, Event::Clicked);
        box->accept();
    });
    built.runtime.messageBox("复制成功"_gbk, "晴窗拾句"_gbk);
    EXPECT_TRUE(clickedMeanwhile) << "a click on the bar while the box is up did nothing";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_GE(boxWidth, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8("晴窗拾句")) + 100)
        << "too narrow for its caption";
}

TEST(MessageBox, TheEndOfTheProgramClosesIt) {
    BuiltForm built;
    QTimer::singleShot(50, [&] {
        built.runtime.destroyWindow();
    });
    built.runtime.messageBox("复制成功"_gbk, "晴窗拾句"_gbk);
    EXPECT_FALSE(built.runtime.windowExists());
    EXPECT_EQ(shownBox(), nullptr);
}

TEST(MessageBox, ButtonsSpeakTheUsersLanguage) {
    QTranslator* chinese = installQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_NE(chinese, nullptr) << "Qt's translations are not installed";
    QMessageBox box(QMessageBox::NoIcon, "", "", QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().remove('&'), QString::fromUtf8("确定"));
    QCoreApplication::removeTranslator(chinese);
    delete chinese;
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
        if (QMessageBox* box = shownBox()) {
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
