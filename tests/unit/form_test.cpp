#include <gtest/gtest.h>

#include "tests/unit/widget_fixture.h"

namespace qc::test {
namespace {

// The backends take the flag, not the geometry, for what nobody sees; the
// two must not drift apart when a unit is moved or added.
TEST_F(WidgetTest, ExactlyTheUnitsBeyondTheRightEdgeAreOffWindowAndOnlyTheyGoUnnamed) {
    for (const UnitDefinition& definition : form.units) {
        SCOPED_TRACE(std::string(definition.name));
        if (std::holds_alternative<TimerSettings>(definition.settings)) continue;
        const bool beyond = definition.rect.left >= form.window.width;
        EXPECT_EQ(definition.offWindow, beyond);
        // A unit the user sees and works is named, unless its caption names it.
        const bool captioned = std::holds_alternative<TransparentLabelSettings>(definition.settings);
        EXPECT_EQ(definition.accessible.name.empty(), definition.offWindow || captioned);
    }
}

}  // namespace
}  // namespace qc::test
