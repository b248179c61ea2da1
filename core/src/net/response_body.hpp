#pragma once
// The body of an answer being read, whatever protocol carries it. HTTP/1.1
// reads it from its connection; the HTTP/2 engine will read it from a stream.
#include <boost/asio/awaitable.hpp>
#include <string>

namespace corvane::net {

class ResponseBody {
public:
    virtual ~ResponseBody() = default;
    // Replaces the content of `out` with the next piece of the body (its
    // storage is reused); false, with `out` empty, at the end of the body.
    // Throws on failure.
    virtual boost::asio::awaitable<bool> read_chunk(std::string& out) = 0;
};

}  // namespace corvane::net
