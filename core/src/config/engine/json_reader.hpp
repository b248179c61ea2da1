#pragma once
// Reads JSON text into a positioned value tree (config/engine/value.hpp).
//
//   ReadResult<Value> doc = parse_json(text);
//   if (!doc) std::cerr << doc.error().text();   // "expected value at line 3 column 7"
//
// Every value records its first and last byte; tables keep their members in
// text order, repeated keys included. Comments are not JSON: run
// `strip_json_comments` (config/engine/jsonc.hpp) first for JSON with comments.
// Integers that fit 64 bits stay integers (signed, or unsigned above
// INT64_MAX); others become floats. Errors name the line and the column of
// the byte at which reading stopped.
//
// To read a record from JSON text directly (unknown keys refused or ignored
// as the record declares), use `read_json<T>(text)` from
// config/engine/record.hpp.
#include <string_view>

#include "config/engine/read_error.hpp"
#include "config/engine/value.hpp"

namespace corvane::config {

struct JsonOptions {
    // Containers nested deeper than this fail with "recursion limit exceeded".
    unsigned max_depth = 128;
    // Accept a comma before a closing bracket and mark the container with
    // `trailing_comma` instead of failing with "trailing comma".
    bool accept_trailing_commas = false;
    // Fail with "u64 value was too large" on an integer (no fraction, no
    // exponent) outside both 64-bit ranges instead of reading it as a float.
    bool integers_beyond_64_bits_fail = false;
};

ReadResult<Value> parse_json(std::string_view text, const JsonOptions& options = {});

}  // namespace corvane::config
