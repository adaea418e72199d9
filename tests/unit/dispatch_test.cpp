// What an event does while a handler waits for the network, the same on every
// backend: only a way out, or the tray menu, and nothing is kept for later.

#include <gtest/gtest.h>

#include "tests/fake/fake_runtime.h"

namespace qc::test {
namespace {

// Sends one event at a time through Form::dispatch on a fresh FakeRuntime and compares the
// runtime's log with the calls expected. The handlers write to the same log as the runtime's own
// calls, so it shows whether an event was dropped (an empty log), handled, or answered with
// "destroy" or "popup" in place of its handler.
TEST(Dispatch, WhileTheNetworkIsAwaitedOnlyAWayOutOrTheTrayMenuIsTaken) {
    const EventSource bar{EventSource::Kind::Unit, "bar"};
    const EventSource closeButton{EventSource::Kind::Unit, "close"};
    const EventSource window{EventSource::Kind::Window, {}};
    const struct {
        const char* name;
        EventSource source;
        Event event;
        EventArgs args;
        bool awaiting;
        std::vector<std::string> log;
    } cases[] = {
        {"a click, not waiting", bar, Event::Clicked, {}, false, {"handler bar"}},
        {"a click while waiting is dropped", bar, Event::Clicked, {}, true, {}},
        {"a way out while waiting ends the program", closeButton, Event::Clicked, {}, true, {"destroy"}},
        {"a way out, not waiting, runs its handler", closeButton, Event::Clicked, {}, false, {"handler close"}},
        {"the tray's right button while waiting opens the menu", window, Event::Tray,
         {.trayCode = tray_code::contextMenuRequested}, true, {"popup"}},
        {"the tray's left button while waiting is dropped", window, Event::Tray, {.trayCode = 1}, true, {}},
        {"an unbound event does nothing", bar, Event::DoubleClick, {}, false, {}},
    };
    for (const auto& c : cases) {
        FakeRuntime runtime;
        Form form;
        // The fourth field marks the close button as a way out: while waiting, its click logs
        // "destroy" and its own handler is bypassed. The tray handler is bound so that a tray
        // event which wrongly reached it while waiting would leave "handler tray" in the log.
        form.bindings = {
            {bar, Event::Clicked, [&](const EventArgs&) { runtime.log.push_back("handler bar"); }},
            {closeButton, Event::Clicked, [&](const EventArgs&) { runtime.log.push_back("handler close"); }, true},
            {window, Event::Tray, [&](const EventArgs&) { runtime.log.push_back("handler tray"); }},
        };
        form.dispatch(runtime, c.source, c.event, c.args, c.awaiting);
        EXPECT_EQ(runtime.log, c.log) << c.name;
    }
}

}  // namespace
}  // namespace qc::test
