#include "proto/connection/codec_writer.hpp"

#include "proto/fatal.hpp"

namespace corvane::h2 {

void CodecWriter::buffer(Frame frame) {
    // The streams layer cuts DATA to the frame size, so the codec takes every frame.
    if (writer_.buffer(std::move(frame))) fatal("invalid frame");
    // The payload is a shared slice; the codec's copy of a spent frame is not needed.
    (void)writer_.take_spent_data_frame();
}

FlushResult CodecWriter::convert(const IoPoll& p) {
    if (p.is_failed()) return p.error;
    return p.is_pending() ? Flush::Pending : Flush::Ready;
}

}  // namespace corvane::h2
