#pragma once
// Huffman coding of HPACK string literals.
//
// Decoding reads eight input bits per table lookup. Each lookup table
// belongs to a position in the code tree at a depth of 0, 8, 16 or 24 bits;
// an entry either completes a symbol (using 1 to 8 of the bits looked at) or
// continues in the table of the position 8 bits deeper. A continuation to
// table 0 marks a path that is no code (the end-of-string symbol).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvane::h2::hpack {

// Decodes `in` and appends the bytes to `out` (which the caller has made
// room in: at most 8 * in.size() / 5 bytes are written). Returns the number
// of bytes written, or -1 for an invalid code: a code cut off by the end,
// padding longer than seven bits or holding a 0-bit, or the end-of-string
// symbol.
ptrdiff_t huffman_decode(std::span<const uint8_t> in, uint8_t* out);

// The length of `in` once coded.
size_t huffman_encoded_len(std::span<const uint8_t> in);
// Appends `in` coded, the last byte padded with 1-bits.
void huffman_encode(std::span<const uint8_t> in, std::string& out);

// How many lookup tables the decoder uses (for tests).
size_t huffman_table_count();

}  // namespace corvane::h2::hpack
