#include "codec/framed_write.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "trace/events.hpp"

namespace corvane::h2 {

namespace {

using events::Level;
constexpr std::string_view kTarget = "muxwell::codec::framed_write";

[[noreturn]] void fatal(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

void append_bytes(std::string& out, std::span<const uint8_t> bytes) {
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

FramedWrite::FramedWrite(bool vectored_writes_efficient)
    : inline_payload_limit_(vectored_writes_efficient ? 256 : 1024),
      accept_headroom_(inline_payload_limit_ + kHeadLen),
      now_([] { return std::chrono::steady_clock::now(); }) {
    buf_.reserve(kWriteBufferCapacity);
}

bool FramedWrite::has_capacity() const {
    return std::holds_alternative<std::monostate>(tail_) &&
           buf_.capacity() - buf_.size() >= accept_headroom_;
}

IoPoll FramedWrite::poll_writable(Transport& transport) {
    if (has_capacity()) return IoPoll::ready();
    IoPoll r = flush(transport);
    if (!r.is_ready()) return r;
    return has_capacity() ? IoPoll::ready() : IoPoll::pending();
}

void FramedWrite::set_peer_max_frame_size(uint32_t n) {
    if (n > kMaxMaxFrameSize) fatal("assertion failed: val <= frame::MAX_MAX_FRAME_SIZE as usize");
    max_frame_size_ = n;
}

std::optional<Data> FramedWrite::take_spent_data_frame() {
    std::optional<Data> out = std::move(spent_data_frame_);
    spent_data_frame_.reset();
    return out;
}

std::optional<UserError> FramedWrite::buffer(Frame frame) {
    assert(has_capacity() && "a frame was buffered without capacity");
    if (events::enabled(Level::Debug))
        events::emit(Level::Debug, kTarget, "send", {{"frame", debug_string(frame)}});

    return std::visit([this](auto& f) { return encode_frame(f); }, frame);
}

std::optional<UserError> FramedWrite::encode_frame(Data& data) {
    if (data.data.size() > max_frame_size_) return UserError::PayloadTooBig;
    encode_data(std::move(data));
    return std::nullopt;
}

std::optional<UserError> FramedWrite::encode_frame(Headers& headers) {
    encode_header_block(FrameKind::Headers, headers.stream_id, headers.flags, nullptr,
                        std::move(headers.header_block));
    return std::nullopt;
}

std::optional<UserError> FramedWrite::encode_frame(PushPromise& promise) {
    encode_header_block(FrameKind::PushPromise, promise.stream_id, promise.flags,
                        &promise.promised_id, std::move(promise.header_block));
    return std::nullopt;
}

std::optional<UserError> FramedWrite::encode_frame(Priority&) {
    fatal("PRIORITY frames are never written");
}

template <class Whole>
std::optional<UserError> FramedWrite::encode_whole(const Whole& frame,
                                                   std::string_view encoded_event) {
    encode(buf_, frame);
    if (events::enabled(Level::Trace)) {
        events::emit(Level::Trace, kTarget, encoded_event, {{"rem", std::to_string(unwritten())}});
    }
    return std::nullopt;
}

std::optional<UserError> FramedWrite::encode_frame(Settings& f) {
    return encode_whole(f, "encoded settings");
}
std::optional<UserError> FramedWrite::encode_frame(Ping& f) {
    return encode_whole(f, "encoded ping");
}
std::optional<UserError> FramedWrite::encode_frame(GoAway& f) {
    return encode_whole(f, "encoded go_away");
}
std::optional<UserError> FramedWrite::encode_frame(WindowUpdate& f) {
    return encode_whole(f, "encoded window_update");
}
std::optional<UserError> FramedWrite::encode_frame(Reset& f) {
    return encode_whole(f, "encoded reset");
}

void FramedWrite::encode_data(Data&& frame) {
    const size_t n = frame.data.size();
    encode_data_head(buf_, frame);
    if (n >= inline_payload_limit_) {
        if (buf_.size() < inline_payload_limit_) {
            // The first write of this frame carries at least the inline limit.
            size_t move = std::min(n, inline_payload_limit_ - unwritten());
            append_bytes(buf_, frame.data.span().first(move));
            frame.data.advance(move);
        }
        tail_ = ChainedData{std::move(frame)};
        return;
    }
    append_bytes(buf_, frame.data.span());
    frame.data.clear();
    spent_data_frame_ = std::move(frame);
}

size_t FramedWrite::fill_block(size_t head, const std::string& block, size_t pos) {
    size_t budget = size_t{max_frame_size_} + kHeadLen;
    size_t used = buf_.size() - head;
    size_t take = std::min(block.size() - pos, budget > used ? budget - used : 0);
    buf_.append(block, pos, take);
    patch_frame_length(buf_, head, static_cast<uint32_t>(buf_.size() - head - kHeadLen));
    return take;
}

void FramedWrite::encode_header_block(FrameKind kind, StreamId stream, uint8_t flag_bits,
                                      const StreamId* promised, HeaderBlock&& block) {
    std::string encoded = hpack_.encode(std::move(block));
    size_t head = buf_.size();
    encode_frame_head(buf_, 0, kind, flag_bits, stream);
    if (promised) append_u32(buf_, promised->value());
    size_t taken = fill_block(head, encoded, 0);
    if (taken < encoded.size()) {
        buf_[head + 4] = static_cast<char>(buf_[head + 4] & ~flags::END_HEADERS);
        tail_ = HeaderContinuation{stream, std::move(encoded), taken};
        return;
    }
    hpack_.give_back(std::move(encoded));
}

bool FramedWrite::frame_continuation(HeaderContinuation& cont) {
    size_t head = buf_.size();
    encode_frame_head(buf_, 0, FrameKind::Continuation, flags::END_HEADERS, cont.stream_id);
    cont.pos += fill_block(head, cont.block, cont.pos);
    if (cont.pos < cont.block.size()) {
        buf_[head + 4] = static_cast<char>(buf_[head + 4] & ~flags::END_HEADERS);
        return false;
    }
    return true;
}

bool FramedWrite::writer_empty() const {
    if (auto* chained = std::get_if<ChainedData>(&tail_))
        return unwritten() == 0 && chained->frame.data.empty();
    return unwritten() == 0;
}

void FramedWrite::set_open_boundary_end() {
    if (deadline_boundaries_.empty()) return;
    DeadlineBoundary& last = deadline_boundaries_.back();
    if (last.end_known) return;
    last.end_offset = bytes_written_ + unwritten();
    last.end_known = true;
}

bool FramedWrite::advance_tail() {
    buf_.clear();
    read_pos_ = 0;
    if (auto* chained = std::get_if<ChainedData>(&tail_)) {
        spent_data_frame_ = std::move(chained->frame);
        tail_ = std::monostate{};
        set_open_boundary_end();
        return false;
    }
    if (auto* cont = std::get_if<HeaderContinuation>(&tail_)) {
        if (frame_continuation(*cont)) {
            hpack_.give_back(std::move(cont->block));
            tail_ = std::monostate{};
            set_open_boundary_end();
        }
        return true;
    }
    set_open_boundary_end();
    return false;
}

std::array<ByteSlice, 2> FramedWrite::output() {
    if (writer_empty() && !advance_tail()) return {};
    ByteSlice head(reinterpret_cast<const uint8_t*>(buf_.data()) + read_pos_, unwritten());
    ByteSlice payload;
    if (auto* chained = std::get_if<ChainedData>(&tail_)) payload = chained->frame.data.span();
    return {head, payload};
}

void FramedWrite::consume(size_t n) {
    size_t from_buffer = std::min(n, unwritten());
    read_pos_ += from_buffer;
    if (size_t rest = n - from_buffer; rest > 0) {
        auto* chained = std::get_if<ChainedData>(&tail_);
        assert(chained && rest <= chained->frame.data.size());
        chained->frame.data.advance(rest);
    }
    bytes_written_ += n;
    if (!deadline_boundaries_.empty()) settle_boundaries();
}

void FramedWrite::settle_boundaries() {
    while (!deadline_boundaries_.empty()) {
        DeadlineBoundary& front = deadline_boundaries_.front();
        if (bytes_written_ > front.start_offset) front.deadline->raise(DeadlineStage::WriteStarted);
        if (!front.end_known || bytes_written_ < front.end_offset) return;
        front.deadline->raise(DeadlineStage::WriteFinished);
        if (front.deadline->waiter) front.deadline->waiter();
        deadline_boundaries_.pop_front();
    }
}

bool FramedWrite::deadline_expired() const {
    const auto now = now_();
    for (const DeadlineBoundary& b : deadline_boundaries_) {
        if (b.deadline->current() > DeadlineStage::WriteStarted || !b.deadline->expiry) continue;
        if (*b.deadline->expiry <= now) return true;
    }
    return false;
}

IoPoll FramedWrite::flush(Transport& transport) {
    events::emit(Level::Trace, kTarget, "FramedWrite::flush");
    for (;;) {
        while (!writer_empty()) {
            if (!deadline_boundaries_.empty() && deadline_expired()) {
                return IoPoll::failed(IoError{
                    IoErrorKind::TimedOut, "response send deadline expired during terminal write"});
            }
            auto* chained = std::get_if<ChainedData>(&tail_);
            if (events::enabled(Level::Trace)) {
                events::emit(Level::Trace, kTarget, "",
                             {{"queued_data_frame", chained ? "true" : "false"}});
            }
            ByteSlice head(reinterpret_cast<const uint8_t*>(buf_.data()) + read_pos_, unwritten());
            ByteSlice payload = chained ? chained->frame.data.span() : ByteSlice{};
            IoPoll w;
            if (transport.is_write_vectored()) {
                std::array<ByteSlice, 2> slices{};
                size_t count = 0;
                if (!head.empty()) slices[count++] = head;
                if (!payload.empty()) slices[count++] = payload;
                w = transport.write_vectored(std::span(slices.data(), count));
            } else {
                w = transport.write(head.empty() ? payload : head);
            }
            if (!w.is_ready()) return w;
            consume(w.n);
            if (w.n == 0) {
                events::emit(Level::Trace, kTarget,
                             "write returned zero, but non-zero bytes remaining");
                return IoPoll::failed(IoError{IoErrorKind::WriteZero, {}});
            }
        }
        if (!advance_tail()) break;
    }
    events::emit(Level::Trace, kTarget, "flushing buffer");
    return transport.flush();
}

IoPoll FramedWrite::shutdown(Transport& transport) {
    if (!shutdown_flushed_) {
        IoPoll r = flush(transport);
        if (!r.is_ready()) return r;
        shutdown_flushed_ = true;
    }
    return transport.shutdown();
}

}  // namespace corvane::h2
