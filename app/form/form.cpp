#include "app/form/form.h"

#include "app/assets/assets.h"
#include "app/form/units.h"
#include "app/handlers/advert.h"
#include "app/handlers/drag.h"
#include "app/handlers/quotes.h"
#include "app/handlers/startup.h"
#include "app/handlers/tray.h"
#include "runtime/gbk.h"

namespace qc {
namespace {

constexpr Rgb skyBlue{0x39, 0xA4, 0xDC};
constexpr Rgb white{0xFF, 0xFF, 0xFF};
constexpr std::string_view yaHei = "微软雅黑";

// The advertisement label lies above the window buttons in the top strip.
constexpr Rect advertLabelRect{176, 3, 120, 24};
constexpr Rect minimiseRect{310, 0, 25, 25};

EditBoxSettings hiddenEditBox(Text content = {}) {
    EditBoxSettings box;
    box.content = std::move(content);
    return box;
}

EditBoxSettings quoteTextBox() {
    EditBoxSettings box;
    box.sunkenBorder = false;
    box.textColour = white;
    box.backgroundColour = skyBlue;
    box.font = LogicalFont{.face = yaHei, .height = -16};
    box.multiLine = true;
    box.readOnly = true;
    return box;
}

TransparentLabelSettings label(Text caption, int fontHeight) {
    return {.caption = std::move(caption),
            .font = LogicalFont{.face = yaHei, .height = fontHeight},
            .textColour = white};
}

PictureButtonSettings pictures(std::string_view normal, std::string_view active) {
    return {.normalPicture = normal,
            .hoverPicture = active,
            .pressedPicture = active,
            .disabledPicture = active};
}

UnitDefinition unitOf(UnitName name, Rect rect, bool tabStop, Pointer pointer, UnitSettings settings,
                      AccessibleSettings accessible = {}) {
    return {.name = name, .rect = rect, .tabStop = tabStop, .pointer = pointer,
            .settings = std::move(settings), .accessible = std::move(accessible)};
}

// The handlers' stores: tab stops beyond the window's right edge.
UnitDefinition offWindow(UnitName name, Rect rect, UnitSettings settings) {
    return {.name = name, .rect = rect, .tabStop = true, .settings = std::move(settings), .offWindow = true};
}

std::vector<UnitDefinition> units(const Widget& widget) {
    using enum Pointer;
    return {
        offWindow(unit::超文本浏览框1, {760, 144, 72, 48}, HtmlViewerSettings{}),
        offWindow(unit::广告字数, {472, 176, 192, 16}, hiddenEditBox()),
        offWindow(unit::广告名称, {472, 120, 184, 16}, hiddenEditBox()),
        offWindow(unit::广告网址, {472, 144, 184, 24}, hiddenEditBox()),
        unitOf(unit::广告标签, advertLabelRect, false, Hand, label({}, -12), {.link = true}),
        unitOf(unit::时钟2, {816, 88, 32, 32}, false, Default, TimerSettings{.intervalMs = 0}),
        offWindow(unit::语录编号, {472, 88, 160, 24}, hiddenEditBox()),
        unitOf(unit::时钟1, {776, 88, 32, 32}, false, Default, TimerSettings{.intervalMs = 100}),
        unitOf(unit::透明标签1, {3, 3, 77, 24}, false, Default, label("晴窗拾句"_gbk, -14)),
        unitOf(unit::关闭, {335, 0, 25, 25}, false, Hand,
               pictures(assets::closeNormal(), assets::closeActive()), {.name = "关闭"_gbk}),
        unitOf(unit::最小化, minimiseRect, false, Hand,
               pictures(assets::minimiseNormal(), assets::minimiseActive()), {.name = "最小化"_gbk}),
        offWindow(unit::编辑框4, {696, 48, 72, 24}, hiddenEditBox(".txt")),
        offWindow(unit::编辑框3, {472, 48, 192, 24}, hiddenEditBox(widget.serverBaseUrl + "yulu/c/")),
        offWindow(unit::总地址, {472, 16, 232, 24}, hiddenEditBox()),
        offWindow(unit::编辑框2, {880, 48, 80, 24}, hiddenEditBox("44")),
        offWindow(unit::随机数, {664, 48, 32, 24}, hiddenEditBox()),
        unitOf(unit::图形按钮1, {0, 205, 360, 20}, false, Hand,
               pictures(assets::nextNormal(), assets::nextActive()), {.name = "下一条语录"_gbk}),
        unitOf(unit::编辑框1, {0, 32, 360, 170}, true, Hand, quoteTextBox(),
               {.name = "语录"_gbk, .announcesChanges = true}),
    };
}

EventSource window() { return {EventSource::Kind::Window, {}}; }
EventSource unitNamed(UnitName name) { return {EventSource::Kind::Unit, std::string(name)}; }
EventSource menuItem(const Text& caption) { return {EventSource::Kind::MenuItem, caption}; }

std::vector<Binding> bindings(Widget& widget) {
    const auto call = [&widget](void (*handler)(Widget&, const EventArgs&)) -> Handler {
        return [&widget, handler](const EventArgs& args) { handler(widget, args); };
    };
    using enum Event;
    constexpr bool endsProgram = true;
    return {
        {window(), Created, call(runStartupSequence)},
        {window(), Tray, call(onTrayEvent)},
        {unitNamed(unit::图形按钮1), Clicked, call(onNextQuoteClicked)},
        {unitNamed(unit::编辑框1), LeftDown, call(onQuoteTextPressed)},
        {unitNamed(unit::编辑框1), MouseMoved, call(onDragHandleMoved)},
        {unitNamed(unit::编辑框1), LeftUp, call(onDragHandleReleased)},
        {unitNamed(unit::编辑框1), DoubleClick, call(onQuoteDoubleClicked)},
        {unitNamed(unit::透明标签1), LeftDown, call(onTitlePressed)},
        {unitNamed(unit::透明标签1), MouseMoved, call(onDragHandleMoved)},
        {unitNamed(unit::透明标签1), LeftUp, call(onDragHandleReleased)},
        {unitNamed(unit::时钟1), Tick, call(onAutoHideTick)},
        {unitNamed(unit::关闭), Clicked, call(onExitSelected), endsProgram},
        {unitNamed(unit::最小化), Clicked, call(onMinimiseClicked)},
        {unitNamed(unit::广告标签), LeftDown, call(onAdvertPressed)},
        {unitNamed(unit::广告标签), MouseMoved, call(onAdvertMouseMoved)},
        {menuItem("显示语录"_gbk), Selected, call(onShowQuotesSelected)},
        {menuItem("隐藏语录"_gbk), Selected, call(onHideQuotesSelected)},
        {menuItem("晴窗拾句官网"_gbk), Selected, call(onOfficialSiteSelected)},
        {menuItem("退出"_gbk), Selected, call(onExitSelected), endsProgram},
    };
}

}  // namespace

int advertLabelWidthLimit() { return minimiseRect.left - advertLabelRect.left; }

Form makeForm(Widget& widget) {
    return Form{
        .window = {.title = "晴窗拾句"_gbk,
                   .width = 360,
                   .height = 225,
                   .background = skyBlue,
                   .escCloses = true,
                   .moveByAnyPoint = true,
                   .maximisable = false,
                   .minimisable = true,
                   .taskbarButton = true,
                   .alwaysOnTop = false},
        .units = units(widget),
        .menu = {.caption = "托盘菜单"_gbk,
                 .visible = false,
                 .items = {"显示语录"_gbk, "隐藏语录"_gbk, "晴窗拾句官网"_gbk, "当前版本v1.0"_gbk,
                           "退出"_gbk}},
        .bindings = bindings(widget),
    };
}

}  // namespace qc
