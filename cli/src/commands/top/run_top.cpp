// The body of `top`: the busiest URLs of the proxy's statistics window.
#include <iostream>

#include "command/bodies.hpp"
#include "commands/top/top_answer.hpp"
#include "commands/top/top_table.hpp"

namespace corvane::cli {

CommandResult run_top(CommandContext& ctx) {
    auto sort = parse_top_sort(ctx.args.get("sort").value_or("requests"));
    if (!sort) co_return fail(std::move(sort).error());
    const std::string format = ctx.args.get("format").value_or("pretty");

    // Both values are digits and lower-case letters, sent as they are.
    const AdminRequest req{
        "GET",
        "/admin/stats/top",
        {{"limit", ctx.args.get("limit").value_or("20")}, {"sort", std::string(sort_word(*sort))}}};
    auto top = co_await admin::fetch_answer<TopUrlsResponse>(ctx.call_client, ctx.args.admin_url,
                                                             req, "Failed to get top URLs");
    if (!top) co_return fail(std::move(top).error());

    if (format == "json") {
        for (std::string& block : top_urls_json(*top)) {
            std::cout.write(block.data(), std::streamsize(block.size()));
            std::string().swap(block);  // each block let go once written
        }
        std::cout << "\n" << std::flush;
    } else {
        print_top_table(*top, *sort);
    }
    co_return Result<void>{};
}

}  // namespace corvane::cli
