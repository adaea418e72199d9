#include "app/handlers/quotes.h"

#include <string>
#include <utility>

#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/network_limits.h"
#include "runtime/text.h"

namespace qc {
namespace {

// An edited list file ends in a line break, which belongs to no number.
std::string_view withoutFinalLineBreak(std::string_view list) {
    if (list.ends_with("\r\n")) list.remove_suffix(2);
    else if (list.ends_with('\n')) list.remove_suffix(1);
    return list;
}

// Every pick splits the list, 44 times a click, and the list never changes
// after startup: keep the last split while the content is unchanged.
const std::vector<std::string_view>& piecesOf(Runtime& runtime, PieceCache& cache) {
    const std::uint64_t revision = runtime.contentRevision(unit::语录编号);
    if (!cache.valid || cache.revision != revision) {
        cache.list = runtime.content(unit::语录编号);
        cache.pieces = splitText(withoutFinalLineBreak(cache.list));
        cache.revision = revision;
        cache.valid = true;
    }
    return cache.pieces;
}

}  // namespace

void onNextQuoteClicked(Widget& widget, const EventArgs&) {
    Runtime& runtime = widget.runtime;
    const int drawCount = textToInteger(runtime.content(unit::编辑框2));
    for (int pick = 0; pick < drawCount; ++pick) {
        pickNumber(widget);
        // Events run inside the pick may have closed the window.
        if (!runtime.windowExists()) {
            return;
        }
    }
    runtime.giveFocus(unit::图形按钮1);
    Text address = runtime.content(unit::编辑框3);
    address += runtime.content(unit::随机数);
    address += runtime.content(unit::编辑框4);
    runtime.setContent(unit::总地址, address);
    runtime.setContent(unit::编辑框1, byteSetToText(runtime.httpRead(runtime.content(unit::总地址), serverFileCap)));
    if (runtime.isOnline()) {
        return;
    }
    runtime.messageBox("网络连接中断，请检查网络后重试！"_gbk, "晴窗拾句"_gbk);
    runtime.destroyWindow();
}

void pickNumber(Widget& widget) {
    Runtime& runtime = widget.runtime;
    runtime.randomSeed();
    runtime.setContent(unit::随机数, Text());
    const auto& pieces = piecesOf(runtime, widget.pieceCache);
    // An empty list has nothing to draw from: 随机数 stays empty.
    if (!pieces.empty()) {
        const int drawn = runtime.randomInteger(1, static_cast<int>(pieces.size()));
        runtime.setContent(unit::随机数, Text(pieces[static_cast<std::size_t>(drawn - 1)]));
    }
    // The piece is copied out before events run: a nested click may re-split.
    runtime.processPendingEvents();
}

void onQuoteDoubleClicked(Widget& widget, const EventArgs&) {
    Runtime& runtime = widget.runtime;
    runtime.setClipboardText(runtime.content(unit::编辑框1));
    if (runtime.content(unit::编辑框1).empty()) {
        runtime.messageBox("复制语录为空"_gbk, "晴窗拾句"_gbk);
    } else {
        runtime.messageBox("复制成功"_gbk, "晴窗拾句"_gbk);
    }
}

}  // namespace qc
