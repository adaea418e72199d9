#include "tests/fake/fake_runtime.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "runtime/gbk.h"

namespace qc::test {
namespace {

FakeRuntime::Unit unitFrom(const UnitSettings& settings) {
    using Kind = FakeRuntime::Kind;
    return std::visit(
        [](const auto& s) -> FakeRuntime::Unit {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, EditBoxSettings>) {
                return {.kind = Kind::EditBox, .content = s.content};
            } else if constexpr (std::is_same_v<S, TransparentLabelSettings>) {
                return {.kind = Kind::Label, .caption = s.caption};
            } else if constexpr (std::is_same_v<S, PictureButtonSettings>) {
                return {.kind = Kind::PictureButton};
            } else if constexpr (std::is_same_v<S, TimerSettings>) {
                return {.kind = Kind::Timer};
            } else if constexpr (std::is_same_v<S, HtmlViewerSettings>) {
                return {.kind = Kind::HtmlViewer, .htmlAddress = s.address};
            } else {
                static_assert(sizeof(S) == 0, "the fake runtime makes no unit of this kind");
            }
        },
        settings);
}

std::string describe(const WindowMove& move) {
    std::string entry = "move";
    const auto add = [&entry](const char* name, const std::optional<int>& value) {
        if (value) {
            entry += std::string(" ") + name + "=" + std::to_string(*value);
        }
    };
    add("left", move.left);
    add("top", move.top);
    add("width", move.width);
    add("height", move.height);
    return entry;
}

}  // namespace

void FakeRuntime::build(const Form& form) {
    for (const UnitDefinition& described : form.units) {
        units_.insert_or_assign(std::string(described.name), unitFrom(described.settings));
    }
}

const FakeRuntime::Unit& FakeRuntime::unit(UnitName name) const {
    const auto it = units_.find(name);
    if (it == units_.end()) {
        throw RuntimeMisuse("the form has no unit " + std::string(name));
    }
    return it->second;
}

FakeRuntime::Unit& FakeRuntime::changeableUnit(UnitName name) {
    return const_cast<Unit&>(std::as_const(*this).unit(name));
}

void FakeRuntime::setUnitContent(UnitName editBox, Text content) {
    Unit& box = changeableUnit(editBox);
    if (box.kind != Kind::EditBox) {
        throw RuntimeMisuse("setUnitContent on " + std::string(editBox) + ", which is no edit box");
    }
    box.content = std::move(content);
    ++box.revision;
}

void FakeRuntime::runMessageLoopOnce() {
    dispatchPosted();
    if (destructionQueued_ && !destroyed_) {
        destroyed_ = true;
        trayIcon.reset();
    }
}

void FakeRuntime::post(std::function<void()> event) { posted_.push_back(std::move(event)); }

// Only what was queued before this dispatch runs now, so an event that posts
// again cannot keep one dispatch going for ever.
void FakeRuntime::dispatchPosted() {
    std::deque<std::function<void()>> queued;
    queued.swap(posted_);
    for (auto& event : queued) {
        if (destroyed_) {
            return;
        }
        event();
    }
}

void FakeRuntime::record(std::string entry) {
    log.push_back(std::move(entry));
    if (afterCall) {
        afterCall(log.back());
    }
}

void FakeRuntime::requireWindow(const char* call) const {
    if (destroyed_) {
        throw RuntimeMisuse(std::string(call) + " after the window was destroyed");
    }
}

FakeRuntime::Unit& FakeRuntime::unitOfKind(UnitName name, Kind kind, const char* call) {
    requireWindow(call);
    Unit& found = changeableUnit(name);
    if (found.kind != kind) {
        throw RuntimeMisuse(std::string(call) + " on " + std::string(name) + ", a unit of another kind");
    }
    return found;
}

Rect FakeRuntime::windowRect() {
    requireWindow("windowRect");
    return window;
}

void FakeRuntime::setWindowVisible(bool shown) {
    requireWindow("setWindowVisible");
    visible = shown;
    record(shown ? "show" : "hide");
}

void FakeRuntime::moveWindow(const WindowMove& move) {
    requireWindow("moveWindow");
    window.left = move.left.value_or(window.left);
    window.top = move.top.value_or(window.top);
    window.width = move.width.value_or(window.width);
    window.height = move.height.value_or(window.height);
    record(describe(move));
}

// Harmless when the window is already gone, as after "退出" chosen inside a
// message box whose handler then destroys the window itself.
void FakeRuntime::destroyWindow() {
    destructionQueued_ = true;
    record("destroy");
}

bool FakeRuntime::windowExists() { return !destroyed_; }

Text FakeRuntime::content(UnitName editBox) {
    Unit& box = unitOfKind(editBox, Kind::EditBox, "content");
    ++box.contentReads;
    return box.content;
}

void FakeRuntime::setContent(UnitName editBox, const Text& text) {
    Unit& box = unitOfKind(editBox, Kind::EditBox, "setContent");
    box.content = text;
    ++box.revision;
    record("set " + std::string(editBox) + " = " + fromGbk(text));
}

std::uint64_t FakeRuntime::contentRevision(UnitName editBox) {
    return unitOfKind(editBox, Kind::EditBox, "contentRevision").revision;
}

void FakeRuntime::setLabelCaption(UnitName label, const Text& caption) {
    unitOfKind(label, Kind::Label, "setLabelCaption").caption = caption;
    record("caption " + std::string(label) + " = " + fromGbk(caption));
}

void FakeRuntime::setLabelWidth(UnitName label, int width) {
    unitOfKind(label, Kind::Label, "setLabelWidth").width = width;
    record("width " + std::string(label) + " = " + std::to_string(width));
}

void FakeRuntime::setFontUnderline(UnitName name, bool underline) {
    requireWindow("setFontUnderline");
    changeableUnit(name).underline = underline;
    record(std::string(underline ? "underline " : "no underline ") + std::string(name));
}

void FakeRuntime::setHtmlAddress(UnitName viewer, const Text& address) {
    unitOfKind(viewer, Kind::HtmlViewer, "setHtmlAddress").htmlAddress = address;
    record("html " + std::string(viewer) + " = " + fromGbk(address));
}

void FakeRuntime::giveFocus(UnitName name) {
    requireWindow("giveFocus");
    if (unit(name).kind == Kind::Timer) {
        throw RuntimeMisuse("giveFocus on the timer " + std::string(name));
    }
    focus = std::string(name);
    record("focus " + focus);
}

void FakeRuntime::hideCaret(UnitName editBox) {
    unitOfKind(editBox, Kind::EditBox, "hideCaret").caretHidden = true;
    record("hideCaret " + std::string(editBox));
}

Point FakeRuntime::cursorPosition() {
    requireWindow("cursorPosition");
    ++cursorReads;
    return cursor;
}

int FakeRuntime::screenWidth() {
    requireWindow("screenWidth");
    return screen;
}

// A modal loop: posted events run while the box is open.
void FakeRuntime::messageBox(const Text& text, const Text& caption) {
    requireWindow("messageBox");
    record("messageBox " + fromGbk(text) + " | " + fromGbk(caption));
    runMessageLoopOnce();
}

void FakeRuntime::setTrayIcon(const ByteSet& icoFile, const Text& tooltip) {
    requireWindow("setTrayIcon");
    trayIcon = icoFile;
    trayTooltip = tooltip;
    record("tray " + fromGbk(tooltip));
}

void FakeRuntime::popUpTrayMenu() {
    requireWindow("popUpTrayMenu");
    record("popup");
}

void FakeRuntime::setClipboardText(const Text& text) {
    requireWindow("setClipboardText");
    clipboard = text;
    record("clipboard " + fromGbk(text));
}

void FakeRuntime::processPendingEvents() {
    requireWindow("processPendingEvents");
    record("events");
    runMessageLoopOnce();
}

void FakeRuntime::randomSeed() {
    requireWindow("randomSeed");
    generator_.seedFromClock();
    record("seed");
}

int FakeRuntime::randomInteger(int min, int max) {
    requireWindow("randomInteger");
    int drawn = 0;
    if (scriptedRandom.empty()) {
        drawn = generator_.between(min, max);
    } else {
        drawn = scriptedRandom.front();
        scriptedRandom.pop_front();
        if (drawn < min || drawn > max) {
            throw RuntimeMisuse("scripted random " + std::to_string(drawn) + " outside " +
                                std::to_string(min) + ".." + std::to_string(max));
        }
    }
    record("random " + std::to_string(min) + ".." + std::to_string(max) + " = " +
           std::to_string(drawn));
    return drawn;
}

ByteSet FakeRuntime::httpRead(const Text& url, std::size_t maxBodyBytes) {
    requireWindow("httpRead");
    requestedUrls.push_back(url);
    requestedCaps.push_back(maxBodyBytes);
    record("http " + fromGbk(url));
    const auto it = httpAnswers.find(url);
    ByteSet answer = it == httpAnswers.end() ? otherAnswer : it->second;
    if (answer.bytes.size() > maxBodyBytes) answer.bytes.resize(maxBodyBytes);
    return answer;
}

bool FakeRuntime::isOnline() {
    requireWindow("isOnline");
    record("online");
    return online;
}

void FakeRuntime::openUrl(const Text& url) {
    requireWindow("openUrl");
    record("open " + fromGbk(url));
}

}  // namespace qc::test
