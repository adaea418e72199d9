# Writes OUTPUT, a C++ source whose function qc::assets::NAME() returns the bytes of INPUT.
# Run as: cmake -DNAME=... -DINPUT=... -DOUTPUT=... -P embed.cmake

file(READ "${INPUT}" hex HEX)
if(hex STREQUAL "")
    message(FATAL_ERROR "embed.cmake: ${INPUT} is empty")
endif()
string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(source "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp" "// Generated from ${source} by embed.cmake.
#include \"app/assets/assets.h\"

namespace qc::assets {
namespace {
const unsigned char bytes[] = {
${bytes}
};
}  // namespace

std::string_view ${NAME}()
{
    return {reinterpret_cast<const char *>(bytes), sizeof bytes};
}

}  // namespace qc::assets
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
