// The body of the cache-entry command: one cache entry as the proxy would use it.
#include <iostream>

#include "command/bodies.hpp"
#include "commands/cache_entry/entry_answer.hpp"
#include "commands/cache_entry/report.hpp"
#include "net/whatwg/url.hpp"

namespace corvane::cli {

CommandResult run_inspect(CommandContext& ctx) {
    const ParsedArgs& a = ctx.args;
    const std::string url = a.get("url").value_or("");
    const std::string host = a.get("host").value_or("localhost:28120");
    const std::string method = a.get("method").value_or("GET");
    const std::string scheme = a.get("scheme").value_or("https");
    const std::string format = a.get("format").value_or("pretty");

    AdminRequest req{"GET",
                     "/admin/cache/entry",
                     {{"url", url}, {"host", host}, {"method", method}, {"scheme", scheme}}};
    const std::string endpoint = a.admin_url + req.path;
    if (auto parsed = net::whatwg::parse(endpoint); !parsed)
        co_return fail(Error("Invalid admin URL").caused_by(parsed.error().message()));

    auto entry = co_await admin::fetch_answer<CacheEntryResponse>(ctx.call_client, a.admin_url, req,
                                                                  "Failed to inspect cache entry");
    if (!entry) co_return fail(std::move(entry).error());

    if (format == "json") {
        std::cout << cache_entry_json(*entry) << "\n" << std::flush;
        if (!entry->found) std::cerr << format_lookup_hint(host, scheme) << "\n" << std::flush;
    } else {
        print_cache_entry(*entry, url, host, method);
        if (!entry->found) std::cout << format_lookup_hint(host, scheme) << "\n\n" << std::flush;
    }
    co_return Result<void>{};
}

}  // namespace corvane::cli
