#include "hpack/huffman.hpp"

#include "hpack/huffman_code.hpp"

namespace corvane::h2::hpack {

namespace {

// An entry: kSymbol | bits << 8 | symbol, or kNext | table.
constexpr uint16_t kNext = 0x8000;
constexpr uint16_t kSymbol = 0x0000;
constexpr size_t kMaxTables = 32;

struct Tables {
    std::array<std::array<uint16_t, 256>, kMaxTables> entries{};
    size_t count = 0;
};

// Builds the code tree, then one table per tree position at a depth that is
// a multiple of 8 and still inside some code.
consteval Tables build_tables() {
    // Tree nodes: children[n][bit]; a leaf holds its symbol + 1 in leaf[n].
    constexpr size_t kNodes = 2 * 257;
    std::array<std::array<uint16_t, 2>, kNodes> children{};
    std::array<uint16_t, kNodes> leaf{};
    size_t nodes = 1;
    for (size_t sym = 0; sym < kHuffmanCodes.size(); ++sym) {
        const auto [code, bits] = kHuffmanCodes[sym];
        size_t n = 0;
        for (int i = bits - 1; i >= 0; --i) {
            size_t bit = (code >> i) & 1;
            if (children[n][bit] == 0) children[n][bit] = static_cast<uint16_t>(nodes++);
            n = children[n][bit];
        }
        leaf[n] = static_cast<uint16_t>(sym + 1);
    }

    Tables t;
    std::array<uint16_t, kMaxTables> table_node{};  // tree node of each table
    std::array<int16_t, kNodes> node_table{};       // table of a tree node, or -1
    for (auto& v : node_table) v = -1;
    table_node[0] = 0;
    node_table[0] = 0;
    t.count = 1;
    for (size_t ti = 0; ti < t.count; ++ti) {
        for (size_t byte = 0; byte < 256; ++byte) {
            size_t n = table_node[ti];
            uint16_t entry = kNext | 0;  // no code unless found
            for (int i = 7; i >= 0; --i) {
                n = children[n][(byte >> i) & 1];
                if (leaf[n] != 0) {
                    size_t sym = leaf[n] - 1u;
                    if (sym != kEos) entry = static_cast<uint16_t>(kSymbol | ((8 - i) << 8) | sym);
                    break;
                }
                if (i == 0) {
                    if (node_table[n] < 0) {
                        node_table[n] = static_cast<int16_t>(t.count);
                        table_node[t.count++] = static_cast<uint16_t>(n);
                    }
                    entry = static_cast<uint16_t>(kNext | node_table[n]);
                }
            }
            t.entries[ti][byte] = entry;
        }
    }
    return t;
}

constexpr Tables kTables = build_tables();
static_assert(kTables.count <= kMaxTables);

// Appends the symbol of a complete code; returns false for a continuation.
inline bool is_symbol(uint16_t entry) { return (entry & kNext) == 0; }
inline size_t entry_bits(uint16_t entry) { return (entry >> 8) & 0xf; }
inline uint8_t entry_symbol(uint16_t entry) { return static_cast<uint8_t>(entry); }

}  // namespace

size_t huffman_table_count() { return kTables.count; }

ptrdiff_t huffman_decode(std::span<const uint8_t> in, uint8_t* out) {
    uint8_t* o = out;
    uint32_t acc = 0;  // pending bits in the low `pending` bits
    unsigned pending = 0;
    size_t table = 0;
    for (uint8_t byte : in) {
        acc = (acc << 8) | byte;
        pending += 8;
        while (pending >= 8) {
            uint16_t e = kTables.entries[table][(acc >> (pending - 8)) & 0xff];
            if (is_symbol(e)) {
                *o++ = entry_symbol(e);
                pending -= static_cast<unsigned>(entry_bits(e));
                table = 0;
            } else {
                table = e & ~kNext;
                if (table == 0) return -1;
                pending -= 8;
            }
        }
        acc &= (1u << pending) - 1;
    }
    // 1 to 7 bits left: padding of 1-bits at a code start, or the rest of codes.
    while (pending > 0) {
        uint32_t ones = (1u << pending) - 1;
        if (table == 0 && (acc & ones) == ones) return o - out;
        uint16_t e = kTables.entries[table][(acc << (8 - pending)) & 0xff];
        if (!is_symbol(e) || entry_bits(e) > pending) return -1;
        *o++ = entry_symbol(e);
        pending -= static_cast<unsigned>(entry_bits(e));
        acc &= (1u << pending) - 1;
        table = 0;
    }
    if (table != 0) return -1;
    return o - out;
}

size_t huffman_encoded_len(std::span<const uint8_t> in) {
    size_t bits = 0;
    for (uint8_t c : in) bits += kHuffmanCodes[c].bits;
    return (bits + 7) / 8;
}

void huffman_encode(std::span<const uint8_t> in, std::string& out) {
    uint64_t acc = 0;
    unsigned pending = 0;
    for (uint8_t c : in) {
        const auto [code, bits] = kHuffmanCodes[c];
        acc = (acc << bits) | code;
        pending += bits;
        while (pending >= 8) {
            pending -= 8;
            out += static_cast<char>(acc >> pending);
        }
        acc &= (uint64_t{1} << pending) - 1;
    }
    if (pending > 0) {
        out += static_cast<char>((acc << (8 - pending)) | ((1u << (8 - pending)) - 1));
    }
}

}  // namespace corvane::h2::hpack
