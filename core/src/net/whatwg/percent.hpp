#pragma once
// Percent-encoding and -decoding with the URL Standard's encode sets.
#include <string>
#include <string_view>

#include "util/percent_decode.hpp"

namespace corvane::net::whatwg {

// Each set names the ASCII code points it encodes on top of the C0 controls
// and everything above U+007E, which every set encodes.
enum class EncodeSet {
    c0_control,
    fragment,       // + space " < > `
    query,          // + space " # < >
    special_query,  // query + '
    path,           // query + ? ^ ` { }
    userinfo,       // path + / : ; = @ [ \ ] |
    component,      // userinfo + $ % & + ,
    form,           // component + ! ' ( ) ~
};

bool in_encode_set(char32_t c, EncodeSet set);

// Appends `c` UTF-8 encoded, each byte percent-encoded when `c` is in `set`.
void percent_encode(std::string& out, char32_t c, EncodeSet set);

using corvane::percent_decode;

// Code points of UTF-8 text; invalid sequences become U+FFFD.
std::u32string to_code_points(std::string_view utf8);
std::string to_utf8(std::u32string_view code_points);

}  // namespace corvane::net::whatwg
