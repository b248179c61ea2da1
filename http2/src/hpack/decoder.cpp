/*
 * Decodes HPACK header block fragments into Header values while keeping the dynamic table in step
 * with the peer. decode classifies each representation by its first byte, reads integers with
 * decode_int and strings with decode_string, builds a Header through header_from_literal or
 * header_with_indexed_name, and hands it to the caller's step. The input is consumed from the
 * front only once a representation is complete, so a NeedMore error leaves the partial
 * representation for a later call. Huffman strings land in a Scratch block owned by the decoder.
 * Queued size updates take effect at the start of a decode that is not a resume.
 */
#include "hpack/decoder.hpp"

#include <cstring>
#include <string>

#include "hpack/huffman.hpp"
#include "http/field_rules.hpp"
#include "http/method.hpp"
#include "http/utf8.hpp"
#include "trace/events.hpp"

namespace corvane::h2::hpack {

namespace {

constexpr std::string_view kTarget = "muxwell::hpack::decoder";
using E = HpackDecodeError;

// Huffman output goes into blocks that decoded strings are split off; a
// block is never resized, so the strings stay valid while the decoder moves on.
constexpr size_t kScratchBlock = 4096;

// The five representation forms, distinguished by the leading bits of their first byte.
enum class Repr {
    Indexed,
    LiteralWithIndexing,
    SizeUpdate,
    LiteralNeverIndexed,
    LiteralWithoutIndexing
};

constexpr std::string_view repr_name(Repr r) {
    switch (r) {
        case Repr::Indexed:
            return "Indexed";
        case Repr::LiteralWithIndexing:
            return "LiteralWithIndexing";
        case Repr::SizeUpdate:
            return "SizeUpdate";
        case Repr::LiteralNeverIndexed:
            return "LiteralNeverIndexed";
        case Repr::LiteralWithoutIndexing:
            return "LiteralWithoutIndexing";
    }
    return "";
}

// Tests the high bits from most to least specific. 1xxxxxxx is Indexed, 01xxxxxx is
// LiteralWithIndexing, 001xxxxx is SizeUpdate and 0001xxxx is LiteralNeverIndexed. Anything left,
// 0000xxxx, is LiteralWithoutIndexing.
constexpr Repr repr_of(uint8_t b) {
    if (b & 0x80) return Repr::Indexed;
    if ((b & 0xc0) == 0x40) return Repr::LiteralWithIndexing;
    if ((b & 0xe0) == 0x20) return Repr::SizeUpdate;
    if ((b & 0xf0) == 0x10) return Repr::LiteralNeverIndexed;
    return Repr::LiteralWithoutIndexing;
}

// Reads an integer with an N-bit prefix at p[pos]; at most four continuation
// bytes. On success advances `pos`.
std::optional<E> decode_int(const uint8_t* p, size_t n, size_t& pos, unsigned prefix,
                            size_t& value) {
    // On any failure `pos` is untouched, so a retry after more input starts again at the integer's
    // first byte.
    if (pos >= n) return E::NeedMoreIntegerUnderflow;
    const size_t mask = (size_t{1} << prefix) - 1;
    size_t v = p[pos] & mask;
    size_t at = pos + 1;
    // A prefix below the all-ones mask is the whole value. With prefix 7, 0x05 gives 5. A prefix
    // equal to the mask means continuation bytes follow: 0x7f then 0x02 gives 127 + 2 = 129.
    if (v < mask) {
        value = v;
        pos = at;
        return std::nullopt;
    }
    // Each continuation byte adds 7 more bits, least significant group first. If four bytes all
    // carry the continuation bit, the result is IntegerOverflow rather than further reading.
    for (unsigned k = 0; k < 4; ++k) {
        if (at >= n) return E::NeedMoreIntegerUnderflow;
        uint8_t b = p[at++];
        v += size_t{b & 0x7fu} << (7 * k);
        if ((b & 0x80) == 0) {
            value = v;
            pos = at;
            return std::nullopt;
        }
    }
    return E::IntegerOverflow;
}

bool parse_status(std::span<const uint8_t> v, uint16_t& code) {
    // Accepts exactly three ASCII digits with a non-zero first digit. For example "404" gives
    // 4*100 + 0*10 + 4 = 404, while "099" and "40" are rejected.
    if (v.size() != 3) return false;
    if (v[0] < '1' || v[0] > '9' || v[1] < '0' || v[1] > '9' || v[2] < '0' || v[2] > '9')
        return false;
    code = static_cast<uint16_t>((v[0] - '0') * 100 + (v[1] - '0') * 10 + (v[2] - '0'));
    return true;
}

// The value of a pseudo-header of `kind`; `bad_status` for a status that is
// not three digits from 100 to 999.
std::variant<Header, E> make_pseudo(Header::Kind kind, Bytes value, E bad_status) {
    // The caller picks `bad_status`: literal names pass InvalidUtf8 and indexed names pass
    // InvalidStatusCode. A :method value that Method::from_bytes refuses is also reported as
    // InvalidUtf8.
    switch (kind) {
        case Header::Kind::Method: {
            if (!Method::from_bytes(value)) return E::InvalidUtf8;
            return Header::pseudo(kind, std::move(value));
        }
        case Header::Kind::Status: {
            uint16_t code = 0;
            if (!parse_status(value.span(), code)) return bad_status;
            return Header::make_status(code, std::move(value));
        }
        default:
            if (!is_valid_utf8(value.span())) return E::InvalidUtf8;
            return Header::pseudo(kind, std::move(value));
    }
}

std::variant<Header, E> header_from_literal(Bytes name, Bytes value) {
    std::string_view n = name.view();
    // decode returns before reaching here with an empty name, so n[0] exists.
    if (n[0] == ':') {
        Header::Kind kind;
        if (n == ":authority")
            kind = Header::Kind::Authority;
        else if (n == ":method")
            kind = Header::Kind::Method;
        else if (n == ":scheme")
            kind = Header::Kind::Scheme;
        else if (n == ":path")
            kind = Header::Kind::Path;
        else if (n == ":protocol")
            kind = Header::Kind::Protocol;
        else if (n == ":status")
            kind = Header::Kind::Status;
        else
            return E::InvalidPseudoheader;
        return make_pseudo(kind, std::move(value), E::InvalidUtf8);
    }
    if (!is_valid_field_name(name.span()) || !is_valid_field_value(value.span()))
        return E::InvalidUtf8;
    return Header::field(std::move(name), std::move(value));
}

std::variant<Header, E> header_with_indexed_name(const Header& entry, Bytes value) {
    // Only the table entry's kind and name are reused; the new value is validated by the same
    // rules as for a literal name.
    if (entry.kind == Header::Kind::Field) {
        if (!is_valid_field_value(value.span())) return E::InvalidUtf8;
        return Header::field(entry.name, std::move(value));
    }
    return make_pseudo(entry.kind, std::move(value), E::InvalidStatusCode);
}

}  // namespace

// Hands out space for Huffman output from a shared block. Each string taken shares ownership of
// the block it lies in, so replacing the block on a later reserve leaves earlier strings readable.
class Decoder::Scratch {
  public:
    // Room for `n` bytes; returns where to write them.
    uint8_t* reserve(size_t n) {
        // A fresh block is made when there is none or its free tail is too short. It is at least
        // kScratchBlock bytes, so a 5000-byte request gets a 5000-byte block. The old block's
        // unused tail is abandoned.
        if (!block_ || cap_ - used_ < n) {
            cap_ = std::max(kScratchBlock, n);
            block_ = std::shared_ptr<uint8_t[]>(new uint8_t[cap_]);
            used_ = 0;
        }
        return block_.get() + used_;
    }
    // Splits the `n` bytes just written off as a byte string of their own.
    Bytes take(size_t n) {
        // Must follow reserve with `n` no larger than what was reserved. Advancing used_ makes the
        // next reserve start after these bytes.
        Bytes b = Bytes::from_shared(block_, block_.get() + used_, n);
        used_ += n;
        return b;
    }

  private:
    std::shared_ptr<uint8_t[]> block_;
    size_t cap_ = 0;
    size_t used_ = 0;
};

// last_max_update_ starts at the initial size, so size updates up to that size are accepted before
// anything is queued.
Decoder::Decoder(size_t size)
    : last_max_update_(size), table_(size), scratch_(std::make_unique<Scratch>()) {}
Decoder::~Decoder() = default;
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;

void Decoder::queue_size_update(size_t size) {
    // Queuing 8192 and then 1024 leaves 8192; only the largest acknowledged size becomes the
    // limit.
    max_size_update_ = max_size_update_ ? std::max(*max_size_update_, size) : size;
}

namespace {

struct StringRef {
    Bytes bytes;
};

// Reads a string literal at p[pos]. Raw strings are slices of `src`; Huffman
// strings are decoded into the scratch buffer.
template <class Scratch>
std::optional<E> decode_string(const Bytes& src, size_t& pos, Scratch& scratch, Bytes& out) {
    const uint8_t* p = src.data();
    const size_t n = src.size();
    // Works on a local cursor `at` and writes `pos` back only on success, so a failure leaves
    // `pos` where the string began.
    if (pos >= n) return E::NeedMoreUnexpectedEndOfStream;
    bool huff = (p[pos] & 0x80) != 0;
    size_t len = 0;
    size_t at = pos;
    if (auto err = decode_int(p, n, at, 7, len)) return err;
    // Compares against the remaining count rather than computing at + len, which a huge len could
    // wrap.
    if (len > n - at) {
        if (events::enabled(events::Level::Trace)) {
            events::emit(events::Level::Trace, kTarget, "decode_string underflow",
                         {{"len", std::to_string(len)}, {"remaining", std::to_string(n - at)}});
        }
        return E::NeedMoreStringUnderflow;
    }
    if (!huff) {
        out = src.slice(at, len);
    } else {
        // The output bound is twice the coded length plus 8, the same bound the Huffman tests give
        // their buffers. A negative return from huffman_decode means a bad code.
        uint8_t* dst = scratch.reserve(2 * len + 8);
        ptrdiff_t written = huffman_decode(std::span(p + at, len), dst);
        if (written < 0) return E::InvalidHuffmanCode;
        out = scratch.take(static_cast<size_t>(written));
    }
    pos = at + len;
    return std::nullopt;
}

}  // namespace

std::optional<HpackDecodeError> Decoder::decode(Bytes& src, HeaderStep step, bool resume) {
    // Cleared on every call, so failed_on_empty_name describes only the most recent decode.
    empty_name_ = false;
    // Size updates are accepted only before the first header of a block, and never on a resume.
    bool can_resize = !resume;
    // A queued, acknowledged size becomes the ceiling for size updates at the start of a fresh
    // block.
    if (!resume && max_size_update_) {
        last_max_update_ = *max_size_update_;
        max_size_update_.reset();
    }
    events::emit(events::Level::Trace, kTarget, "decode");

    while (!src.empty()) {
        const uint8_t* p = src.data();
        const size_t n = src.size();
        Repr repr = repr_of(p[0]);
        if (events::enabled(events::Level::Trace)) {
            events::emit(events::Level::Trace, kTarget, "",
                         {{"rem", std::to_string(n)}, {"kind", std::string(repr_name(repr))}});
        }
        // `pos` counts from the current front of `src`, which moves forward after each complete
        // representation.
        size_t pos = 0;
        std::optional<Header> header;
        switch (repr) {
            case Repr::Indexed: {
                size_t index = 0;
                if (auto err = decode_int(p, n, pos, 7, index)) return err;
                auto entry = table_.get(index);
                if (auto* e = std::get_if<E>(&entry)) return *e;
                header = std::move(std::get<Header>(entry));
                // Any header ends the window for size updates in this block.
                can_resize = false;
                break;
            }
            case Repr::SizeUpdate: {
                if (!can_resize) return E::InvalidMaxDynamicSize;
                size_t size = 0;
                if (auto err = decode_int(p, n, pos, 5, size)) return err;
                // The new size may not exceed last_max_update_. With 4096 as the ceiling, 4096 is
                // accepted and 4097 fails.
                if (size > last_max_update_) return E::InvalidMaxDynamicSize;
                if (events::enabled(events::Level::Debug)) {
                    events::emit(
                        events::Level::Debug, kTarget, "Decoder changed max table size",
                        {{"from", std::to_string(table_.size())}, {"to", std::to_string(size)}});
                }
                table_.set_max_size(size);
                // A size update yields no header, so it is consumed without calling `step`.
                src.advance(pos);
                continue;
            }
            case Repr::LiteralWithIndexing:
            case Repr::LiteralWithoutIndexing:
            case Repr::LiteralNeverIndexed: {
                // Incremental-indexing literals carry a 6-bit name index; the other two literal
                // forms use 4 bits.
                unsigned prefix = repr == Repr::LiteralWithIndexing ? 6 : 4;
                size_t index = 0;
                if (auto err = decode_int(p, n, pos, prefix, index)) return err;
                std::variant<Header, E> built = E::InvalidRepresentation;
                // Index 0 means the name follows as a string literal. Otherwise the name comes
                // from the table entry at that index.
                if (index == 0) {
                    Bytes name, value;
                    if (auto err = decode_string(src, pos, *scratch_, name)) return err;
                    if (auto err = decode_string(src, pos, *scratch_, value)) return err;
                    // An empty name is consumed along with its value before returning NeedMore.
                    // empty_name_ records this so the caller can tell it apart from a NeedMore
                    // that left its bytes in place.
                    if (name.empty()) {
                        src.advance(pos);
                        empty_name_ = true;
                        return E::NeedMoreUnexpectedEndOfStream;
                    }
                    built = header_from_literal(std::move(name), std::move(value));
                } else {
                    auto entry = table_.get(index);
                    if (auto* e = std::get_if<E>(&entry)) return *e;
                    Bytes value;
                    if (auto err = decode_string(src, pos, *scratch_, value)) return err;
                    built = header_with_indexed_name(std::get<Header>(entry), std::move(value));
                }
                if (auto* e = std::get_if<E>(&built)) return *e;
                header = std::move(std::get<Header>(built));
                // Insertion happens only after validation, so a rejected header never enters the
                // table and both sides' tables stay in step.
                if (repr == Repr::LiteralWithIndexing) table_.insert(*header);
                can_resize = false;
                break;
            }
        }
        // Advancing before `step` means that when `step` asks to stop, `src` already begins at the
        // next representation.
        src.advance(pos);
        if (step(std::move(*header))) break;
    }
    return std::nullopt;
}

}  // namespace corvane::h2::hpack
