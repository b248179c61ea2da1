#pragma once
// A transport for writer tests: records what it accepts, takes at most
// `max_per_write` bytes per write, and can be told to answer the next writes
// with Pending, 0 bytes or an error.
#include <deque>
#include <string>

#include "codec/transport.hpp"

namespace corvane::h2::testing {

class FakeTransport : public Transport {
  public:
    enum class Next { Pending, Zero, Fail };

    bool vectored = true;
    size_t max_per_write = SIZE_MAX;
    std::deque<Next> script;  // answers for the next writes, before normal ones
    std::string written;
    size_t writes = 0;
    size_t flushes = 0;
    size_t max_slices_seen = 0;

    bool is_write_vectored() const override { return vectored; }

    IoPoll write(ByteSlice bytes) override {
        ByteSlice one[1] = {bytes};
        return accept(std::span<const ByteSlice>(one, 1));
    }
    IoPoll write_vectored(std::span<const ByteSlice> slices) override { return accept(slices); }
    IoPoll flush() override {
        ++flushes;
        return IoPoll::ready();
    }
    size_t shutdowns = 0;
    bool shutdown_pending_once = false;
    IoPoll shutdown() override {
        ++shutdowns;
        if (shutdown_pending_once) {
            shutdown_pending_once = false;
            return IoPoll::pending();
        }
        return IoPoll::ready();
    }

  private:
    IoPoll accept(std::span<const ByteSlice> slices) {
        ++writes;
        max_slices_seen = std::max(max_slices_seen, slices.size());
        if (!script.empty()) {
            Next next = script.front();
            script.pop_front();
            if (next == Next::Pending) return IoPoll::pending();
            if (next == Next::Zero) return IoPoll::ready(0);
            return IoPoll::failed(IoError{IoErrorKind::ConnectionReset, {}});
        }
        size_t taken = 0;
        for (ByteSlice s : slices) {
            size_t n = std::min(s.size(), max_per_write - taken);
            written.append(reinterpret_cast<const char*>(s.data()), n);
            taken += n;
            if (taken == max_per_write) break;
        }
        return IoPoll::ready(taken);
    }
};

}  // namespace corvane::h2::testing
