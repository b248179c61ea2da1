#include "commands/stat/fetch.hpp"

#include <vector>

#include "admin_api/answer_reader.hpp"
#include "commands/stat/snapshot.hpp"

namespace corvane::cli::stat {

namespace {

// GET on one endpoint; the record, or the failure text of that endpoint.
template <class R>
boost::asio::awaitable<std::variant<R, std::string>> fetch_one(net::HttpClient& client, const std::string& url) {
    net::Request req;
    req.url = url;
    auto answer = co_await client.send(std::move(req));
    if (!answer) co_return url + ": " + answer.error().joined(": ");
    if (answer->status < 200 || answer->status > 299) co_return url + ": HTTP " + std::to_string(answer->status);
    auto record = admin::read_answer<R>(answer->body);
    // The decoding failure is told in the client's fixed words, without the
    // reader's detail.
    if (!record) co_return url + ": unreadable response: error decoding response body";
    co_return std::move(*record);
}

template <class R, class Store>
boost::asio::awaitable<void> refresh(net::HttpClient& client, std::string_view admin_url, std::string_view path,
                                     std::vector<std::string>& failures, Store store) {
    auto got = co_await fetch_one<R>(client, std::string(admin_url) + std::string(path));
    if (auto* text = std::get_if<std::string>(&got)) {
        failures.push_back(std::move(*text));
    } else {
        store(std::move(std::get<R>(got)));
    }
}

}  // namespace

boost::asio::awaitable<size_t> fetch_stats_snapshot(StatsSnapshot& snapshot, net::HttpClient& client,
                                                    std::string_view admin_url) {
    std::vector<std::string> failures;
    co_await refresh<CacheStats>(client, admin_url, "/admin/stats", failures,
                                 [&](CacheStats v) { snapshot.cache = v; });
    co_await refresh<LatencyResponse>(client, admin_url, "/admin/stats/latency", failures,
                                      [&](LatencyResponse v) { snapshot.latency = v.latency; });
    co_await refresh<ErrorStats>(client, admin_url, "/admin/stats/errors", failures,
                                 [&](ErrorStats v) { snapshot.errors = v; });
    co_await refresh<BackendListResponse>(client, admin_url, "/admin/backends", failures,
                                          [&](BackendListResponse v) { snapshot.backends = std::move(v); });
    snapshot.last_error = failures.empty() ? std::nullopt : std::optional<std::string>(failures.front());
    co_return failures.size();
}

}  // namespace corvane::cli::stat
