/*
 * Copies `text` byte by byte, replacing each "%" that has two hex digits after it with the byte
 * they encode.
 */
#include "util/percent_decode.hpp"

#include "util/ascii_class.hpp"

namespace corvane {

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two bytes after the "%" and both hex. Otherwise the "%" is copied as it is, so
        // "%zz" and a trailing "%7" stay unchanged.
        if (text[i] == '%' && i + 2 < text.size() && ascii::hex_value(text[i + 1]) >= 0 &&
            ascii::hex_value(text[i + 2]) >= 0) {
            // High digit times sixteen plus low digit: "%74" gives 7 * 16 + 4 = 116.
            out.push_back(static_cast<char>(ascii::hex_value(text[i + 1]) * 16 +
                                            ascii::hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace corvane
