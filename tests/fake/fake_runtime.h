#pragma once
// A runtime without a toolkit: units in a map, scripted network answers and
// random numbers, and a log of what the handlers did, in order.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/form_types.h"
#include "runtime/random.h"
#include "runtime/runtime.h"

namespace qc::test {

// Thrown when a handler uses the runtime as the real one would not allow:
// anything but windowExists and destroyWindow after the window was destroyed,
// a unit the form does not have, or a property its kind lacks.
class RuntimeMisuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class FakeRuntime final : public Runtime {
public:
    enum class Kind { EditBox, Label, PictureButton, Timer, HtmlViewer };

    struct Unit {
        Kind kind = Kind::EditBox;
        Text content;
        std::uint64_t revision = 0;
        int contentReads = 0;
        Text caption;
        int width = 0;
        bool underline = false;
        Text htmlAddress;
        bool caretHidden = false;
    };

    // Creates the form's units with their start contents, as the real runtime
    // does before the created event.
    void build(const Form& form);

    const Unit& unit(UnitName name) const;
    // Changes an edit box's content as typing or another program would: a new revision, nothing logged.
    void setUnitContent(UnitName editBox, Text content);

    // Runs the posted events, then carries out a queued destruction.
    void runMessageLoopOnce();
    // Queues an event; the next processPendingEvents, message box or
    // runMessageLoopOnce dispatches it.
    void post(std::function<void()> event);
    bool destroyed() const { return destroyed_; }

    // Set up by the test.
    Rect window{780, 427, 360, 225};
    bool visible = false;
    Point cursor{};
    int cursorReads = 0;
    int screen = 1920;
    bool online = true;
    std::map<Text, ByteSet> httpAnswers;  // by URL
    ByteSet otherAnswer;                  // for every other URL
    std::deque<int> scriptedRandom;       // taken before the real generator
    // Called after each logged call has taken effect, with its log entry.
    std::function<void(const std::string& entry)> afterCall;

    // What the handlers did. Texts in the log are decoded to UTF-8.
    std::vector<std::string> log;
    std::vector<Text> requestedUrls;
    std::vector<std::size_t> requestedCaps;  // the body cap of each read, in order
    std::string focus;
    std::optional<Text> clipboard;
    std::optional<ByteSet> trayIcon;  // none before it is set and after destruction
    Text trayTooltip;

    // Runtime.
    Rect windowRect() override;
    void setWindowVisible(bool visible) override;
    void moveWindow(const WindowMove& move) override;
    void destroyWindow() override;
    bool windowExists() override;
    Text content(UnitName editBox) override;
    void setContent(UnitName editBox, const Text& text) override;
    std::uint64_t contentRevision(UnitName editBox) override;
    void setLabelCaption(UnitName label, const Text& caption) override;
    void setLabelWidth(UnitName label, int width) override;
    void setFontUnderline(UnitName unit, bool underline) override;
    void setHtmlAddress(UnitName viewer, const Text& address) override;
    void giveFocus(UnitName unit) override;
    void hideCaret(UnitName editBox) override;
    Point cursorPosition() override;
    int screenWidth() override;
    void messageBox(const Text& text, const Text& caption) override;
    void setTrayIcon(const ByteSet& icoFile, const Text& tooltip) override;
    void popUpTrayMenu() override;
    void setClipboardText(const Text& text) override;
    void processPendingEvents() override;
    void randomSeed() override;
    int randomInteger(int min, int max) override;
    ByteSet httpRead(const Text& url, std::size_t maxBodyBytes) override;
    bool isOnline() override;
    void openUrl(const Text& url) override;

private:
    void record(std::string entry);
    void requireWindow(const char* call) const;
    Unit& changeableUnit(UnitName name);
    Unit& unitOfKind(UnitName name, Kind kind, const char* call);
    void dispatchPosted();

    std::map<std::string, Unit, std::less<>> units_;
    std::deque<std::function<void()>> posted_;
    bool destructionQueued_ = false;
    bool destroyed_ = false;
    RandomGenerator generator_;
};

}  // namespace qc::test
