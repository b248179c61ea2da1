#include "codec/framed_read.hpp"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "codec/load_hpack.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {

namespace {

using events::Level;
constexpr std::string_view kTarget = "muxwell::codec::framed_read";

void debug(std::string_view message) { events::emit(Level::Debug, kTarget, message); }

// "<prefix><diagnostic form of value><suffix>", formatted only when DEBUG is on.
template <class T>
void debug_with(std::string_view prefix, const T& value, std::string_view suffix) {
    events::emit_with(Level::Debug, kTarget, [&] {
        std::string m(prefix);
        m += debug_string(value);
        m += suffix;
        return m;
    });
}

ProtoError conn_error(Reason reason, std::string_view debug_data = {}) {
    return ProtoError::go_away(Bytes::from_static(debug_data), reason, Initiator::Library);
}
ProtoError protocol_error() { return conn_error(Reason::PROTOCOL_ERROR); }
ProtoError stream_error(StreamId id) {
    return ProtoError::reset(id, Reason::PROTOCOL_ERROR, Initiator::Library);
}

// A loader's FrameError: its DEBUG event and a connection error PROTOCOL_ERROR.
DecodeResult load_failed(std::string_view what, const FrameError& err,
                         std::string_view suffix = ";") {
    events::emit_with(Level::Debug, kTarget, [&] {
        std::string m = "connection error PROTOCOL_ERROR -- failed to load ";
        m += what;
        m += " frame; err=";
        m += debug_string(err);
        m += suffix;
        return m;
    });
    return protocol_error();
}

// A loaded frame, or its loader's error as a connection error.
template <class T>
DecodeResult loaded(std::string_view what, Loaded<T>&& result, std::string_view suffix = ";") {
    if (auto* err = std::get_if<FrameError>(&result)) return load_failed(what, *err, suffix);
    return Frame(std::move(std::get<T>(result)));
}

// The texts of the header-block outcomes, which differ for CONTINUATION.
struct BlockTexts {
    std::string_view malformed;  // stream error, followed by the stream's form and ";"
    std::string_view way_too_large;
};
constexpr BlockTexts kFirstFrameTexts{
    "stream error PROTOCOL_ERROR -- malformed header block; stream=",
    "connection error PROTOCOL_ERROR -- decoded header list size over abuse limit;"};
constexpr BlockTexts kContinuationTexts{
    "stream error PROTOCOL_ERROR -- malformed CONTINUATION frame; stream=",
    "connection error PROTOCOL_ERROR -- decoded CONTINUATION header list size over abuse limit;"};

HeaderBlock& block_of(std::variant<Headers, PushPromise>& frame) {
    return std::visit([](auto& f) -> HeaderBlock& { return f.header_block; }, frame);
}
StreamId stream_of(const std::variant<Headers, PushPromise>& frame) {
    return std::visit([](const auto& f) { return f.stream_id; }, frame);
}
uint8_t flags_of(const std::variant<Headers, PushPromise>& frame) {
    return std::visit([](const auto& f) { return f.flags; }, frame);
}
Frame to_frame(std::variant<Headers, PushPromise>&& frame) {
    return std::visit([](auto&& f) { return Frame(std::move(f)); }, std::move(frame));
}

// Loads `block.buffer` into the pending frame's header block and decides:
// deliver, wait for CONTINUATION, or an error. `end_headers` is the flag of
// the frame being handled.
DecodeResult load_block(hpack::Decoder& decoder, size_t max_header_list_size,
                        PendingHeaderBlock&& block, bool end_headers,
                        std::optional<PendingHeaderBlock>& pending, const BlockTexts& texts) {
    StreamId id = stream_of(block.frame);
    bool malformed = false;
    auto err = load_hpack(block_of(block.frame), block.buffer, max_header_list_size, decoder,
                          malformed, end_headers);
    if (malformed && block.reset_when_done == PendingHeaderBlock::ResetWhenDone::No) {
        block.reset_when_done = PendingHeaderBlock::ResetWhenDone::Malformed;
    }
    if (err) {
        switch (err->kind) {
            case FrameError::Kind::Hpack:
                if (is_need_more(err->hpack) && !end_headers) break;  // wait for the rest
                debug_with("connection error PROTOCOL_ERROR -- failed HPACK decoding; err=", *err,
                           ";");
                return protocol_error();
            case FrameError::Kind::HeaderListWayTooLarge:
                debug(texts.way_too_large);
                return conn_error(Reason::ENHANCE_YOUR_CALM, "header_list_way_too_large");
            default:  // MalformedMessage: reset once the block is complete
                break;
        }
    }
    if (!end_headers) {
        events::emit(Level::Trace, kTarget, "loaded partial header block");
        pending = std::move(block);
        return std::monostate{};
    }
    switch (block.reset_when_done) {
        case PendingHeaderBlock::ResetWhenDone::No:
            break;
        case PendingHeaderBlock::ResetWhenDone::Malformed:
            debug_with(texts.malformed, id, ";");
            return stream_error(id);
        case PendingHeaderBlock::ResetWhenDone::SelfDependency:
            debug("stream error PROTOCOL_ERROR -- invalid HEADERS dependency ID;");
            return stream_error(id);
    }
    if (!(flags_of(block.frame) & flags::END_HEADERS)) {
        std::visit([](auto& f) { f.set_end_headers(); }, block.frame);
    }
    return to_frame(std::move(block.frame));
}

// A HEADERS or PUSH_PROMISE frame that cannot be loaded: a connection error.
DecodeResult block_frame_failed(FrameError e) {
    debug_with("connection error PROTOCOL_ERROR -- failed to load frame; err=", e, ";");
    return protocol_error();
}

// The checks that open a HEADERS or PUSH_PROMISE frame: a stream, and for a
// padded frame its pad length, taken off the front of `payload` into `pad`.
std::optional<FrameError> check_block_frame_start(const FrameHead& head, Bytes& payload,
                                                  size_t& pad) {
    if (head.stream_id.is_zero()) return FrameError::Kind::InvalidStreamId;
    if (!(head.flags & flags::PADDED)) return std::nullopt;
    if (payload.empty()) return FrameError::Kind::MalformedMessage;
    pad = payload[0];
    payload.advance(1);
    return std::nullopt;
}

// Cuts `pad` bytes of padding off the end; false when they do not fit.
bool cut_padding(Bytes& payload, size_t pad) {
    if (pad > payload.size()) return false;
    payload.truncate(payload.size() - pad);
    return true;
}

DecodeResult load_headers(hpack::Decoder& decoder, size_t max_header_list_size,
                          const FrameHead& head, Bytes payload,
                          std::optional<PendingHeaderBlock>& pending) {
    events::emit_with(Level::Trace, "muxwell::frame::headers", [&] {
        return "loading headers; flags=" + debug_string(HeadersFlags{head.flags});
    });
    auto fail = block_frame_failed;
    size_t pad = 0;
    if (auto err = check_block_frame_start(head, payload, pad)) return fail(*err);
    Headers frame;
    frame.stream_id = head.stream_id;
    frame.flags = head.flags;
    auto reset = PendingHeaderBlock::ResetWhenDone::No;
    if (head.flags & flags::PRIORITY) {
        if (payload.size() < 5) return fail(FrameError::Kind::MalformedMessage);
        frame.stream_dep = StreamDependency::parse(payload.data());
        // A stream depending on itself is reset, but its block is still
        // decoded so the HPACK table stays in step with the peer's.
        if (frame.stream_dep->dependency_id == head.stream_id)
            reset = PendingHeaderBlock::ResetWhenDone::SelfDependency;
        payload.advance(5);
    }
    if (!cut_padding(payload, pad)) return fail(FrameError::Kind::TooMuchPadding);
    bool end_headers = (head.flags & flags::END_HEADERS) != 0;
    return load_block(decoder, max_header_list_size,
                      PendingHeaderBlock{std::move(frame), std::move(payload), 0, reset, {}},
                      end_headers, pending, kFirstFrameTexts);
}

DecodeResult load_push_promise(hpack::Decoder& decoder, size_t max_header_list_size,
                               const FrameHead& head, Bytes payload,
                               std::optional<PendingHeaderBlock>& pending) {
    auto fail = block_frame_failed;
    size_t pad = 0;
    if (auto err = check_block_frame_start(head, payload, pad)) return fail(*err);
    if (payload.size() < 5) return fail(FrameError::Kind::MalformedMessage);
    PushPromise frame;
    frame.stream_id = head.stream_id;
    frame.promised_id = StreamId::from_wire(payload.data());
    frame.flags = head.flags;
    payload.advance(4);
    if (!cut_padding(payload, pad)) return fail(FrameError::Kind::TooMuchPadding);
    bool end_headers = (head.flags & flags::END_HEADERS) != 0;
    return load_block(decoder, max_header_list_size,
                      PendingHeaderBlock{std::move(frame), std::move(payload), 0, {}, {}},
                      end_headers, pending, kFirstFrameTexts);
}

// PRIORITY keeps two texts of its own: stream 0, and a stream depending on
// itself, which costs only that stream.
DecodeResult load_priority_frame(const FrameHead& head, const Bytes& payload) {
    Loaded<Priority> result = load_priority(head, payload);
    if (auto* err = std::get_if<FrameError>(&result)) {
        switch (err->kind) {
            case FrameError::Kind::InvalidStreamId:
                debug("connection error PROTOCOL_ERROR -- invalid stream ID 0;");
                return protocol_error();
            case FrameError::Kind::InvalidDependencyId:
                debug_with("stream error PROTOCOL_ERROR -- PRIORITY invalid dependency ID; stream=",
                           head.stream_id, ";");
                return stream_error(head.stream_id);
            default:
                return load_failed("PRIORITY", *err, ";;");
        }
    }
    return Frame(std::move(std::get<Priority>(result)));
}

DecodeResult load_continuation(hpack::Decoder& decoder, size_t max_header_list_size,
                               size_t max_continuation_frames, const FrameHead& head, Bytes payload,
                               size_t frame_len, std::optional<PendingHeaderBlock>& pending) {
    if (!pending) {
        debug("connection error PROTOCOL_ERROR -- received unexpected CONTINUATION frame;");
        return protocol_error();
    }
    PendingHeaderBlock block = std::move(*pending);
    pending.reset();
    if (stream_of(block.frame) != head.stream_id) {
        debug(
            "connection error PROTOCOL_ERROR -- CONTINUATION frame stream ID does not match "
            "previous frame stream ID;");
        return protocol_error();
    }
    bool end_headers = (head.flags & flags::END_HEADERS) != 0;
    if (end_headers) {
        block.continuation_count = 0;
    } else if (++block.continuation_count > max_continuation_frames) {
        events::emit_with(Level::Debug, kTarget, [&] {
            return "too_many_continuations, max = " + std::to_string(max_continuation_frames);
        });
        return conn_error(Reason::ENHANCE_YOUR_CALM, "too_many_continuations");
    }
    if (block.buffer.empty()) {
        block.buffer = std::move(payload);
    } else {
        if (block_of(block.frame).is_over_size &&
            block.buffer.size() + frame_len > max_header_list_size) {
            debug(
                "connection error PROTOCOL_ERROR -- CONTINUATION frame header block size over "
                "ignorable limit;");
            return conn_error(Reason::COMPRESSION_ERROR);
        }
        block.append(payload);
    }
    return load_block(decoder, max_header_list_size, std::move(block), end_headers, pending,
                      kContinuationTexts);
}

}  // namespace

void PendingHeaderBlock::append(const Bytes& payload) {
    if (buffer.empty()) {
        buffer = payload;
        return;
    }
    const uint8_t* end = buffer.data() + buffer.size();
    if (storage && end == storage->data() + storage->size() &&
        storage->capacity() - storage->size() >= payload.size()) {
        // Room behind the bytes: earlier slices of the storage stay where they are.
        storage->insert(storage->end(), payload.data(), payload.data() + payload.size());
        buffer = Bytes::from_shared(storage, buffer.data(), buffer.size() + payload.size());
        return;
    }
    auto grown = std::make_shared<std::vector<uint8_t>>();
    grown->reserve(std::max<size_t>(4096, 2 * (buffer.size() + payload.size())));
    grown->insert(grown->end(), buffer.data(), end);
    grown->insert(grown->end(), payload.data(), payload.data() + payload.size());
    storage = std::move(grown);
    buffer = Bytes::from_shared(storage, storage->data(), storage->size());
}

size_t continuation_limit(size_t max_header_list_size, uint32_t max_frame_size) {
    size_t m = std::max<size_t>(1, max_header_list_size / std::max<uint32_t>(1, max_frame_size));
    size_t quarter = m / 4;
    size_t sum = m > std::numeric_limits<size_t>::max() - quarter
                     ? std::numeric_limits<size_t>::max()
                     : m + quarter;
    return std::max<size_t>(5, sum);
}

DecodeResult decode_frame(hpack::Decoder& decoder, size_t max_header_list_size,
                          size_t max_continuation_frames,
                          std::optional<PendingHeaderBlock>& pending, Bytes frame) {
    assert(frame.size() >= kHeadLen);
    const size_t len = frame.size();
    events::emit_with(Level::Trace, kTarget,
                      [&] { return "decoding frame from " + std::to_string(len) + "B"; });

    FrameHead head = FrameHead::parse(frame.data());
    Bytes payload = frame.slice(kHeadLen, len - kHeadLen);
    frame.clear();

    if (pending && head.kind != FrameKind::Continuation) {
        debug_with("connection error PROTOCOL_ERROR -- expected CONTINUATION, got ", head.kind,
                   ";");
        return protocol_error();
    }
    if (events::enabled(Level::Trace)) {
        events::emit(Level::Trace, kTarget, "",
                     {{"frame.kind", std::string(frame_kind_name(head.kind))}});
    }

    switch (head.kind) {
        case FrameKind::Data:
            return loaded("DATA", load_data(head, std::move(payload)));
        case FrameKind::Headers:
            return load_headers(decoder, max_header_list_size, head, std::move(payload), pending);
        case FrameKind::Priority:
            return load_priority_frame(head, payload);
        case FrameKind::Reset:
            return loaded("RESET", load_reset(head, payload));
        case FrameKind::Settings:
            return loaded("SETTINGS", load_settings(head, payload));
        case FrameKind::PushPromise:
            return load_push_promise(decoder, max_header_list_size, head, std::move(payload),
                                     pending);
        case FrameKind::Ping:
            return loaded("PING", load_ping(head, payload));
        case FrameKind::GoAway:
            return loaded("GO_AWAY", load_go_away(payload));
        case FrameKind::WindowUpdate:
            return loaded("WINDOW_UPDATE", load_window_update(head, payload));
        case FrameKind::Continuation:
            return load_continuation(decoder, max_header_list_size, max_continuation_frames, head,
                                     std::move(payload), len, pending);
        case FrameKind::Unknown:
            return std::monostate{};
    }
    return std::monostate{};
}

FramedRead::FramedRead() : decoder_(4096) { buf_.resize(kInitialBuffer); }

void FramedRead::feed(std::span<const uint8_t> bytes) {
    auto room = prepare(bytes.size());
    std::memcpy(room.data(), bytes.data(), bytes.size());
    commit(bytes.size());
}

std::span<uint8_t> FramedRead::prepare(size_t n) {
    if (start_ == end_) start_ = end_ = 0;
    if (buf_.size() - end_ < n) {
        if (start_ > 0) {  // move the unread bytes to the front first
            std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        if (buf_.size() - end_ < n) buf_.resize(std::max(buf_.size() * 2, end_ + n));
    }
    return {buf_.data() + end_, n};
}

void FramedRead::commit(size_t n) {
    assert(end_ + n <= buf_.size());
    end_ += n;
}

void FramedRead::set_max_header_list_size(size_t size) {
    max_header_list_size_ = size;
    max_continuation_frames_ = continuation_limit(max_header_list_size_, max_frame_size_);
}

void FramedRead::set_max_frame_size(uint32_t size) {
    if (size < kDefaultMaxFrameSize || size > kMaxMaxFrameSize) {
        std::fputs(
            "assertion failed: DEFAULT_MAX_FRAME_SIZE as usize <= val && val <= MAX_MAX_FRAME_SIZE "
            "as usize\n",
            stderr);
        std::abort();
    }
    max_frame_size_ = size;
    max_continuation_frames_ = continuation_limit(max_header_list_size_, max_frame_size_);
}

ReadResult FramedRead::next() {
    for (;;) {
        events::emit(Level::Trace, kTarget, "poll");
        size_t avail = end_ - start_;
        if (avail < kHeadLen) {
            if (eof_) return ReadEnd{};
            return ReadPending{};
        }
        const uint8_t* p = buf_.data() + start_;
        uint32_t length = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (length > max_frame_size_) return conn_error(Reason::FRAME_SIZE_ERROR);
        size_t total = kHeadLen + length;
        if (avail < total) {
            if (eof_) return ReadEnd{};
            return ReadPending{};
        }
        if (events::enabled(Level::Trace)) {
            events::emit(Level::Trace, kTarget, "", {{"read.bytes", std::to_string(total)}});
        }
        Bytes frame = Bytes::copy_from(std::span(p, total));
        start_ += total;
        DecodeResult r = decode_frame(decoder_, max_header_list_size_, max_continuation_frames_,
                                      pending_, std::move(frame));
        if (auto* f = std::get_if<Frame>(&r)) {
            if (events::enabled(Level::Debug))
                events::emit(Level::Debug, kTarget, "received", {{"frame", debug_string(*f)}});
            return std::move(*f);
        }
        if (auto* e = std::get_if<ProtoError>(&r)) return std::move(*e);
    }
}

}  // namespace corvane::h2
