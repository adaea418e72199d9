// The runtime's life as both programs share it, against a port that only
// records what the core asks of it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/gbk.h"
#include "runtime/runtime_core.h"

namespace qc::test {
namespace {

class RecordingPort final : public RuntimeCore {
public:
    explicit RecordingPort(std::string serverBaseUrl = {})
        : RuntimeCore(std::move(serverBaseUrl),
                      {.read = [this](const Text& url, const HttpLimits& limits, std::stop_token) {
                           log.push_back("web read " + url + " cap " + std::to_string(limits.maxBodyBytes));
                           return ByteSet{"from the web"};
                       },
                       .isOnline = [this](std::stop_token) {
                           log.push_back("probe");
                           return probeAnswer;
                       }}) {}

    std::vector<std::string> log;
    bool probeAnswer = true;
    bool failUnits = false;
    // Runs inside a wait, as input the user gives meanwhile.
    std::function<void()> duringWait;
    using RuntimeCore::dispatch;

    Rect windowRect() override { return {}; }
    void setWindowVisible(bool) override {}
    void moveWindow(const WindowMove&) override {}
    Text content(UnitName) override { return {}; }
    void setContent(UnitName, const Text&) override {}
    std::uint64_t contentRevision(UnitName) override { return 0; }
    void setLabelCaption(UnitName, const Text&) override {}
    void setLabelWidth(UnitName, int) override {}
    void setFontUnderline(UnitName, bool) override {}
    void setHtmlAddress(UnitName, const Text&) override {}
    void giveFocus(UnitName) override {}
    void hideCaret(UnitName) override {}
    Point cursorPosition() override { return {}; }
    int screenWidth() override { return 0; }
    void messageBox(const Text&, const Text&) override {}
    void setTrayIcon(const ByteSet&, const Text&) override {}
    void popUpTrayMenu() override {}
    void setClipboardText(const Text&) override {}
    void openUrl(const Text&) override {}

private:
    void makeWindow(const Form&) override { log.push_back("make window"); }
    void finishWindow(const Form&) override { log.push_back("finish window"); }
    void makeUnit(const UnitDefinition& definition, const EditBoxSettings&) override { unit(definition); }
    void makeUnit(const UnitDefinition& definition, const TransparentLabelSettings&) override { unit(definition); }
    void makeUnit(const UnitDefinition& definition, const PictureButtonSettings&) override { unit(definition); }
    void makeUnit(const UnitDefinition& definition, const TimerSettings&) override { unit(definition); }
    void makeUnit(const UnitDefinition& definition, const HtmlViewerSettings&) override { unit(definition); }
    void unit(const UnitDefinition& definition) {
        if (failUnits) throw std::runtime_error("no unit");
        log.push_back("unit " + std::string(definition.name));
    }
    void showWindow() override { log.push_back("show"); }
    int runMessageLoop() override {
        log.push_back("loop");
        while (!queued_.empty()) {
            auto next = std::move(queued_.front());
            queued_.pop_front();
            next();
        }
        return 0;
    }
    void queueDestruction() override { queued_.push_back([this] { destroyNow(); }); }
    void tearDownWindow() override { log.push_back("tear down"); }
    void pumpPendingEvents() override { log.push_back("pump"); }
    bool waitPainted(std::function<void(std::stop_token)> job) override {
        cut_ = false;
        if (duringWait) duringWait();
        if (cut_) {
            log.push_back("wait cut short");
            return false;
        }
        job({});
        return true;
    }
    void cutWaitShort() override { cut_ = true; }
    void showErrorBox(const Text& text, const Text&) override { log.push_back("error box " + fromGbk(text)); }

    std::deque<std::function<void()>> queued_;
    bool cut_ = false;
};

const EventSource theWindow{EventSource::Kind::Window, {}};

Form formWith(std::function<void()> created) {
    Form form;
    form.units = {{.name = "box", .settings = EditBoxSettings{}}, {.name = "tick", .settings = TimerSettings{}}};
    form.bindings = {{theWindow, Event::Created, [created](const EventArgs&) { created(); }}};
    return form;
}

using Log = std::vector<std::string>;

TEST(RuntimeCore, RunBuildsRaisesCreatedShowsAndLoopsUnlessTheWindowWentOrCouldNotBeMade) {
    {
        RecordingPort port;
        const Form form = formWith([&] { port.log.push_back("created"); });
        EXPECT_EQ(port.run(form), 0);
        EXPECT_EQ(port.log, (Log{"make window", "unit box", "unit tick", "finish window", "created", "show", "loop"}));
    }
    {
        // Closed by the created event: never shown, torn down once by the loop.
        RecordingPort port;
        const Form form = formWith([&] { port.destroyWindow(); port.destroyWindow(); });
        EXPECT_EQ(port.run(form), 0);
        EXPECT_EQ(port.log, (Log{"make window", "unit box", "unit tick", "finish window", "loop", "tear down"}));
        EXPECT_FALSE(port.windowExists());
    }
    {
        RecordingPort port;
        port.failUnits = true;
        const Form form = formWith([&] { port.log.push_back("created"); });
        EXPECT_EQ(port.run(form), -1);
        EXPECT_EQ(port.log, (Log{"make window", "error box 运行时出错!\n\n错误信息：载入启动窗口失败"}));
        port.dispatch(theWindow, Event::Created);
        EXPECT_EQ(port.log.size(), 2u) << "a handler ran on a window that was never made";
    }
}

TEST(RuntimeCore, AReadGoesToTheFolderOrTheWebAndAFolderServerNeedsNoProbe) {
    RecordingPort web;
    web.build(formWith([] {}));
    web.log.clear();
    EXPECT_EQ(web.httpRead("http://quotes.test/a.txt", 44).bytes, "from the web");
    web.probeAnswer = false;
    EXPECT_FALSE(web.isOnline());
    EXPECT_EQ(web.log, (Log{"web read http://quotes.test/a.txt cap 44", "probe"}));

    RecordingPort folder("file:///nowhere/www/");
    folder.build(formWith([] {}));
    folder.log.clear();
    EXPECT_EQ(folder.httpRead("file:///nowhere/www/a.txt", 44).bytes, "");
    EXPECT_TRUE(folder.isOnline());
    EXPECT_TRUE(folder.log.empty()) << folder.log.front();
}

TEST(RuntimeCore, ACloseDuringAWaitEndsItAtOnceAndNothingIsFetchedOrAskedAfter) {
    RecordingPort port;
    port.build(formWith([] {}));
    port.probeAnswer = false;
    port.duringWait = [&] { port.destroyWindow(); };
    port.log.clear();
    EXPECT_EQ(port.httpRead("http://quotes.test/a.txt", 44).bytes, "");
    EXPECT_EQ(port.log, (Log{"wait cut short", "tear down"}));
    EXPECT_FALSE(port.windowExists());
    // With nobody left to tell, the machine counts as online.
    EXPECT_TRUE(port.isOnline());
    EXPECT_EQ(port.httpRead("http://quotes.test/b.txt", 44).bytes, "");
    port.processPendingEvents();
    EXPECT_EQ(port.log, (Log{"wait cut short", "tear down", "pump"}));
}

TEST(RuntimeCore, ACloseAskedForByAnEventJustHandledIsCarriedOutByTheSameProcessing) {
    RecordingPort port;
    port.build(formWith([] {}));
    port.log.clear();
    port.destroyWindow();
    EXPECT_TRUE(port.windowExists()) << "destroyed before the handler ended";
    port.processPendingEvents();
    EXPECT_EQ(port.log, (Log{"pump", "tear down"}));
    EXPECT_FALSE(port.windowExists());
}

}  // namespace
}  // namespace qc::test
