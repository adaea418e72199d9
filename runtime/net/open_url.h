#pragma once
// Handing a link to the user's default browser.

#include "runtime/runtime.h"

namespace qc {

// True for a strictly well-formed http or https URL with a host; only these
// may reach the desktop's open action, never a file, a program or a script.
bool isWebAddress(const Text& url);

// Opens a web address in the default browser and returns at once; anything
// else is dropped. Reports nothing either way.
void openUrl(const Text& url);

}  // namespace qc
