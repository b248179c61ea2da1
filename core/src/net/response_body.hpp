#pragma once
// The body of a response being read, whatever protocol carries it. HTTP/1.1
// reads it from its connection; the HTTP/2 engine will read it from a stream.
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "net/http_client.hpp"

namespace corvane::net {

class ResponseBody {
  public:
    virtual ~ResponseBody() = default;
    // Replaces the content of `out` with the next piece of the body (its
    // storage is reused); false, with `out` empty, at the end of the body.
    // Throws on failure.
    virtual boost::asio::awaitable<bool> read_chunk(std::string& out) = 0;
    // Appends the next piece of the body to `body`; false at the end of the
    // body. A body whose pieces are held where they arrived appends them
    // from there; this one passes them through a reused buffer.
    virtual boost::asio::awaitable<bool> append_chunk(std::string& body) {
        const bool more = co_await read_chunk(piece_);
        body += piece_;
        co_return more;
    }

  private:
    std::string piece_;
};

}  // namespace corvane::net

namespace corvane::net {

// The head of a response and the body still to be read, whatever protocol
// carried it.
struct ReceivedResponse {
    uint16_t status = 0;
    std::string reason;
    Headers headers;
    std::string peer;
    std::unique_ptr<ResponseBody> body;  // released at the end of the body
};

}  // namespace corvane::net
