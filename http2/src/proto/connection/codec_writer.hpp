#pragma once
// The connection's frame writer over the codec's FramedWrite and the shell's
// poll-shaped transport.
#include "codec/framed_write.hpp"
#include "proto/connection/frame_writer.hpp"

namespace corvane::h2 {

class CodecWriter : public FrameWriter {
  public:
    explicit CodecWriter(Transport& transport)
        : transport_(transport), writer_(transport.is_write_vectored()) {}

    bool has_capacity() const override { return writer_.has_capacity(); }
    void buffer(Frame frame) override;
    uint32_t max_frame_size() const override { return writer_.max_frame_size(); }
    FlushResult flush() override { return convert(writer_.flush(transport_)); }
    FlushResult shutdown() override { return convert(writer_.shutdown(transport_)); }
    void set_max_frame_size(uint32_t size) override { writer_.set_peer_max_frame_size(size); }
    void set_header_table_size(uint32_t size) override { writer_.apply_peer_table_size(size); }
    FramedWrite& codec() { return writer_; }

  private:
    static FlushResult convert(const IoPoll& p);
    Transport& transport_;
    FramedWrite writer_;
};

}  // namespace corvane::h2
