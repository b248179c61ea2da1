#include "commands/stat/stat_json.hpp"

#include <iostream>

#include "admin_api/request.hpp"
#include "config/engine/sorted_json.hpp"

namespace corvane::cli::stat {

boost::asio::awaitable<Result<void>> print_stats_json(net::HttpClient& client,
                                                      std::string_view admin_url) {
    net::Request req;
    req.url = std::string(admin_url) + "/admin/stats";
    auto answer = co_await client.send(std::move(req));
    if (!answer) co_return fail(std::move(answer).error());
    if (!is_success(*answer))
        co_return fail("admin API answered " + status_text(answer->status) + ": " +
                       body_text(*answer));
    auto doc = config::SortedJson::parse(answer->body);
    if (!doc) co_return fail(Error("error decoding response body").caused_by(doc.error().text()));
    // The document holds all the answer says: the text goes before the output is made.
    std::string().swap(answer->body);
    doc->write([](std::string_view piece) {
        std::cout.write(piece.data(), std::streamsize(piece.size()));
    });
    std::cout << "\n" << std::flush;
    co_return Result<void>{};
}

}  // namespace corvane::cli::stat
