#include "hpack/decode_error.hpp"

#include <array>

namespace corvane::h2 {

void debug_fmt(DebugOut& out, HpackDecodeError e) {
    static constexpr std::array<std::string_view, 12> kNames{
        "UnexpectedEndOfStream", "IntegerUnderflow", "StringUnderflow", "InvalidRepresentation",
        "InvalidIntegerPrefix", "InvalidTableIndex", "InvalidHuffmanCode", "InvalidUtf8",
        "InvalidStatusCode", "InvalidPseudoheader", "InvalidMaxDynamicSize", "IntegerOverflow"};
    std::string_view name = kNames[static_cast<size_t>(e)];
    if (is_need_more(e)) {
        debug_tuple(out, "NeedMore", Verbatim{name});
    } else {
        out.text += name;
    }
}

}  // namespace corvane::h2
