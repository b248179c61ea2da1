// libFuzzer target for the HTTP/2 connection engine as a client meets a
// server: after the handshake and one to three requests, the input is the
// server's side of the connection, fed in pieces. Between pieces the
// connection is polled and every response is read (head, body with its
// capacity released, trailers) as the request tasks would. Whatever the
// server sends must end in responses, stream errors or a connection error,
// never a crash, an engine abort, a hang or unbounded memory.
//
// The first byte: bits 0-1 the number of requests (0 means one), bit 2 a
// request that is still sending its body, bit 3 the end of input as EOF
// (else as a read error), bits 4-7 the piece size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "proto/testing/peer.hpp"

using namespace corvane::h2;
using namespace corvane::h2::testing;

namespace {

struct Reading {
    RequestStreams streams;
    bool head = false;
    bool finished = false;
};

// Takes what each response has ready; false once nothing more can come.
void read_responses(std::vector<Reading>& reading, CountingWaiter& task) {
    for (Reading& r : reading) {
        for (int turn = 0; turn < 64 && !r.finished; ++turn) {
            if (!r.head) {
                auto head = r.streams.response.poll_response(&task);
                if (std::holds_alternative<Pending>(head)) break;
                if (std::holds_alternative<Error>(head)) {
                    r.finished = true;
                    break;
                }
                r.head = true;
                continue;
            }
            auto body = r.streams.response.poll_data(&task);
            if (std::holds_alternative<Pending>(body)) break;
            if (std::holds_alternative<Error>(body)) {
                r.finished = true;
                break;
            }
            auto& chunk = std::get<std::optional<Bytes>>(body);
            if (chunk) {
                r.streams.response.release_capacity(chunk->size());
                continue;
            }
            auto trailers = r.streams.response.poll_trailers(&task);
            if (std::holds_alternative<Pending>(trailers)) break;
            r.finished = true;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::span<const uint8_t> server(data + 1, size - 1);
    const size_t step = size_t(pick >> 4) * 61 + 9;

    Harness h;
    std::vector<Reading> reading;
    const int requests = (pick & 3) == 0 ? 1 : pick & 3;
    for (int i = 0; i < requests; ++i) {
        const bool sending_body = (pick & 4) != 0 && i == 0;
        auto sent =
            h.send_request->send_request(get_request(sending_body ? "POST" : "GET"), !sending_body);
        if (auto* streams = std::get_if<RequestStreams>(&sent))
            reading.push_back({std::move(*streams)});
    }

    bool done = false;
    const auto poll = [&] {
        for (int turn = 0; turn < 8 && !done; ++turn) {
            ConnPoll r = h.poll();
            done = !std::holds_alternative<Pending>(r);
            read_responses(reading, h.task_waiter);
            h.written();
        }
    };
    poll();
    for (size_t at = 0; at < server.size() && !done; at += step) {
        h.conn->feed(server.subspan(at, std::min(step, server.size() - at)));
        poll();
    }
    if (pick & 8)
        h.conn->set_eof();
    else
        h.conn->set_read_error(IoError{IoErrorKind::ConnectionReset, {}});
    poll();
    return 0;
}
