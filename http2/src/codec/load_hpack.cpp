/*
 * Decodes an HPACK fragment into a HeaderBlock through a Loader callback that the decoder calls
 * once per header. The Loader keeps a saturating running size of the header list, seeded from what
 * the block already holds, so the limits span CONTINUATION fragments. Message errors
 * (connection-specific fields, a TE other than trailers, misplaced or repeated pseudo-headers)
 * only set a flag, and decoding goes on. Past the list limit, fields are dropped and the block is
 * marked over-size; past four times that limit, decoding stops. load_hpack then maps the outcome
 * to a single FrameError.
 */
#include "codec/load_hpack.hpp"

#include <limits>

#include "trace/events.hpp"

namespace corvane::h2 {

namespace {

// The target under which every trace event of this file is emitted.
constexpr std::string_view kTarget = "muxwell::frame::headers";

void trace(std::string_view message) { events::emit(events::Level::Trace, kTarget, message); }

bool is_connection_specific(std::string_view name) {
    return name == "connection" || name == "transfer-encoding" || name == "upgrade" ||
           name == "keep-alive" || name == "proxy-connection";
}

// reg turns true at the first regular field that passes the message checks; any pseudo-header
// after it is malformed.
struct Loader {
    HeaderBlock& block;
    size_t max_header_list_size;
    size_t abuse_limit;
    bool reg;
    size_t headers_size;
    bool malformed = false;
    bool way_too_large = false;

    // True to stop decoding.
    bool operator()(hpack::Header&& h) {
        if (h.kind == hpack::Header::Kind::Field) return field(std::move(h));
        return pseudo(std::move(h));
    }

    bool field(hpack::Header&& h) {
        std::string_view name = h.name.view();
        if (is_connection_specific(name)) {
            trace("load_hpack; connection level header");
            malformed = true;
            return false;
        }
        if (name == "te" && h.value.view() != "trailers") {
            if (events::enabled(events::Level::Trace)) {
                trace("load_hpack; TE header not set to trailers; val=" +
                      debug_string(ByteString{h.value.span()}));
            }
            malformed = true;
            return false;
        }
        // Set before the size checks, so a field dropped for size still closes the pseudo-header
        // section.
        reg = true;
        size_t size = h.size();
        headers_size = add(headers_size, size);
        if (headers_size > abuse_limit) {
            trace("load_hpack; header list size over abuse max");
            way_too_large = true;
            return true;
        }
        // The limit is reached with >=: at a limit of 100, a total of 90 plus a 10-byte field
        // makes 100, and the field is dropped. Once the block is over-size, every later field is
        // dropped while its size still counts.
        if (headers_size >= max_header_list_size || block.is_over_size) {
            mark_over_size();
            return false;
        }
        // A false append marks the block over-size; field_size grows only for fields that are
        // kept.
        if (block.fields.append(std::move(h.name), HeaderValue{std::move(h.value), false})) {
            block.field_size += size;
        } else {
            block.is_over_size = true;
        }
        return false;
    }

    bool pseudo(hpack::Header&& h) {
        // Not counted toward the size, like the other malformed cases.
        if (reg) {
            trace("load_hpack; header malformed -- pseudo not at head of block");
            malformed = true;
            return false;
        }
        Pseudo& p = block.pseudo;
        bool filled = false;
        switch (h.kind) {
            case hpack::Header::Kind::Authority:
                filled = p.authority.has_value();
                break;
            case hpack::Header::Kind::Method:
                filled = p.method.has_value();
                break;
            case hpack::Header::Kind::Scheme:
                filled = p.scheme.has_value();
                break;
            case hpack::Header::Kind::Path:
                filled = p.path.has_value();
                break;
            case hpack::Header::Kind::Protocol:
                filled = p.protocol.has_value();
                break;
            case hpack::Header::Kind::Status:
                filled = p.status.has_value();
                break;
            case hpack::Header::Kind::Field:
                break;
        }
        if (filled) {
            trace("load_hpack; header malformed -- repeated pseudo");
            malformed = true;
            return false;
        }
        headers_size = add(headers_size, h.size());
        if (headers_size > abuse_limit) {
            trace("load_hpack; header list size over abuse max");
            way_too_large = true;
            return true;
        }
        // When the block is already over-size but the total is still below the limit, the
        // pseudo-header is dropped without a new trace.
        if (headers_size < max_header_list_size && !block.is_over_size) {
            store(std::move(h));
        } else if (headers_size >= max_header_list_size) {
            mark_over_size();
        }
        return false;
    }

    void store(hpack::Header&& h) {
        Pseudo& p = block.pseudo;
        switch (h.kind) {
            case hpack::Header::Kind::Authority:
                p.authority = std::move(h.value);
                break;
            case hpack::Header::Kind::Method:
                p.method = Method::from_bytes(h.value);
                break;
            case hpack::Header::Kind::Scheme:
                p.scheme = std::move(h.value);
                break;
            case hpack::Header::Kind::Path:
                p.path = std::move(h.value);
                break;
            case hpack::Header::Kind::Protocol:
                p.protocol = std::move(h.value);
                break;
            case hpack::Header::Kind::Status:
                p.status = h.status;
                break;
            case hpack::Header::Kind::Field:
                break;
        }
    }

    // Traces only the first time the block goes over-size.
    void mark_over_size() {
        if (block.is_over_size) return;
        trace("load_hpack; header list size over max");
        block.is_over_size = true;
    }

    static size_t add(size_t a, size_t b) {
        size_t sum = a + b;
        // An unsigned wrap shows as a sum below a, and the result then saturates: max - 1 plus 5
        // gives max.
        return sum < a ? std::numeric_limits<size_t>::max() : sum;
    }
};

}  // namespace

size_t pseudo_size(const Pseudo& p) {
    size_t size = 0;
    // Each present pseudo-header counts its value length plus a fixed amount: :method GET and
    // :path / give 3 + 39 + 1 + 37 = 80.
    if (p.method) size += p.method->as_str().size() + 39;
    if (p.scheme) size += p.scheme->size() + 39;
    if (p.status) size += 42;
    if (p.authority) size += p.authority->size() + 42;
    if (p.path) size += p.path->size() + 37;
    return size;
}

std::optional<FrameError> load_hpack(HeaderBlock& block, Bytes& src, size_t max_header_list_size,
                                     hpack::Decoder& decoder, bool& malformed, bool last_fragment) {
    // Four times the list limit, saturating at the maximum when the product would overflow.
    size_t abuse_limit = max_header_list_size > std::numeric_limits<size_t>::max() / 4
                             ? std::numeric_limits<size_t>::max()
                             : max_header_list_size * 4;
    // Seeds the state from earlier fragments: reg is true if fields were already stored, and the
    // size starts from the stored pseudo-headers plus field_size.
    Loader loader{block, max_header_list_size, abuse_limit, !block.fields.empty(),
                  pseudo_size(block.pseudo) + block.field_size};

    auto err = decoder.decode(src, loader);
    // Each retry resumes after the empty-name field and marks the message malformed; in the last
    // fragment the error stands.
    while (err && decoder.failed_on_empty_name() && !last_fragment) {
        // An empty name inside a block that goes on: the field is malformed,
        // and the rest of the fragment is still decoded.
        loader.malformed = true;
        err = decoder.decode(src, loader, /*resume=*/true);
    }
    // Copied out before any return, so the caller keeps the mark even when an error follows.
    if (loader.malformed) malformed = true;

    if (err) {
        if (events::enabled(events::Level::Trace))
            trace("hpack decoding error; err=" + debug_string(*err));
        return FrameError::from_hpack(*err);
    }
    if (loader.way_too_large) {
        trace("header list way too large; aborting connection");
        return FrameError::Kind::HeaderListWayTooLarge;
    }
    if (loader.malformed) {
        trace("malformed message");
        return FrameError::Kind::MalformedMessage;
    }
    return std::nullopt;
}

}  // namespace corvane::h2
