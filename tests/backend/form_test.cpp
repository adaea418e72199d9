// The window as the form builds it: units, order, settings, start contents.

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "tests/backend/backend_fixture.h"

namespace qc::testing {
namespace {

TEST(FormWindow, OpensBorderlessCentredAndSkyBlue) {
    BuiltForm built;
    QWidget& window = *built.runtime.window();
    const Rect rect = built.runtime.windowRect();
    EXPECT_EQ(rect.left, 780);  // (1920 - 360) / 2
    EXPECT_EQ(rect.top, 427);   // (1080 - 225) / 2, remainder dropped
    EXPECT_EQ(rect.width, 360);
    EXPECT_EQ(rect.height, 225);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Tool)) << "the window keeps its taskbar button";
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("晴窗拾句"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0x39, 0xA4, 0xDC));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "the size is fixed";
    EXPECT_FALSE(window.isVisible()) << "shown only after the created event";
}

TEST(FormWindow, BuildsEveryUnitAtItsPlaceInFormOrder) {
    BuiltForm built;
    ASSERT_EQ(built.form.units.size(), 18u);
    QStringList topToBottom;
    for (QObject* child : built.unit(unit::编辑框1).parentWidget()->children()) {
        if (!child->objectName().isEmpty()) topToBottom.prepend(child->objectName());
    }
    QStringList formOrder;
    for (const UnitDefinition& definition : built.form.units) {
        const QString name = QString::fromUtf8(definition.name.data(), static_cast<qsizetype>(definition.name.size()));
        if (std::holds_alternative<TimerSettings>(definition.settings)) continue;  // timers have no window
        formOrder << name;
        const QRect geometry = built.unit(definition.name).geometry();
        EXPECT_EQ(geometry, QRect(definition.rect.left, definition.rect.top, definition.rect.width, definition.rect.height))
            << definition.name;
    }
    EXPECT_EQ(topToBottom, formOrder) << "the first unit lies uppermost";
}

TEST(FormWindow, TheValueHoldersAndTheQuotationAreTabStops) {
    BuiltForm built;
    const std::pair<UnitName, bool> tabStops[] = {
        {unit::超文本浏览框1, true}, {unit::广告字数, true}, {unit::广告名称, true},   {unit::广告网址, true},
        {unit::广告标签, false},     {unit::语录编号, true}, {unit::透明标签1, false}, {unit::关闭, false},
        {unit::最小化, false},       {unit::编辑框4, true},  {unit::编辑框3, true},    {unit::总地址, true},
        {unit::编辑框2, true},       {unit::随机数, true},   {unit::图形按钮1, false}, {unit::编辑框1, true},
    };
    for (const auto& [name, tabStop] : tabStops) {
        EXPECT_EQ(built.unit(name).focusPolicy(), tabStop ? Qt::StrongFocus : Qt::NoFocus) << name;
    }
}

TEST(FormWindow, EditBoxesHoldTheirStartContents) {
    BuiltForm built;
    const std::pair<UnitName, Text> starts[] = {
        {unit::编辑框3, std::string(testServer) + "yulu/c/"},
        {unit::编辑框4, ".txt"},
        {unit::编辑框2, "44"},
        {unit::语录编号, ""}, {unit::总地址, ""}, {unit::随机数, ""}, {unit::广告字数, ""},
        {unit::广告名称, ""}, {unit::广告网址, ""}, {unit::编辑框1, ""},
    };
    for (const auto& [name, start] : starts) EXPECT_EQ(built.runtime.content(name), start) << name;
}

TEST(FormWindow, QuoteTextWrapsWithoutScrollBarsInWhiteOnBlue) {
    BuiltForm built;
    auto& text = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1));
    EXPECT_TRUE(text.isReadOnly());
    EXPECT_EQ(text.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(text.palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(text.palette().color(QPalette::Base), QColor(0x39, 0xA4, 0xDC));
    EXPECT_EQ(text.font().pixelSize(), 16);
    EXPECT_EQ(text.viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(text.palette().color(QPalette::Active, QPalette::Highlight), QColor(0x39, 0xA4, 0xDC))
        << "without the focus a selection is not shown";
}

TEST(FormWindow, LabelsShowCaptionsAsPlainText) {
    BuiltForm built;
    auto& title = dynamic_cast<QLabel&>(built.unit(unit::透明标签1));
    EXPECT_EQ(title.text(), QString::fromUtf8("晴窗拾句"));
    EXPECT_EQ(title.font().pixelSize(), 14);
    auto& advert = dynamic_cast<QLabel&>(built.unit(unit::广告标签));
    EXPECT_TRUE(advert.text().isEmpty());
    EXPECT_EQ(advert.cursor().shape(), Qt::PointingHandCursor);
    built.runtime.setLabelCaption(unit::广告标签, "<b>A&B</b>"_gbk);
    EXPECT_EQ(advert.textFormat(), Qt::PlainText);
    EXPECT_EQ(advert.text(), "<b>A&B</b>");
    built.runtime.setLabelWidth(unit::广告标签, 95);
    EXPECT_EQ(advert.geometry(), QRect(176, 3, 95, 24)) << "left, top and height stay";
}

TEST(FormWindow, TextsAreDrawnInAFaceForSimplifiedChinese) {
    // The faces named are Windows ones: the character set picks an installed look-alike, whatever the face.
    const auto renameFaces = [](std::string_view face) {
        return [face](Form& form) {
            for (UnitDefinition& definition : form.units) {
                if (auto* box = std::get_if<EditBoxSettings>(&definition.settings); box && box->font) {
                    box->font->face = face;
                } else if (auto* label = std::get_if<TransparentLabelSettings>(&definition.settings)) {
                    label->font.face = face;
                }
            }
        };
    };
    for (const std::string_view face : {"微软雅黑", "华文细黑"}) {
        BuiltForm built(renameFaces(face));
        for (UnitName name : {unit::编辑框1, unit::透明标签1, unit::广告标签}) {
            const QString family = QFontInfo(built.unit(name).font()).family();
            EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese))
                << name << " in the face " << face << " is drawn in " << family.toStdString();
        }
    }
}

TEST(FormWindow, TrayMenuHoldsFiveItemsInOrder) {
    BuiltForm built;
    QStringList captions;
    for (QAction* item : built.trayMenu().actions()) {
        EXPECT_TRUE(item->isEnabled() && item->isVisible() && !item->isCheckable());
        captions << item->text();
    }
    EXPECT_EQ(captions, QStringList({"显示语录", "隐藏语录", "晴窗拾句官网", "当前版本v1.0", "退出"}));
}

TEST(FormWindow, OnlyAVisibleMenuIsAMenuBar) {
    for (const bool visible : {false, true}) {
        BuiltForm built([visible](Form& form) { form.menu.visible = visible; });
        const auto* bar = built.runtime.window()->findChild<QMenuBar*>();
        EXPECT_EQ(bar != nullptr, visible) << "the form's hidden tray menu is never a menu bar";
        if (bar) {
            ASSERT_EQ(bar->actions().size(), 1);
            EXPECT_EQ(bar->actions().front()->text(), QString::fromUtf8("托盘菜单"));
        }
    }
}

TEST(FormWindow, OnlyTheFirstTimerTicks) {
    int ticks1 = 0;
    int ticks2 = 0;
    BuiltForm built([&](Form& form) {
        form.bindings.clear();
        form.bindings.push_back({{EventSource::Kind::Unit, std::string(unit::时钟1)}, Event::Tick,
                                 [&](const EventArgs&) { ++ticks1; }});
        form.bindings.push_back({{EventSource::Kind::Unit, std::string(unit::时钟2)}, Event::Tick,
                                 [&](const EventArgs&) { ++ticks2; }});
    });
    spin(450);
    EXPECT_GE(ticks1, 2);
    EXPECT_LE(ticks1, 5) << "every 100 ms";
    EXPECT_EQ(ticks2, 0);
}

TEST(FormWindow, OffWindowEditBoxKeepsLongAndOddTextsWhole) {
    BuiltForm built;
    const Text texts[] = {
        Text(100'000, '7'),
        "1,2\n3,\r\n4",                      // line breaks survive storage
        "\x80\xFF\xA3\xB1 raw bytes",        // 0xFF is no GBK: still read back as written
        "语录，编号"_gbk,
    };
    for (UnitName box : {unit::语录编号, unit::编辑框1}) {
        for (const Text& text : texts) {
            built.runtime.setContent(box, text);
            EXPECT_EQ(built.runtime.content(box), text) << box;
        }
    }
}

// Off-window boxes take no keystrokes (network_wait_test.cpp); a single-line
// box the user can see does, a long text included.
TEST(FormWindow, TypingIntoAnOnWindowLineBoxChangesItsContent) {
    struct Case {
        const char* what;
        Text start;
        bool typeAtEnd;
        Text typed;
    };
    const Text longList(100'000, '7');  // far past QLineEdit's default limit of 32767
    const Case cases[] = {
        {"the caret starts at position 0", "44", false, "144"},
        {"a long list takes one more", longList, true, longList + "1"},
    };
    BuiltForm built([](Form& form) {
        for (UnitDefinition& definition : form.units) {
            if (definition.name != unit::编辑框2) continue;
            definition.rect.left = 100;
            definition.offWindow = false;
        }
    });
    built.runtime.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(built.runtime.window()));
    QWidget& box = built.unit(unit::编辑框2);
    const auto tail = [](const Text& text) { return text.substr(text.size() - std::min<std::size_t>(text.size(), 6)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        built.runtime.setContent(unit::编辑框2, c.start);
        const std::uint64_t before = built.runtime.contentRevision(unit::编辑框2);
        built.runtime.giveFocus(unit::编辑框2);
        if (c.typeAtEnd) QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClicks(&box, "1");
        const Text typed = built.runtime.content(unit::编辑框2);
        EXPECT_TRUE(typed == c.typed) << typed.size() << " bytes ending \"" << tail(typed) << '"';
        EXPECT_NE(built.runtime.contentRevision(unit::编辑框2), before);
        built.runtime.giveFocus(unit::编辑框1);
        EXPECT_TRUE(built.runtime.content(unit::编辑框2) == c.typed) << "and keeps it when the focus moves on";
    }
}

}  // namespace
}  // namespace qc::testing
