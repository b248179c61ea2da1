#pragma once
#include <boost/asio/awaitable.hpp>
#include <string>
#include <variant>

#include "event_stream/stream_error.hpp"
#include "net/http_client.hpp"

namespace corvane::cli {

// An open event stream (a 2xx answer of any content type), or why it failed.
using OpenedEventStream = std::variant<net::ResponseStream, StreamConnectError>;

// GET `url` with "Accept: text/event-stream" on the stream client. A failure
// before the answer's head is a transport failure wrapped in "Failed to
// connect to admin server"; an answer outside 2xx is dropped unread and
// reported by its status.
boost::asio::awaitable<OpenedEventStream> open_event_stream(net::HttpClient& client,
                                                            std::string url);

}  // namespace corvane::cli
