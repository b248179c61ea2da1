#include "commands/stat/fetch.hpp"

#include <vector>

#include "admin_api/answer_reader.hpp"
#include "admin_api/request.hpp"
#include "commands/stat/snapshot.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli::stat {

namespace {

// Why one endpoint failed: in full, and in a few words.
struct Failure {
    std::string text;
    std::string brief;
};

// GET on one endpoint; the record, or why it failed.
template <class R>
boost::asio::awaitable<std::variant<R, Failure>> fetch_one(net::HttpClient& client,
                                                           const std::string& url,
                                                           std::string_view path) {
    net::Request req;
    req.url = url;
    auto answer = co_await client.send(std::move(req));
    const std::string where(path);
    // The admin URL may carry a password: failures name it without, and
    // without raw control characters.
    const std::string shown = shown_url(url);
    if (!answer)
        co_return Failure{shown + ": " + answer.error().joined(": "),
                          where + ": " + short_cause(answer.error())};
    if (answer->status < 200 || answer->status > 299) {
        const std::string status = ": HTTP " + std::to_string(answer->status);
        co_return Failure{shown + status, where + status};
    }
    auto record = admin::read_answer<R>(answer->body);
    // The decoding failure is told in the client's fixed words, without the
    // reader's detail.
    if (!record)
        co_return Failure{shown + ": unreadable response: error decoding response body",
                          where + ": unreadable response"};
    co_return std::move(*record);
}

template <class R, class Store>
boost::asio::awaitable<void> refresh(net::HttpClient& client, std::string_view admin_url,
                                     std::string_view path, std::vector<Failure>& failures,
                                     Store store) {
    auto got = co_await fetch_one<R>(client, std::string(admin_url) + std::string(path), path);
    if (auto* failure = std::get_if<Failure>(&got)) {
        failures.push_back(std::move(*failure));
    } else {
        store(std::move(std::get<R>(got)));
    }
}

}  // namespace

boost::asio::awaitable<size_t> fetch_stats_snapshot(StatsSnapshot& snapshot,
                                                    net::HttpClient& client,
                                                    std::string_view admin_url) {
    std::vector<Failure> failures;
    co_await refresh<CacheStats>(client, admin_url, "/admin/stats", failures,
                                 [&](CacheStats v) { snapshot.cache = v; });
    co_await refresh<LatencyResponse>(client, admin_url, "/admin/stats/latency", failures,
                                      [&](LatencyResponse v) { snapshot.latency = v.latency; });
    co_await refresh<ErrorStats>(client, admin_url, "/admin/stats/errors", failures,
                                 [&](ErrorStats v) { snapshot.errors = v; });
    co_await refresh<BackendListResponse>(
        client, admin_url, "/admin/backends", failures,
        [&](BackendListResponse v) { snapshot.backends = std::move(v); });
    snapshot.last_error =
        failures.empty() ? std::nullopt : std::optional<std::string>(failures.front().text);
    snapshot.last_error_brief =
        failures.empty() ? std::nullopt : std::optional<std::string>(failures.front().brief);
    co_return failures.size();
}

}  // namespace corvane::cli::stat
