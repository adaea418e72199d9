#include "app/handlers/startup.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/network_limits.h"
#include "runtime/text.h"

namespace qc {
namespace {

constexpr std::string_view numberListPath = "yulu/bh/x.txt";
constexpr std::string_view advertCaptionPath = "yulu/tuijian/1.txt";
constexpr std::string_view advertLinkPath = "yulu/tuijian/2.txt";
constexpr std::string_view advertWidthPath = "yulu/tuijian/3.txt";
constexpr std::string_view backgroundPagePath = "yulu/bh/index.html";

Text resource(const Widget& widget, std::string_view path) {
    return widget.serverBaseUrl + std::string(path);
}

// A failed read gives no bytes, and so the empty text.
void readInto(Widget& widget, std::string_view path, std::size_t cap, UnitName editBox) {
    Runtime& runtime = widget.runtime;
    runtime.setContent(editBox, byteSetToText(runtime.httpRead(resource(widget, path), cap)));
}

}  // namespace

void runStartupSequence(Widget& widget, const EventArgs&) {
    Runtime& runtime = widget.runtime;
    runtime.giveFocus(unit::编辑框2);
    runtime.setTrayIcon(ByteSet{std::string(assets::programIcon())}, "晴窗拾句"_gbk);
    readInto(widget, numberListPath, numberListCap, unit::语录编号);
    readInto(widget, advertCaptionPath, serverFileCap, unit::广告名称);
    readInto(widget, advertLinkPath, serverFileCap, unit::广告网址);
    readInto(widget, advertWidthPath, serverFileCap, unit::广告字数);
    runtime.setLabelCaption(unit::广告标签, runtime.content(unit::广告名称));
    // The server chooses the width, but never so wide that the label would
    // take the presses meant for 最小化 and 关闭.
    const int width = numberToInteger(textToNumber(runtime.content(unit::广告字数)));
    runtime.setLabelWidth(unit::广告标签, std::clamp(width, 0, advertLabelWidthLimit()));
    runtime.setHtmlAddress(unit::超文本浏览框1, resource(widget, backgroundPagePath));
    // Last, so that every read has been tried even when offline.
    if (runtime.isOnline()) {
        return;
    }
    runtime.messageBox("o(╯□╰)o网络未连接，您不能欣赏到好语录啦，请检查网络后重试！"_gbk,
                       "栖云阁温馨提示"_gbk);
    runtime.destroyWindow();
}

}  // namespace qc
