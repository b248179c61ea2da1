#pragma once
// Making outside text safe to print on a terminal.
#include <cstddef>
#include <string>
#include <string_view>

#include "util/ascii_scan.hpp"

namespace corvane {

// Makes outside text safe to print: C0/C1 controls, DEL and the bidirectional
// formatting characters become "\u{hex}". Invalid UTF-8 bytes are escaped as
// their byte value, so nothing raw reaches the terminal. This is the one
// escaping routine for text that came from the network.
std::string escape_control_chars(std::string_view text);
// The same, appended to `out`.
void append_escaped_control_chars(std::string& out, std::string_view text);
// Whether the character `cp` is one of those replaced above.
bool escaped_on_a_terminal(char32_t cp);

// The same through a raw cursor, for writers that make room once for a whole
// record: writes the escaped `text` at `at` and returns its end. Needs room
// for `escaped_bound(text)` bytes at `at`. Adds the number of characters
// written (Unicode scalar values) to `chars`, so that a column can be padded
// or cut without counting them again.
namespace detail {
// The rest of `write_escaped_control_chars`, from offset `from` of `text`
// on; `readable` as for `ascii::copy_run`.
char* write_escaped_rest(char* at, std::string_view text, size_t from, size_t readable,
                         size_t& chars);
}  // namespace detail
// Inline up to the first byte that needs a look: most texts of an event are
// short plain ASCII, copied in one sixteen-byte step without a call.
inline char* write_escaped_control_chars(char* at, const std::string& text, size_t& chars) {
    const size_t readable = ascii::readable_bytes(text);
    const size_t plain = ascii::copy_run<true>(text, 0, at, readable);
    chars += plain;  // ASCII: a character a byte
    if (plain == text.size()) return at;
    return detail::write_escaped_rest(at, text, plain, readable, chars);
}
// Every byte becomes at most six ("\u{ff}" for a byte that is not UTF-8),
// plus the slack the sixteen-byte copy may write past the end.
constexpr size_t escaped_bound(std::string_view text) { return 6 * text.size() + 16; }

}  // namespace corvane
