#pragma once
// The pieces of the JSON grammar (RFC 8259) that every reader of JSON text
// shares, so that all of them accept and refuse the same strings and numbers:
// one string escape, and the extent of one number. And the one way every
// JSON output writes a string.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::json {

struct EscapeOutcome {
    // Success: the index just after the escape. Failure: how many bytes of
    // the text were consumed when the escape was found bad (where the error
    // is reported).
    size_t end;
    // Null on success, else the reason ("invalid escape", ...).
    const char* error;
};

// Decodes the escape whose backslash is `text[at]` and appends its character
// to `out` as UTF-8. A lone surrogate is refused.
EscapeOutcome decode_escape(std::string_view text, size_t at, std::string& out);

struct NumberScan {
    // Success: the index just after the number. Failure: how many bytes were
    // consumed when the number was found bad.
    size_t end;
    // Null on success, else the reason ("invalid number", ...).
    const char* error;
    // Written without fraction and exponent.
    bool integer;
};

// Scans the number that starts at `text[at]` (a minus sign or a digit):
// an optional minus, no leading zeros, then an optional fraction and exponent.
NumberScan scan_number(std::string_view text, size_t at);

// Writes the escape of `cp` at `at` ("\\n", "\\u009b", ...) and returns its
// end; at most six bytes. For characters below U+10000.
char* write_escape(char* at, char32_t cp);

// Whether `cp` must not reach a terminal raw: the C0 and C1 controls, DEL
// and the bidirectional formatting characters.
bool unsafe_on_a_terminal(char32_t cp);

// Appends `text` escaped as the inside of a JSON string. Besides what JSON
// requires, every character unsafe on a terminal is written as a \u escape:
// the same value, but safe to show. A byte that is not valid UTF-8 becomes
// \ufffd. Every JSON output writes its strings this way.
void append_escaped(std::string& out, std::string_view text);

// The length of the start of `text` that a JSON string takes as it is
// (printable ASCII but `"` and `\`): the whole text, for most.
size_t unescaped_prefix(std::string_view text);

}  // namespace corvane::json
