#pragma once
// What the connection needs of the frame writer: buffering frames while it
// has room, flushing its output to the transport, the write-side shutdown,
// and the peer's settings that change how it encodes. Sans-I/O: `flush`
// answers Pending while the shell still has output to write, and the shell
// reports a failed write through the error it returns next.
#include <cstdint>
#include <span>
#include <variant>

#include "codec/proto_error.hpp"
#include "proto/streams/streams.hpp"

namespace corvane::h2 {

enum class Flush { Ready, Pending };
using FlushResult = std::variant<Flush, IoError>;

class FrameWriter : public FrameSink {
  public:
    virtual FlushResult flush() = 0;
    // Flush, then shut the transport's write side (a completed flush is not repeated).
    virtual FlushResult shutdown() = 0;
    virtual void set_max_frame_size(uint32_t size) = 0;
    // The peer's SETTINGS_HEADER_TABLE_SIZE, already capped at 4096.
    virtual void set_header_table_size(uint32_t size) = 0;
};

// A blocking-style write of the transport, used for the connection preface.
struct Interrupted {};
using WriteOutcome = std::variant<size_t, Interrupted, IoError>;

class PrefaceTransport {
  public:
    virtual ~PrefaceTransport() = default;
    virtual WriteOutcome write(std::span<const uint8_t> bytes) = 0;
};

}  // namespace corvane::h2
