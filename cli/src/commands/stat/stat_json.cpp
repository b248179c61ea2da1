#include "commands/stat/stat_json.hpp"

#include <algorithm>
#include <iostream>

#include "admin_api/request.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli::stat {

config::Value sorted_by_key(const config::Value& v) {
    if (v.is_array()) {
        config::Value out = config::Value::array();
        for (const auto& item : v.items()) out.push(sorted_by_key(item));
        return out;
    }
    if (!v.is_table()) return v;
    config::Value out = config::Value::table();
    for (const auto& m : v.members())
        out.set(m.key, sorted_by_key(m.value));  // a repeated key: the last wins
    std::stable_sort(
        out.members().begin(), out.members().end(),
        [](const config::Member& a, const config::Member& b) { return a.key < b.key; });
    return out;
}

boost::asio::awaitable<Result<void>> print_stats_json(net::HttpClient& client,
                                                      std::string_view admin_url) {
    net::Request req;
    req.url = std::string(admin_url) + "/admin/stats";
    auto answer = co_await client.send(std::move(req));
    if (!answer) co_return fail(std::move(answer).error());
    if (!is_success(*answer))
        co_return fail("admin API answered " + status_text(answer->status) + ": " +
                       body_text(*answer));
    auto doc = config::parse_json(answer->body);
    if (!doc) co_return fail(Error("error decoding response body").caused_by(doc.error().text()));
    std::cout << config::write_json(sorted_by_key(*doc)) << "\n" << std::flush;
    co_return Result<void>{};
}

}  // namespace corvane::cli::stat
