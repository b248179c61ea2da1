#include "event_stream/open_event_stream.hpp"

namespace corvane::cli {

boost::asio::awaitable<OpenedEventStream> open_event_stream(net::HttpClient& client,
                                                            std::string url) {
    net::Request request;
    request.method = "GET";
    request.url = std::move(url);
    request.headers.push_back({"Accept", "text/event-stream"});
    auto opened = co_await client.open(std::move(request));
    if (!opened) {
        co_return StreamConnectError::from_transport(
            std::move(opened).error().context("Failed to connect to admin server"));
    }
    const uint16_t status = opened->status();
    if (status < 200 || status > 299) co_return StreamConnectError::from_status(status);
    co_return std::move(*opened);
}

}  // namespace corvane::cli
