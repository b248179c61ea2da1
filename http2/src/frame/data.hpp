#pragma once
// A DATA frame. A received one carries its payload without the pad length
// octet and the padding; one to be sent carries a slice of the stream's
// outgoing body, which the writer consumes from the front as it goes out.
#include <cstdint>
#include <optional>

#include "bytes/bytes.hpp"
#include "frame/debug_fmt.hpp"
#include "frame/frame_error.hpp"
#include "frame/head.hpp"
#include "frame/stream_id.hpp"

namespace corvane::h2 {

struct Data {
    StreamId stream_id;
    Bytes data;
    uint8_t flags = 0;               // END_STREAM and PADDED only
    std::optional<uint8_t> pad_len;  // present exactly when PADDED was set

    // A frame to send: flags 0 or END_STREAM, no padding. The stream must not be 0.
    static Data make(StreamId id, Bytes payload, bool end_stream = false);

    bool is_end_stream() const { return (flags & flags::END_STREAM) != 0; }
    void set_end_stream(bool on) {
        flags = on ? (flags | flags::END_STREAM) : (flags & ~flags::END_STREAM);
    }
    // The flow-controlled length: payload, plus pad_len + 1 when padded.
    size_t flow_len() const { return data.size() + (pad_len ? *pad_len + 1u : 0u); }
};

// A received DATA frame with its padding cut off. InvalidStreamId for stream
// 0; TooMuchPadding when the pad length leaves no room for itself.
Loaded<Data> load_data(const FrameHead& head, Bytes payload);
// Appends the head of `frame` (END_STREAM is the only flag written); the
// caller writes the payload behind it.
void encode_data_head(std::string& out, const Data& frame);

// Data { stream_id: StreamId(1) }, flags only when not 0, pad_len only when present.
void debug_fmt(DebugOut& out, const Data& frame);

}  // namespace corvane::h2
