#pragma once

#include <string_view>

// The pictures built into the program, as the bytes of their files.
namespace qc::assets {

std::string_view programIcon();  // ICO; the window's icon and the tray icon picture
std::string_view closeNormal();  // JPEG
std::string_view closeActive();
std::string_view minimiseNormal();
std::string_view minimiseActive();
std::string_view nextNormal();  // PNG
std::string_view nextActive();

}  // namespace qc::assets
