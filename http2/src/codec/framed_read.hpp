#pragma once
// The receive half of the codec: cuts the transport's bytes into frames and
// decodes each into what the connection acts on. Sans-I/O: the caller feeds
// the bytes it read and asks for the next frame.
//
//   FramedRead reader;
//   auto room = reader.prepare(8192);   // read into room, then
//   reader.commit(n);                   // (or reader.feed(bytes))
//   for (;;) {
//       auto r = reader.next();
//       if (auto* f = std::get_if<Frame>(&r)) dispatch(*f);
//       else break;  // ReadPending: read more; ReadEnd: input over; ProtoError: act on it
//   }
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "bytes/bytes.hpp"
#include "codec/proto_error.hpp"
#include "frame/frame.hpp"
#include "hpack/decoder.hpp"

namespace corvane::h2 {

// A header block still waiting for CONTINUATION frames.
struct PendingHeaderBlock {
    // Why the stream is reset once the block is complete (the block is still
    // decoded to its end so the HPACK table stays in step).
    enum class ResetWhenDone : uint8_t { No, Malformed, SelfDependency };

    std::variant<Headers, PushPromise> frame;
    Bytes buffer;  // bytes the HPACK decoder has not consumed yet
    size_t continuation_count = 0;
    ResetWhenDone reset_when_done = ResetWhenDone::No;
    // Where appended CONTINUATION payloads are gathered; it grows by doubling
    // so a long block costs linear copying.
    std::shared_ptr<std::vector<uint8_t>> storage;

    // Appends a CONTINUATION payload behind the unconsumed bytes.
    void append(const Bytes& payload);
};

// One call's result: nothing (a CONTINUATION in progress, or an ignored
// frame), a frame, or an error to act on.
using DecodeResult = std::variant<std::monostate, Frame, ProtoError>;

// Decodes one whole frame (its 9-byte head and payload). Updates `pending`
// and the decoder's table, nothing else. Errors are Reset PROTOCOL_ERROR or
// GoAway, both with the initiator Library.
DecodeResult decode_frame(hpack::Decoder& decoder, size_t max_header_list_size,
                          size_t max_continuation_frames,
                          std::optional<PendingHeaderBlock>& pending, Bytes frame);

// max(5, m + m/4) with m = max(1, header-list limit / frame size), saturating.
size_t continuation_limit(size_t max_header_list_size, uint32_t max_frame_size);

struct ReadPending {};  // no whole frame buffered: read more
struct ReadEnd {};      // the input ended
using ReadResult = std::variant<Frame, ReadPending, ReadEnd, ProtoError>;

class FramedRead {
  public:
    static constexpr size_t kInitialBuffer = 8192;
    static constexpr size_t kDefaultMaxHeaderListSize = 16777216;
    static constexpr size_t kDefaultMaxContinuationFrames = 1280;

    FramedRead();

    // Bytes read from the transport.
    void feed(std::span<const uint8_t> bytes);
    // Room for `n` bytes to read into directly, then `commit` what was read.
    std::span<uint8_t> prepare(size_t n);
    void commit(size_t n);
    // The transport's input ended.
    void set_eof() { eof_ = true; }
    // Bytes of an incomplete frame are buffered.
    bool has_partial_frame() const { return end_ > start_; }

    // The next decoded frame, ReadPending, ReadEnd once the input ended with
    // no whole frame left, or an error. A frame whose length passes the
    // maximum frame size is a GOAWAY FRAME_SIZE_ERROR before its payload is
    // awaited.
    ReadResult next();

    hpack::Decoder& decoder() { return decoder_; }
    size_t max_header_list_size() const { return max_header_list_size_; }
    size_t max_continuation_frames() const { return max_continuation_frames_; }
    uint32_t max_frame_size() const { return max_frame_size_; }
    // These recompute the CONTINUATION limit.
    void set_max_header_list_size(size_t size);
    void set_max_frame_size(uint32_t size);  // 16384 to 16777215
    bool has_pending_block() const { return pending_.has_value(); }

  private:
    hpack::Decoder decoder_;
    size_t max_header_list_size_ = kDefaultMaxHeaderListSize;
    size_t max_continuation_frames_ = kDefaultMaxContinuationFrames;
    uint32_t max_frame_size_ = 16384;
    std::optional<PendingHeaderBlock> pending_;

    std::vector<uint8_t> buf_;
    size_t start_ = 0;  // first unread byte
    size_t end_ = 0;    // one past the last byte read
    bool eof_ = false;
};

}  // namespace corvane::h2
