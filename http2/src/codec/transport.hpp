#pragma once
// What the frame writer needs of the connection's byte stream, poll-shaped:
// a write either takes some bytes, is not ready yet (Pending; the transport
// arranges to be polled again), or fails.
#include <cstddef>
#include <span>

#include "codec/proto_error.hpp"

namespace corvane::h2 {

struct IoPoll {
    enum class Kind : uint8_t { Ready, Pending, Failed };
    Kind kind = Kind::Ready;
    size_t n = 0;   // bytes accepted by a ready write
    IoError error;  // Failed

    static IoPoll ready(size_t n = 0) { return IoPoll{Kind::Ready, n, {}}; }
    static IoPoll pending() { return IoPoll{Kind::Pending, 0, {}}; }
    static IoPoll failed(IoError e) { return IoPoll{Kind::Failed, 0, std::move(e)}; }
    bool is_ready() const { return kind == Kind::Ready; }
    bool is_pending() const { return kind == Kind::Pending; }
    bool is_failed() const { return kind == Kind::Failed; }
};

using ByteSlice = std::span<const uint8_t>;

class Transport {
  public:
    virtual ~Transport() = default;
    // Whether one vectored write carries several slices at once (a TLS
    // stream does not: it writes the first slice only).
    virtual bool is_write_vectored() const = 0;
    virtual IoPoll write(ByteSlice bytes) = 0;
    virtual IoPoll write_vectored(std::span<const ByteSlice> slices) = 0;
    virtual IoPoll flush() = 0;
    // Shuts the write side down (for TLS: close_notify, then the socket's send side).
    virtual IoPoll shutdown() = 0;
};

}  // namespace corvane::h2
