#pragma once
// The HPACK encoder of one connection (RFC 7541), held by the frame writer.
//
// Its policy: pseudo-headers first in a fixed order; values of a few names
// (authorization, cookies, lengths, :path, ...) never enter the table;
// headers larger than three quarters of the table never enter it; sensitive
// values are never indexed; every non-empty string is Huffman-coded; the
// table never grows past 4096 bytes whatever the peer allows.
//
//   Encoder enc;
//   std::string block = enc.encode(std::move(frame.header_block));
//   ... copy the block into frames ...
//   enc.give_back(std::move(block));  // reuse its capacity
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "frame/headers.hpp"
#include "hpack/encoder_table.hpp"

namespace corvane::h2::hpack {

class Encoder {
  public:
    static constexpr size_t kTableSizeCeiling = 4096;

    Encoder() : table_(4096) {}

    // The peer's SETTINGS_HEADER_TABLE_SIZE: recorded for the next block.
    void apply_peer_table_size(size_t size);

    // Encodes the whole block (it cannot fail) into the encoder's buffer,
    // which is handed over with the bytes.
    std::string encode(HeaderBlock block);
    // Hands a block's buffer back once its bytes have been copied out.
    void give_back(std::string buffer);

    const EncoderTable& table() const { return table_; }

  private:
    struct Single {
        size_t size;
    };
    struct Pair {
        size_t low, high;
    };
    std::variant<std::monostate, Single, Pair> pending_size_update_;
    EncoderTable table_;
    std::string block_buffer_;
};

// RFC 7541 section 5.1: `value` with an N-bit prefix under `first` (the bits
// above the prefix).
void encode_int(std::string& out, size_t value, unsigned prefix, uint8_t first);
// A string literal: Huffman-coded when not empty.
void encode_string(std::string& out, std::span<const uint8_t> text);

}  // namespace corvane::h2::hpack
