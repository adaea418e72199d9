#pragma once
// Handing a link to the user's default browser.

#include "runtime/runtime.h"

namespace qc {

// Opens the text with the shell's "open" action (under Wine, with Wine's
// browser launcher) and returns at once, when it is a web address by the
// browser's rule (runtime/web_address.h); anything else, a file, a program or
// a script, is dropped. Reports nothing either way.
void openUrl(const Text& url);

}  // namespace qc
