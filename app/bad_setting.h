#pragma once
// What both programs do with a setting they cannot use. Started from a menu or
// at login, nobody reads stderr: the reason shows in a box too, one like the
// program's others, in the same words.

#include <functional>
#include <optional>
#include <string>

#include "runtime/settings.h"

namespace qc {

// How a program stopped by a setting exits.
constexpr int badSettingStatus = 2;

// Shows `text` in a box captioned `caption`, both UTF-8, and returns once it
// is closed.
using ShowBox = std::function<void(const std::string& text, const std::string& caption)>;

// The settings; or nothing, once the reason is on stderr whole, after the
// program's name, and, when `needsBox` says so (asked before anything is
// written), in a box that first says in Chinese what is wrong and what to
// set, then gives the same line with the value shortened to fit the screen.
std::optional<Settings> settingsOrReport(const std::function<bool()>& needsBox, const ShowBox& showBox);

}  // namespace qc
