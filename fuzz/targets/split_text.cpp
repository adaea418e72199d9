// The split of a number list from the server.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pieces = qc::splitText(text);
    // The pieces lie in order inside the text, and joined again with commas
    // give it back, less a final comma.
    std::string joined;
    const char* after = text.data();
    for (std::size_t at = 0; at < pieces.size(); ++at) {
        FUZZ_CHECK(pieces[at].find(',') == std::string_view::npos);
        FUZZ_CHECK(pieces[at].data() >= after && pieces[at].data() + pieces[at].size() <= text.data() + text.size());
        after = pieces[at].data() + pieces[at].size();
        if (at > 0) joined += ',';
        joined += pieces[at];
    }
    std::string_view expected = text;
    if (expected.ends_with(',')) expected.remove_suffix(1);
    FUZZ_CHECK(joined == expected);
    FUZZ_CHECK(!text.empty() || pieces.empty());
    return 0;
}
