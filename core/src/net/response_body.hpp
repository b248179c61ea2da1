#pragma once
// The body of an answer being read, whatever protocol carries it. HTTP/1.1
// reads it from its connection; the HTTP/2 engine will read it from a stream.
#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

namespace corvane::net {

class ResponseBody {
public:
    virtual ~ResponseBody() = default;
    // The next piece of the body; nullopt at its end. Throws on failure.
    virtual boost::asio::awaitable<std::optional<std::string>> read_chunk() = 0;
};

}  // namespace corvane::net
