/*
 * Encodes header blocks into HPACK while mirroring the peer decoder's dynamic table in an
 * EncoderTable. encode first writes any pending size updates recorded by apply_peer_table_size,
 * then the pseudo-headers in a fixed order, then the fields grouped by name. For each header,
 * decide picks a static or dynamic index or a literal, inserting into the table as it goes, and
 * write_decided emits the bytes. Later values of the same name reuse the first value's decision
 * through write_further_value. A buffer returned through give_back is reused by the next encode.
 */
#include "hpack/encoder.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "hpack/huffman.hpp"
#include "trace/events.hpp"

namespace corvane::h2::hpack {

// Values below the prefix mask fit in the first byte. Larger values fill the prefix, then emit 7
// bits per byte with the high bit meaning more. For example, 4096 with a 5-bit prefix writes 31,
// then 4065 split as 0x80|97 and 31.
void encode_int(std::string& out, size_t value, unsigned prefix, uint8_t first) {
    const size_t mask = (size_t{1} << prefix) - 1;
    if (value < mask) {
        out += static_cast<char>(first | value);
        return;
    }
    out += static_cast<char>(first | mask);
    value -= mask;
    while (value >= 128) {
        out += static_cast<char>(0x80 | (value & 0x7f));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void encode_string(std::string& out, std::span<const uint8_t> text) {
    // An empty string is the single byte 0: length 0 with the Huffman flag clear. Any other string
    // is always sent Huffman-coded.
    if (text.empty()) {
        out += '\0';
        return;
    }
    encode_int(out, huffman_encoded_len(text), 7, 0x80);
    huffman_encode(text, out);
}

namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// What the static table offers a header: a full match, or the index of its name.
struct StaticLookup {
    std::optional<size_t> full;
    std::optional<size_t> name;
};

// Pseudo-headers map to fixed name indexes; :protocol has none. Field names are searched linearly
// from index 15 up to kStaticTableLen, and the first match wins.
std::optional<size_t> static_name_index(const Header& h) {
    switch (h.kind) {
        case Header::Kind::Authority:
            return 1;
        case Header::Kind::Method:
            return 2;
        case Header::Kind::Path:
            return 4;
        case Header::Kind::Scheme:
            return 6;
        case Header::Kind::Status:
            return 8;
        case Header::Kind::Protocol:
            return std::nullopt;
        case Header::Kind::Field:
            break;
    }
    std::string_view name = h.name.view();
    for (size_t i = 15; i <= kStaticTableLen; ++i) {
        if (static_entry(i).name == name) return i;
    }
    return std::nullopt;
}

// `full` is set only for value pairs the code lists. For :status, the loop over 8 to 14 keeps the
// last entry whose value matches.
StaticLookup static_lookup(const Header& h) {
    StaticLookup r;
    r.name = static_name_index(h);
    std::string_view v = h.value.view();
    switch (h.kind) {
        case Header::Kind::Method:
            if (v == "GET") r.full = 2;
            if (v == "POST") r.full = 3;
            break;
        case Header::Kind::Path:
            if (v == "/") r.full = 4;
            if (v == "/index.html") r.full = 5;
            break;
        case Header::Kind::Scheme:
            if (v == "http") r.full = 6;
            if (v == "https") r.full = 7;
            break;
        case Header::Kind::Status:
            for (size_t i = 8; i <= 14; ++i) {
                if (static_entry(i).value == v) r.full = i;
            }
            break;
        case Header::Kind::Field:
            if (r.name == 16 && v == "gzip, deflate") r.full = 16;
            break;
        default:
            break;
    }
    return r;
}

// :path and the listed field names are never inserted into the table. They go out as a full static
// match, or as a literal with a static name index.
bool is_unindexed(const Header& h) {
    if (h.kind == Header::Kind::Path) return true;
    if (h.kind != Header::Kind::Field) return false;
    static constexpr std::array<std::string_view, 9> kNames{
        "age",           "authorization", "content-length", "cookie", "etag", "if-modified-since",
        "if-none-match", "location",      "set-cookie"};
    return std::find(kNames.begin(), kNames.end(), h.name.view()) != kNames.end();
}

enum class Decision : uint8_t { FullMatch, NameMatch, InsertWithName, InsertNewName, NoIndex };

struct Decided {
    Decision decision;
    size_t index = 0;
};

// The checks run in a fixed order: unindexed names, then a full static match, then size, then
// dynamic-table lookups. A header is inserted only when it is neither sensitive nor too large. A
// header whose name is already in the table is stored with the static name index when one exists,
// otherwise with the newest dynamic entry of that name.
Decided decide(EncoderTable& table, const Header& h) {
    StaticLookup st = static_lookup(h);
    if (is_unindexed(h)) {
        if (st.full) return {Decision::FullMatch, *st.full};
        return {Decision::NameMatch, *st.name};
    }
    if (st.full) return {Decision::FullMatch, *st.full};
    auto name_or_none = [&]() -> Decided {
        if (st.name) return {Decision::NameMatch, *st.name};
        return {Decision::NoIndex, 0};
    };
    // A header larger than three quarters of the table limit is never inserted. With a limit of
    // 4096, a size of 3073 falls back to a name index or a plain literal.
    if (4 * h.size() > 3 * table.max_size()) return name_or_none();
    if (auto newest = table.newest_with_name(h)) {
        if (auto same = table.find_value(h)) return {Decision::FullMatch, *same};
        // Sensitive headers are never inserted, even when their name is already indexed.
        if (h.sensitive) return {Decision::NameMatch, *newest};
        size_t n = st.name ? *st.name : *newest;
        table.insert(h);
        return {Decision::InsertWithName, n};
    }
    if (h.sensitive) return name_or_none();
    table.insert(h);
    if (st.name) return {Decision::InsertWithName, *st.name};
    return {Decision::InsertNewName, 0};
}

void write_name(std::string& out, const Header& h) { encode_string(out, bytes_of(h.name_text())); }

// A full match is a lone index with no value. The other forms write an index or name, then the
// value string. Sensitive name matches use the never-indexed pattern 0x10.
void write_decided(std::string& out, const Decided& d, const Header& h) {
    switch (d.decision) {
        case Decision::FullMatch:
            encode_int(out, d.index, 7, 0x80);
            return;
        case Decision::NameMatch:
            encode_int(out, d.index, 4, h.sensitive ? 0x10 : 0x00);
            break;
        case Decision::InsertWithName:
            encode_int(out, d.index, 6, 0x40);
            break;
        case Decision::InsertNewName:
            out += '\x40';
            write_name(out, h);
            break;
        case Decision::NoIndex:
            out += h.sensitive ? '\x10' : '\x00';
            write_name(out, h);
            break;
    }
    encode_string(out, h.value.span());
}

// A further value of the name just written: a literal never entering the table.
void write_further_value(std::string& out, const Decided& first, const Header& first_header,
                         const HeaderValue& v) {
    // Each later value carries its own sensitivity flag, independent of the first value's.
    uint8_t pattern = v.sensitive ? 0x10 : 0x00;
    switch (first.decision) {
        case Decision::FullMatch:
        case Decision::NameMatch:
            encode_int(out, first.index, 4, pattern);
            break;
        case Decision::InsertWithName:
        case Decision::InsertNewName:
            // In HPACK numbering, 62 is the newest dynamic entry, which is the one decide just
            // inserted for the first value of this name.
            encode_int(out, 62, 4, pattern);
            break;
        case Decision::NoIndex:
            out += static_cast<char>(pattern);
            write_name(out, first_header);
            break;
    }
    encode_string(out, v.bytes.span());
}

// Field names go out in lower case.
Bytes lower_case_name(std::string_view name) {
    // Only ASCII A to Z are changed. A name with no upper-case letter is copied unchanged.
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return Bytes::copy_from(name);
    }
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return Bytes::copy_from(lower);
}

}  // namespace

// Records the size updates the next block must start with, capped at kTableSizeCeiling. A Pair
// keeps a smaller size followed by a larger one, so the decoder sees the eviction as well as the
// new limit. For example, with a current max of 4096, 1024 gives Single{1024}, then 8192 gives
// Pair{1024, 8192}, and a later 512 collapses the state to Single{512}.
void Encoder::apply_peer_table_size(size_t size) {
    size_t v = std::min(size, kTableSizeCeiling);
    if (std::holds_alternative<std::monostate>(pending_size_update_)) {
        if (v != table_.max_size()) pending_size_update_ = Single{v};
    } else if (auto* single = std::get_if<Single>(&pending_size_update_)) {
        size_t old = single->size;
        if (v > old) {
            // When the pending single size is already above the current max, no eviction is
            // pending, so only the new size is kept.
            if (old > table_.max_size()) {
                pending_size_update_ = Single{v};
            } else {
                pending_size_update_ = Pair{old, v};
            }
        } else {
            pending_size_update_ = Single{v};
        }
    } else {
        auto& pair = std::get<Pair>(pending_size_update_);
        if (v < pair.low) {
            pending_size_update_ = Single{v};
        } else {
            pending_size_update_ = Pair{pair.low, v};
        }
    }
}

void Encoder::give_back(std::string buffer) { block_buffer_ = std::move(buffer); }

std::string Encoder::encode(HeaderBlock block) {
    events::emit(events::Level::Trace, "muxwell::hpack::encoder", "hpack::encode");
    // The returned buffer's storage is taken over and cleared, keeping its capacity for the new
    // block.
    std::string out = std::move(block_buffer_);
    block_buffer_ = std::string();
    out.clear();

    if (auto* single = std::get_if<Single>(&pending_size_update_)) {
        table_.resize(single->size);
        encode_int(out, single->size, 5, 0x20);
    } else if (auto* pair = std::get_if<Pair>(&pending_size_update_)) {
        // Resizing to the low size first evicts entries exactly as the decoder will when it reads
        // the two updates in that order.
        table_.resize(pair->low);
        table_.resize(pair->high);
        encode_int(out, pair->low, 5, 0x20);
        encode_int(out, pair->high, 5, 0x20);
    }
    pending_size_update_ = std::monostate{};

    auto emit_one = [&](const Header& h) { write_decided(out, decide(table_, h), h); };
    Pseudo& p = block.pseudo;
    // Pseudo-headers always precede fields, in the order method, scheme, authority, path,
    // protocol, status.
    if (p.method) emit_one(Header::pseudo(Header::Kind::Method, p.method->bytes()));
    if (p.scheme) emit_one(Header::pseudo(Header::Kind::Scheme, *p.scheme));
    if (p.authority) emit_one(Header::pseudo(Header::Kind::Authority, *p.authority));
    if (p.path) emit_one(Header::pseudo(Header::Kind::Path, *p.path));
    if (p.protocol) emit_one(Header::pseudo(Header::Kind::Protocol, *p.protocol));
    if (p.status) {
        // Three digits from the status code; for example, 404 gives '4', '0', '4'.
        char digits[3] = {static_cast<char>('0' + *p.status / 100 % 10),
                          static_cast<char>('0' + *p.status / 10 % 10),
                          static_cast<char>('0' + *p.status % 10)};
        emit_one(Header::make_status(*p.status, Bytes::copy_from(std::string_view(digits, 3))));
    }

    Header current;
    Decided first{};
    // Only the first value of each name runs decide. The rest reuse `first` and `current`, so they
    // must arrive right after it.
    block.fields.for_each([&](std::string_view name, const HeaderValue& value, bool first_of_name) {
        if (first_of_name) {
            current = Header::field(lower_case_name(name), value.bytes, value.sensitive);
            first = decide(table_, current);
            write_decided(out, first, current);
        } else {
            write_further_value(out, first, current, value);
        }
    });
    return out;
}

}  // namespace corvane::h2::hpack
