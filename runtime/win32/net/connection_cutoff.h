#pragma once
// Hanging up the connection under a WinHTTP request at once. Closing the
// request handle does not end a step WinHTTP has under way: under Wine the
// head of an answer is read in one step that goes on, and keeps every line it
// reads, until the server hangs up. Shutting the socket down ends that step
// at its next read, and with it the request and what it holds.

#include <winsock2.h>
#include <windows.h>
#include <winhttp.h>

namespace qc::win32 {

// Nothing happens when the request has no connection (yet).
void hangUp(HINTERNET request);

}  // namespace qc::win32
