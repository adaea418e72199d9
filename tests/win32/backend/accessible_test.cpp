// What a screen reader finds in the window through MSAA: the units the user
// sees, with their names, roles and the whole quotation; none of the units
// off the window; default actions doing what a click does; and a new
// quotation announced wherever the focus is.

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/win32/accessible_unit.h"
#include "runtime/win32/edit_box.h"
#include "runtime/win32/wide_text.h"
#include "tests/win32/backend/recording_form.h"
#include "tests/win32/backend/shell_icon.h"
#include "tests/win32/msaa_reading.h"

namespace qc::win32 {
namespace {

using testbed::becomesWithin5s;
using testbed::pumpFor;
using testbed::RecordingForm;

// One reference, released at the end.
template <typename Interface>
struct Held {
    Interface* object = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object) object->Release();
    }
    Interface* operator->() const { return object; }
    void** out() { return reinterpret_cast<void**>(&object); }
};

using msaa::childId;
using msaa::Facts;
using msaa::factsOf;

// Throws, ending the test, when the window gives no object.
void objectOf(HWND window, Held<IAccessible>& object) {
    const HRESULT got =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), object.out());
    if (FAILED(got) || !object.object) throw std::runtime_error("no accessible object: " + std::to_string(got));
}

// The window's children as a reader walks them, in order.
std::vector<Facts> childrenOf(IAccessible* window) {
    std::vector<msaa::Child> children = msaa::childrenOf(window);
    std::vector<Facts> facts;
    for (const msaa::Child& child : children) facts.push_back(factsOf(child.object, child.id));
    msaa::release(children);
    return facts;
}

// A unit's window that a screen reader could be told of; timers have none.
bool hasWindow(const UnitDefinition& unit) { return !std::holds_alternative<TimerSettings>(unit.settings); }

LONG expectedRole(const UnitDefinition& unit) {
    if (std::holds_alternative<PictureButtonSettings>(unit.settings)) return ROLE_SYSTEM_PUSHBUTTON;
    if (std::holds_alternative<TransparentLabelSettings>(unit.settings)) {
        return unit.accessible.link ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_STATICTEXT;
    }
    return ROLE_SYSTEM_TEXT;
}

// A link says it leads somewhere; a text says it cannot be typed into.
LONG expectedStates(const UnitDefinition& unit) {
    switch (expectedRole(unit)) {
        case ROLE_SYSTEM_LINK: return STATE_SYSTEM_LINKED;
        case ROLE_SYSTEM_PUSHBUTTON: return 0;
        default: return STATE_SYSTEM_READONLY;
    }
}

// Longer than the box shows: the reader gets all of it.
Text longQuotation() {
    Text text;
    for (int line = 0; line < 40; ++line) text += "山重水复疑无路，柳暗花明又一村。"_gbk;
    return text;
}

TEST(ScreenReaders, TheWindowPresentsTheUnitsTheUserSeesNamedAndNothingOffTheWindow) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    built.runtime.setLabelCaption(unit::广告标签, "好书推荐"_gbk);
    built.runtime.setContent(unit::编辑框1, longQuotation());
    ASSERT_LT(built.editBox(unit::编辑框1).shownLines().size(), 40u) << "the quotation fits the box";
    Held<IAccessible> window;
    objectOf(built.runtime.window(), window);
    const std::vector<Facts> children = childrenOf(window.object);

    std::vector<Facts> expected;
    for (const UnitDefinition& unit : built.form.units) {
        if (!hasWindow(unit)) continue;
        Held<IAccessible> object;
        objectOf(built.unit(unit.name), object);
        const Facts facts = factsOf(object.object);
        if (unit.offWindow) {
            EXPECT_EQ(facts.states & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN),
                      STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)
                << unit.name << ", off the window, is presented to a screen reader";
            EXPECT_NE(GetWindowLongW(built.unit(unit.name), GWL_STYLE) & WS_TABSTOP, 0)
                << unit.name << " lost its tab stop";
            continue;
        }
        EXPECT_FALSE(facts.name.empty()) << unit.name << " has no name a screen reader could say";
        if (!unit.accessible.name.empty()) {
            EXPECT_EQ(facts.name, toWide(unit.accessible.name)) << unit.name;
        }
        EXPECT_EQ(facts.role, expectedRole(unit)) << unit.name;
        EXPECT_EQ(facts.states & expectedStates(unit), expectedStates(unit)) << unit.name;
        EXPECT_EQ(facts.states & STATE_SYSTEM_INVISIBLE, 0) << unit.name << " is presented as invisible";
        expected.push_back(facts);
    }
    ASSERT_EQ(children.size(), expected.size()) << "the window's children are not the units the user sees";
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].name, expected[i].name) << "child " << i;
        EXPECT_EQ(children[i].role, expected[i].role) << "child " << i;
    }
    // A reader that navigates rather than enumerates finds the same ends.
    for (const auto& [direction, end] :
         {std::pair(NAVDIR_FIRSTCHILD, expected.front().name), std::pair(NAVDIR_LASTCHILD, expected.back().name)}) {
        VARIANT found;
        VariantInit(&found);
        ASSERT_EQ(window->accNavigate(direction, childId(CHILDID_SELF), &found), S_OK);
        ASSERT_EQ(found.vt, VT_DISPATCH);
        Held<IAccessible> child;
        found.pdispVal->QueryInterface(__uuidof(IAccessible), child.out());
        VariantClear(&found);
        ASSERT_NE(child.object, nullptr);
        EXPECT_EQ(factsOf(child.object).name, end) << "navigation " << direction;
    }

    Held<IAccessible> quotation;
    objectOf(built.unit(unit::编辑框1), quotation);
    const Facts box = factsOf(quotation.object);
    EXPECT_EQ(box.value, toWide(longQuotation())) << "the reader does not get the whole quotation";
    EXPECT_NE(box.states & STATE_SYSTEM_READONLY, 0);
    Held<IAccessible> title;
    objectOf(built.unit(unit::透明标签1), title);
    EXPECT_EQ(factsOf(title.object).name, L"晴窗拾句");
    Held<IAccessible> advert;
    objectOf(built.unit(unit::广告标签), advert);
    EXPECT_EQ(factsOf(advert.object).name, L"好书推荐");
}

TEST(ScreenReaders, ADefaultActionDoesWhatAClickDoesAfterTheReadersCallReturns) {
    RecordingForm built;
    built.runtime.showIfStillThere();
    for (const UnitDefinition& unit : built.form.units) {
        if (!hasWindow(unit) || unit.offWindow) continue;
        Held<IAccessible> object;
        objectOf(built.unit(unit.name), object);
        const Facts facts = factsOf(object.object);
        const LONG role = expectedRole(unit);
        if (role == ROLE_SYSTEM_TEXT || role == ROLE_SYSTEM_STATICTEXT) {
            EXPECT_TRUE(facts.action.empty()) << unit.name << " offers an action that does nothing";
            continue;
        }
        // A button clicks; the link opens as a press opens it, under the same rules.
        const Event event = role == ROLE_SYSTEM_PUSHBUTTON ? Event::Clicked : Event::LeftDown;
        EXPECT_FALSE(facts.action.empty()) << unit.name;
        EXPECT_EQ(object->accDoDefaultAction(childId(CHILDID_SELF)), S_OK) << unit.name;
        EXPECT_FALSE(built.saw(std::string(unit.name), event)) << unit.name << " acted inside the reader's call";
        EXPECT_TRUE(becomesWithin5s([&] { return built.saw(std::string(unit.name), event); }))
            << "the default action of " << unit.name << " did not do what a click does";
    }
}

// The live-region changes, and the other events of the box's objects.
std::vector<msaa::EventSource> announced;
std::vector<std::pair<DWORD, msaa::EventSource>> changes;

void CALLBACK onChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (event == EVENT_OBJECT_LIVEREGIONCHANGED) announced.push_back({window, object, child});
    changes.push_back({event, {window, object, child}});
}

bool sawChange(DWORD event, HWND window, bool ofTheBoxItself) {
    return std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
        return change.first == event && change.second.window == window &&
               (change.second.child == CHILDID_SELF) == ofTheBoxItself;
    });
}

TEST(ScreenReaders, EachNewQuotationIsAnnouncedAsALiveRegionNamedWithIt) {
    RecordingForm built;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, onChange,
                                         0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const HWND box = built.unit(unit::编辑框1);
    // The focus is elsewhere: on the bar, as after a click.
    for (const Text& quotation : {"海内存知己，天涯若比邻。"_gbk, "欲穷千里目，更上一层楼。"_gbk, longQuotation()}) {
        announced.clear();
        changes.clear();
        built.runtime.setContent(unit::编辑框1, quotation);
        EXPECT_TRUE(becomesWithin5s([] { return !announced.empty(); })) << "a new quotation was not announced";
        // A reader that follows values and names rather than live regions hears of it too.
        EXPECT_TRUE(sawChange(EVENT_OBJECT_VALUECHANGE, box, true)) << "the box's value change was not raised";
        EXPECT_TRUE(sawChange(EVENT_OBJECT_NAMECHANGE, box, false)) << "the live text's name change was not raised";
        if (announced.empty()) continue;
        EXPECT_EQ(announced.front().window, box);
        EXPECT_EQ(msaa::nameOfSource(announced.front()), toWide(quotation))
            << "the announcement does not say the new quotation";
    }
    // Nothing else of the window announces: the handlers' stores stay quiet.
    announced.clear();
    built.runtime.setContent(unit::语录编号, "1,2,3"_gbk);
    pumpFor(100);
    EXPECT_TRUE(announced.empty()) << "a store of the handlers was announced";
    UnhookWinEvent(hook);
}

}  // namespace
}  // namespace qc::win32
