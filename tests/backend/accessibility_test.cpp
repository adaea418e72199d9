// What assistive technology is told of the units: names, roles and actions as
// the form gives them, the whole quotation, its announcements, and nothing of
// the units beyond the window's edge.

#include <QAbstractButton>
#include <QAccessible>
#include <QPlainTextEdit>
#include <algorithm>
#include <vector>

#include "tests/backend/backend_fixture.h"

namespace qc::testing {
namespace {

QString qt(UnitName name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

QAccessibleInterface* accessibleOf(QWidget& widget) { return QAccessible::queryAccessibleInterface(&widget); }

TEST(Accessibility, TheSurfacePresentsEachVisibleUnitByItsNameAndRoleAndNoOffWindowOne) {
    BuiltForm built;
    QAccessibleInterface* surface = accessibleOf(*built.unit(unit::编辑框1).parentWidget());
    ASSERT_NE(surface, nullptr);
    std::map<QString, std::pair<QAccessible::Role, QString>> presented;
    for (int index = 0; index < surface->childCount(); ++index) {
        QAccessibleInterface* child = surface->child(index);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(surface->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), surface);
        presented[child->object()->objectName()] = {child->role(), child->text(QAccessible::Name)};
    }
    const std::map<QString, std::pair<QAccessible::Role, QString>> expected = {
        {qt(unit::图形按钮1), {QAccessible::Button, QString::fromUtf8("下一条语录")}},
        {qt(unit::最小化), {QAccessible::Button, QString::fromUtf8("最小化")}},
        {qt(unit::关闭), {QAccessible::Button, QString::fromUtf8("关闭")}},
        {qt(unit::透明标签1), {QAccessible::StaticText, QString::fromUtf8("晴窗拾句")}},
        // Its caption, which the start-up sequence sets: none here.
        {qt(unit::广告标签), {QAccessible::Link, QString()}},
        {qt(unit::编辑框1), {QAccessible::EditableText, QString::fromUtf8("语录")}},
    };
    EXPECT_EQ(presented, expected);
    for (const UnitDefinition& definition : built.form.units) {
        if (!definition.offWindow) continue;
        const QAccessible::State state = accessibleOf(built.unit(definition.name))->state();
        EXPECT_TRUE(state.invisible && state.offscreen && !state.focusable) << definition.name;
        EXPECT_EQ(built.unit(definition.name).focusPolicy(), Qt::StrongFocus) << definition.name << " keeps its tab stop";
    }
}

TEST(Accessibility, ThePictureButtonsPressAsAClickDoes) {
    BuiltForm built;
    int clicks = 0;
    QObject::connect(dynamic_cast<QAbstractButton*>(&built.unit(unit::最小化)), &QAbstractButton::clicked,
                     [&clicks] { ++clicks; });
    QAccessibleActionInterface* actions = accessibleOf(built.unit(unit::最小化))->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&clicks] { return clicks == 1; }, 1000)) << clicks << " clicks";
}

TEST(Accessibility, TheLinkActionRaisesThePressTheMouseWouldAndNothingElse) {
    std::vector<Event> raised;
    BuiltForm built([&raised](Form& form) {
        form.bindings.clear();
        for (const Event event : {Event::LeftDown, Event::LeftUp, Event::MouseMoved, Event::DoubleClick}) {
            form.bindings.push_back({{EventSource::Kind::Unit, std::string(unit::广告标签)}, event,
                                     [&raised, event](const EventArgs&) { raised.push_back(event); }});
        }
    });
    QAccessibleInterface* link = accessibleOf(built.unit(unit::广告标签));
    ASSERT_NE(link->actionInterface(), nullptr);
    EXPECT_EQ(link->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    for (int press = 1; press <= 2; ++press) {
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(std::count(raised.begin(), raised.end(), Event::LeftDown), press);
    }
    EXPECT_EQ(std::count(raised.begin(), raised.end(), Event::DoubleClick), 0);
}

TEST(Accessibility, TheQuotationBoxReadsOutAllOfALongQuotationThoughItLaysOutWhatShows) {
    BuiltForm built;
    QString quotation;
    for (int line = 0; line < 400; ++line) quotation += QString::fromUtf8("第%1句：学而时习之，不亦说乎？\n").arg(line);
    for (const QString& text : {QString::fromUtf8("温故而知新。"), quotation, QString()}) {
        built.runtime.setContent(unit::编辑框1, toGbk(text.toStdString()));
        auto& box = dynamic_cast<QPlainTextEdit&>(built.unit(unit::编辑框1));
        QAccessibleTextInterface* read = accessibleOf(box)->textInterface();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->characterCount(), text.size());
        EXPECT_EQ(read->text(0, read->characterCount()), text);
        EXPECT_EQ(read->text(3, 5), text.mid(3, 2));
        if (text == quotation) {
            EXPECT_LT(box.toPlainText().size(), text.size()) << "the box lays out only what shows";
        }
        EXPECT_TRUE(accessibleOf(box)->state().readOnly);
    }
}

// What the box has last given a screen reader to announce, if anything.
QString announcedBy(QWidget& box) {
    for (QObject* child : box.children()) {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(child);
        if (told && told->role() == QAccessible::Notification) return told->text(QAccessible::Name);
    }
    return QStringLiteral("(no announcement)");
}

TEST(Accessibility, EachNewQuotationIsAnnouncedWholeOnceTheHandlerHasWrittenIt) {
    BuiltForm built;
    QWidget& box = built.unit(unit::编辑框1);
    for (const QString& quotation : {QString::fromUtf8("学而时习之，不亦说乎？").repeated(200), QString::fromUtf8("温故而知新。")}) {
        built.runtime.setContent(unit::编辑框1, toGbk(quotation.toStdString()));
        EXPECT_NE(announcedBy(box), quotation) << "announced before the handler returned";
        EXPECT_TRUE(QTest::qWaitFor([&] { return announcedBy(box) == quotation; }, 1000)) << announcedBy(box).toStdString();
    }
}

}  // namespace
}  // namespace qc::testing
