#pragma once
// The bounds and the names the network services keep to, the same for every
// backend, so that the programs cannot drift apart.

#include <chrono>
#include <cstddef>

namespace qc {

// How much of a server file is read: the number list, far above any real one
// and low enough that no server can flood the window; and every other small
// file (a quotation, the advertisement's caption, link and width), a few lines
// that a hostile file must not make into a box that freezes.
inline constexpr std::size_t numberListCap = 16 * 1024 * 1024;
inline constexpr std::size_t serverFileCap = 64 * 1024;

// What an answer may send before its body, the status line and the header
// lines: WinHTTP's own default. Past it, the read gives nothing.
inline constexpr std::size_t responseHeadCap = 64 * 1024;

// Bounds on one read of a small server file, so that a dead or dribbling
// server cannot hold the widget for long.
struct HttpLimits {
    // Up to the connection being made, each hop of a redirect afresh: the
    // name lookup, the connect and the TLS handshake.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
    // Once connected, the read is abandoned when no byte arrives for this long.
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(5)};
    std::chrono::milliseconds totalTimeout{std::chrono::seconds(15)};
    std::size_t maxBodyBytes = serverFileCap;
};

// The request the reads send.
inline constexpr const char* browserUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// Nothing reads the background page; a flood from the server is cut here.
inline constexpr std::size_t backgroundPageCap = 1024 * 1024;

// The online check's probe: its user agent, and how long it waits in all.
inline constexpr const char* probeUserAgent = "test";
inline constexpr std::chrono::milliseconds probeTimeout{std::chrono::seconds(5)};

}  // namespace qc
