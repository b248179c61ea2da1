#pragma once
// Byte sizes written with a unit ("100M", "1.5 KiB", "512").
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace corvane::config {

struct ByteSize {
    uint64_t bytes = 0;
    friend bool operator==(const ByteSize&, const ByteSize&) = default;
    friend auto operator<=>(const ByteSize&, const ByteSize&) = default;
};

// Reads the byte-size grammar: whole decimal numbers are bytes; otherwise a
// number, optional white space and a unit of the SI or binary table (ASCII
// case ignored). Results beyond 2^64 - 1 saturate. On failure returns the
// parser's message ("couldn't parse \"xx\" into a known SI unit, ..."), an
// unknown unit followed by the list of accepted units.
std::variant<ByteSize, std::string> parse_byte_size(std::string_view text);

// "512 B" below 1024; otherwise one decimal and a binary unit ("1.0 GiB").
std::string format_byte_size(ByteSize size);

}  // namespace corvane::config
