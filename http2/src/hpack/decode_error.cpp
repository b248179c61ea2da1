/*
 * Formats an HPACK decode error kind for debug output by its name, wrapping the three NeedMore
 * kinds as NeedMore(name).
 */
#include "hpack/decode_error.hpp"

#include <array>

namespace corvane::h2 {

void debug_fmt(DebugOut& out, HpackDecodeError e) {
    static constexpr auto kNames = std::to_array<std::string_view>(
        {"UnexpectedEndOfStream", "IntegerUnderflow", "StringUnderflow", "InvalidRepresentation",
         "InvalidIntegerPrefix", "InvalidTableIndex", "InvalidHuffmanCode", "InvalidUtf8",
         "InvalidStatusCode", "InvalidPseudoheader", "InvalidMaxDynamicSize", "IntegerOverflow"});
    // Names are looked up by the enum's numeric value, so the list must follow declaration order;
    // the assert catches only a count mismatch.
    static_assert(kNames.size() == static_cast<size_t>(HpackDecodeError::IntegerOverflow) + 1,
                  "one name per kind");
    std::string_view name = kNames[static_cast<size_t>(e)];
    if (is_need_more(e)) {
        debug_tuple(out, "NeedMore", Verbatim{name});
    } else {
        out.text += name;
    }
}

}  // namespace corvane::h2
