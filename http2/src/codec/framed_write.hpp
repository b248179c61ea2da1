#pragma once
// The send half of the codec: frames in, bytes out.
//
// Frames are encoded into a 16 KiB write buffer; a DATA payload of at least
// `inline_payload_limit` bytes is not copied but kept aside and written from
// its own storage after its head; a header block larger than the peer's
// frame size leaves its rest to CONTINUATION frames framed while flushing.
// While such a tail is pending the writer takes no new frame.
//
//   FramedWrite writer(transport.is_write_vectored());
//   if (writer.poll_writable(transport).is_ready()) writer.buffer(std::move(frame));
//   writer.flush(transport);  // Ready, Pending (call again) or Failed
//
// Without a poll-shaped transport the caller can drive the output itself:
// `output()` gives the next bytes to write (at most two slices), `consume(n)`
// takes what the transport accepted.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "codec/deadline.hpp"
#include "codec/proto_error.hpp"
#include "codec/transport.hpp"
#include "frame/frame.hpp"
#include "hpack/encoder.hpp"

namespace corvane::h2 {

class FramedWrite {
  public:
    static constexpr size_t kWriteBufferCapacity = 16384;

    // `vectored_writes_efficient`: the transport's answer, asked once.
    explicit FramedWrite(bool vectored_writes_efficient);

    // No tail pending and room for at least `accept_headroom` more bytes.
    bool has_capacity() const;
    // Ready when a frame may be buffered; flushes first when there is no room.
    IoPoll poll_writable(Transport& transport);

    // Encodes one frame. Fails only for a DATA payload above max_frame_size
    // (the frame is dropped, nothing written). Precondition: has_capacity().
    std::optional<UserError> buffer(Frame frame);

    // Writes everything held, CONTINUATION frames included, then flushes
    // the transport. Pending keeps every position for the next call.
    IoPoll flush(Transport& transport);
    // Flushes, then shuts the transport's write side down. A flush that
    // completed is not repeated when the shutdown itself was pending.
    IoPoll shutdown(Transport& transport);

    // The next bytes to write: the buffer's unwritten bytes and the chained
    // DATA payload (either may be empty; both empty means nothing is left).
    std::array<ByteSlice, 2> output();
    // Takes `n` bytes the transport accepted from the front of output().
    void consume(size_t n);

    uint32_t max_frame_size() const { return max_frame_size_; }
    void set_peer_max_frame_size(uint32_t n);
    void apply_peer_table_size(size_t n) { hpack_.apply_peer_table_size(n); }
    // The last DATA frame whose payload has gone out whole.
    std::optional<Data> take_spent_data_frame();

    size_t inline_payload_limit() const { return inline_payload_limit_; }
    size_t accept_headroom() const { return accept_headroom_; }
    uint64_t bytes_written() const { return bytes_written_; }
    // Bytes in the write buffer not yet written.
    size_t unwritten() const { return buf_.size() - read_pos_; }
    // A header block still has CONTINUATION frames to go.
    bool has_pending_continuation() const {
        return std::holds_alternative<HeaderContinuation>(tail_);
    }
    std::deque<DeadlineBoundary>& deadline_boundaries() { return deadline_boundaries_; }
    // The monotonic clock the deadline checks read (replaceable in tests).
    void set_clock(std::function<std::chrono::steady_clock::time_point()> now) {
        now_ = std::move(now);
    }

  private:
    struct ChainedData {
        Data frame;
    };
    struct HeaderContinuation {
        StreamId stream_id;
        std::string block;
        size_t pos = 0;  // first byte of the block not yet framed
    };

    // One overload per frame record, chosen by std::visit in buffer().
    std::optional<UserError> encode_frame(Data& data);
    std::optional<UserError> encode_frame(Headers& headers);
    std::optional<UserError> encode_frame(PushPromise& promise);
    std::optional<UserError> encode_frame(Priority& priority);
    std::optional<UserError> encode_frame(Settings& settings);
    std::optional<UserError> encode_frame(Ping& ping);
    std::optional<UserError> encode_frame(GoAway& go_away);
    std::optional<UserError> encode_frame(WindowUpdate& update);
    std::optional<UserError> encode_frame(Reset& reset);
    // A frame written whole by its own encoder, then its trace event.
    template <class Whole>
    std::optional<UserError> encode_whole(const Whole& frame, std::string_view encoded_event);

    void encode_data(Data&& frame);
    void encode_header_block(FrameKind kind, StreamId stream, uint8_t flag_bits,
                             const StreamId* promised, HeaderBlock&& block);
    // Frames as much of `cont` as one frame takes; true when the block is done.
    bool frame_continuation(HeaderContinuation& cont);
    // Copies what fits of block[pos..] behind the head at `head`; returns the bytes copied.
    size_t fill_block(size_t head, const std::string& block, size_t pos);

    bool writer_empty() const;
    // The writer is empty: reset the buffer and move the tail on (spent DATA,
    // or the next CONTINUATION). True when there is something to write again.
    bool advance_tail();
    void set_open_boundary_end();
    bool deadline_expired() const;
    void settle_boundaries();

    hpack::Encoder hpack_;
    std::optional<Data> spent_data_frame_;
    std::variant<std::monostate, ChainedData, HeaderContinuation> tail_;
    std::string buf_;
    size_t read_pos_ = 0;
    size_t inline_payload_limit_;
    size_t accept_headroom_;
    uint32_t max_frame_size_ = kDefaultMaxFrameSize;
    std::deque<DeadlineBoundary> deadline_boundaries_;
    uint64_t bytes_written_ = 0;
    bool shutdown_flushed_ = false;
    std::function<std::chrono::steady_clock::time_point()> now_;
};

}  // namespace corvane::h2
