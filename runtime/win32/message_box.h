#pragma once
// The program's message boxes: ownerless, only an OK button, and wide enough
// for their caption. The system sizes a box by its text and buttons (Wine by
// nothing else), so a caption longer than the text would be cut off.

#include <string>

namespace qc::win32 {

// Returns once the user has closed the box. No owner: the program's other
// windows keep taking input meanwhile.
void showMessageBox(const std::wstring& text, const std::wstring& caption);

}  // namespace qc::win32
