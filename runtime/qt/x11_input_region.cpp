#include "runtime/qt/x11_input_region.h"

#include <cstdint>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace qc {
namespace {

xcb_extension_t shapeExtension = {"SHAPE", 0};

constexpr std::uint8_t shapeRectangles = 1;
constexpr std::uint8_t shapeMask = 2;
constexpr std::uint8_t shapeSet = 0;
constexpr std::uint8_t shapeInput = 2;

// xcb fills in the opcodes and the length.
struct RectanglesRequest {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint8_t operation = shapeSet;
    std::uint8_t kind = shapeInput;
    std::uint8_t ordering = 0;
    std::uint8_t pad = 0;
    std::uint32_t window;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
};

struct MaskRequest {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint8_t operation = shapeSet;
    std::uint8_t kind = shapeInput;
    std::uint16_t pad = 0;
    std::uint32_t window;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::uint32_t pixmap = XCB_NONE;  // none: the default region
};

template <typename Request>
void send(xcb_connection_t* connection, std::uint8_t opcode, Request request) {
    // xcb writes its own header parts into the two entries before the request's.
    iovec parts[3] = {};
    parts[2] = {&request, sizeof request};
    xcb_protocol_request_t protocol = {1, &shapeExtension, opcode, 1};
    xcb_send_request(connection, 0, parts + 2, &protocol);
    xcb_flush(connection);
}

}  // namespace

void clearInputRegion(xcb_connection_t* connection, xcb_window_t window) {
    send(connection, shapeRectangles, RectanglesRequest{.window = window});
}

void restoreInputRegion(xcb_connection_t* connection, xcb_window_t window) {
    send(connection, shapeMask, MaskRequest{.window = window});
}

}  // namespace qc
