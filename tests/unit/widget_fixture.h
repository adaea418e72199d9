/*
 * Tests derive from WidgetTest to drive a widget without a real window. A helper names an event
 * source, raise() looks up its handler in the form and calls it, and logOf() picks the effects out
 * of the runtime's log. Runtime, widget and form are built anew for each test, and start() is
 * there for tests that need the Created handler to have run.
 */
#pragma once
// The widget on the fake runtime, built from the real form. Events go through
// the form's bindings, as the runtime raises them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/form/form.h"
#include "app/form/units.h"
#include "runtime/gbk.h"
#include "tests/fake/fake_runtime.h"

namespace qc::test {

inline const Text serverUrl = "http://quotes.test/";
inline const Text quotePrefix = serverUrl + "yulu/c/";

class WidgetTest : public testing::Test {
protected:
    WidgetTest() { runtime.build(form); }

    bool isBound(const EventSource& source, Event event) const {
        return form.find(source, event) != nullptr;
    }

    void raise(const EventSource& source, Event event, const EventArgs& args = {}) {
        const Handler* handler = form.find(source, event);
        // A failed ASSERT returns from raise() only, which must therefore return void. The calling
        // test runs on after the failure is recorded.
        ASSERT_NE(handler, nullptr) << "nothing bound to event " << static_cast<int>(event) << " of "
                                    << source.key;
        (*handler)(args);
    }

    static EventSource theWindow() { return {EventSource::Kind::Window, {}}; }
    static EventSource unitNamed(UnitName name) { return {EventSource::Kind::Unit, std::string(name)}; }
    static EventSource menuItem(std::string_view utf8Caption) {
        return {EventSource::Kind::MenuItem, toGbk(utf8Caption)};
    }

    void start() { raise(theWindow(), Event::Created); }
    void click(UnitName button) { raise(unitNamed(button), Event::Clicked); }
    void select(std::string_view utf8Caption) { raise(menuItem(utf8Caption), Event::Selected); }
    void trayEvent(int code) { raise(theWindow(), Event::Tray, {.trayCode = code}); }

    // The log entries that begin with `prefix`.
    std::vector<std::string> logOf(std::string_view prefix) const {
        std::vector<std::string> entries;
        for (const std::string& entry : runtime.log) {
            if (entry.starts_with(prefix)) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

    // The order matters: the widget is constructed from the runtime and the form from the widget,
    // and members are initialised in order of declaration.
    FakeRuntime runtime;
    Widget widget{runtime, serverUrl};
    Form form = makeForm(widget);
};

}  // namespace qc::test
