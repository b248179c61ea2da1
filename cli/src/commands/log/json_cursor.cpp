/*
 * The out-of-line half of JsonCursor: strings that hold escapes, keys that need unescaping,
 * literal words, the step between members or elements, skipping any value, and failing. Escapes
 * and numbers are checked by the shared json_text helpers, which work on offsets from begin_. A
 * failure stores its message and, for grammar errors, the end of the bytes consumed, which
 * error_text turns into a line and column; only the failure paths re-parse a value to describe it.
 */
#include "commands/log/json_cursor.hpp"

#include "config/engine/json_reader.hpp"
#include "util/json_text.hpp"

namespace corvane::cli {

// Each pass starts at a byte plain_run stopped on: the closing quote ends the string, a backslash
// decodes one escape and appends the plain run after it, and any other byte fails as a control
// character.
bool JsonCursor::read_string_rest(std::string& out, const char* at) {
    for (;;) {
        if (at == end_) return fail_syntax("EOF while parsing a string", end_);
        if (*at == '"') {
            p_ = at + 1;
            return true;
        }
        if (*at != '\\') {
            return fail_syntax("control character (\\u0000-\\u001F) found while parsing a string",
                               at + 1);
        }
        // decode_escape takes the whole text and an offset, so its end offset is turned back into
        // a pointer from begin_.
        const std::string_view text(begin_, size_t(end_ - begin_));
        const json::EscapeOutcome escape = json::decode_escape(text, size_t(at - begin_), out);
        if (escape.error) return fail_syntax(escape.error, begin_ + escape.end);
        const char* start = begin_ + escape.end;
        at = json_scan::plain_run(start, end_);
        out.append(start, at);
    }
}

bool JsonCursor::read_escaped_key(std::string_view& key, const char* at) {
    // key_ gets the part before the first escape; `key` then views key_, so the next escaped key
    // overwrites what it shows.
    key_.assign(p_ + 1, at);
    if (!read_string_rest(key_, at)) return false;
    key = key_;
    return true;
}

bool JsonCursor::literal(std::string_view word) {
    for (size_t k = 0; k < word.size(); ++k) {
        if (p_ + k == end_) return fail_syntax("EOF while parsing a value", end_);
        // The position is just past the byte that differs: for "nul!" it points past the "!".
        if (p_[k] != word[k]) return fail_syntax("expected ident", p_ + k + 1);
    }
    p_ += word.size();
    return true;
}

bool JsonCursor::at_value_end(char close, const char* eof) {
    skip_ws();
    if (p_ == end_) return fail_syntax(eof, end_);
    if (*p_ == close) return true;
    if (*p_ != ',')
        return fail_syntax(close == '}' ? "expected `,` or `}`" : "expected `,` or `]`", p_ + 1);
    ++p_;
    skip_ws();
    if (p_ == end_) return fail_syntax("EOF while parsing a value", end_);
    // Rejects a comma directly before the closing bracket, as in "[1,]".
    if (*p_ == close) return fail_syntax("trailing comma", p_ + 1);
    return true;
}

bool JsonCursor::skip_value() {
    if (p_ == end_) return fail_syntax("EOF while parsing a value", end_);
    switch (*p_) {
        case '"':
            // The string is decoded into skipped_ only to check it.
            return read_string(skipped_);
        case '{':
            // Nested containers recurse through read_object and read_array, whose enter() caps the
            // depth at kMaxDepth.
            return read_object([this](std::string_view) { return skip_value(); });
        case '[':
            return read_array([this] { return skip_value(); });
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            break;
    }
    // After the literals, only a minus sign or a digit can start a value; a stray "}" fails here.
    if (*p_ != '-' && (*p_ < '0' || *p_ > '9')) return fail_syntax("expected value", p_ + 1);
    const std::string_view text(begin_, size_t(end_ - begin_));
    const json::NumberScan scan = json::scan_number(text, size_t(p_ - begin_));
    if (scan.error) return fail_syntax(scan.error, begin_ + scan.end);
    p_ = begin_ + scan.end;
    return true;
}

// The value is checked by skipping it, then read once more by the
// configuration engine's JSON reader, whose descriptions of found values all
// error texts share. Only failures take this way.
bool JsonCursor::describe_found(std::string& found, bool& integer) {
    // The start is kept so exactly the skipped text can be parsed again.
    const char* start = p_;
    if (!skip_value()) return false;
    auto value = config::parse_json(std::string_view(start, size_t(p_ - start)));
    if (!value) return fail_syntax(value.error().message, p_);  // a number beyond any float
    found = config::describe_found(*value);
    integer = value->is_integer();
    return true;
}

bool JsonCursor::invalid_type(std::string_view expected) {
    std::string found;
    bool integer = false;
    if (!describe_found(found, integer)) return false;
    return fail("invalid type: " + found + ", expected " + std::string(expected));
}

bool JsonCursor::invalid_integer(std::string_view expected) {
    std::string found;
    bool integer = false;
    if (!describe_found(found, integer)) return false;
    // An integer outside the range reads as "invalid value", any other value as "invalid type".
    return fail(std::string(integer ? "invalid value: " : "invalid type: ") + found +
                ", expected " + std::string(expected));
}

bool JsonCursor::fail(std::string problem) {
    error_ = std::move(problem);
    // A content failure clears the position, so error_text returns the message alone.
    error_at_ = nullptr;
    failed_ = true;
    return false;
}

bool JsonCursor::fail_syntax(std::string_view message, const char* consumed) {
    error_.assign(message);
    error_at_ = consumed;
    failed_ = true;
    return false;
}

std::string JsonCursor::error_text() const {
    if (!error_at_) return error_;
    // Line and column (counted from 1, in bytes) of the last byte consumed.
    uint32_t line = 1;
    const char* line_start = begin_;
    // For "a\nxyz" with error_at_ just past the "z", line becomes 2, line_start points at "x", and
    // the column is 3.
    for (const char* q = begin_; q < error_at_ && q < end_; ++q) {
        if (*q == '\n') {
            ++line;
            line_start = q + 1;
        }
    }
    return error_ + " at line " + std::to_string(line) + " column " +
           std::to_string(static_cast<size_t>(error_at_ - line_start));
}

}  // namespace corvane::cli
