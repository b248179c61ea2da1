// launch start: the URL list from the file, the sitemap and the inline list
// (combined, in that order), a summary, then one start request.
#include <utility>

#include "base/console.hpp"
#include "commands/launch/launch_answers.hpp"
#include "commands/launch/launch_commands.hpp"
#include "commands/launch/launch_records.hpp"
#include "commands/launch/launch_reports.hpp"
#include "commands/launch/sitemap_source.hpp"
#include "commands/launch/url_list.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli {

namespace {
void append(UrlList& to, const std::vector<std::string>& from) {
    for (const std::string& url : from) to.add(url);
}
}  // namespace

LaunchBody start_launch(LaunchStartOptions options, std::string admin_url,
                        net::HttpClient& client) {
    // Held compactly: a URL file may list millions.
    UrlList urls;
    if (options.urls_file) {
        auto from_file = read_url_file(*options.urls_file);
        if (!from_file) co_return std::move(from_file).error();
        write_stdout(urls_read_line(from_file->size(), *options.urls_file));
        urls = std::move(*from_file);
    }
    if (options.sitemap) {
        const std::string& sitemap = *options.sitemap;
        if (auto checked = check_sitemap_url(sitemap); !checked)
            co_return std::move(checked).error();
        write_stdout(fetching_sitemap_line(sitemap));
        flush_stdout();
        GatheredSitemap found = co_await gather_sitemap_urls(sitemap);
        // The walk fetches the URL as given; the messages show it redacted.
        const std::string shown = shown_url(sitemap);
        if (found.urls.empty() && found.every_fetch_refused)
            co_return fail(
                "No URLs found in sitemap: " + shown +
                "\nEvery sitemap document was refused: its host resolves to a private/reserved "
                "address.\nFetching internal URLs is not allowed.");
        if (found.urls.empty() && found.root_failure)
            co_return fail("No URLs found in sitemap: " + shown +
                           "\nThe sitemap could not be fetched: " + *found.root_failure);
        if (found.urls.empty())
            co_return fail("No URLs found in sitemap: " + shown +
                           "\nThe document was fetched but yielded no page URLs (empty, not a "
                           "sitemap, or every "
                           "child sitemap failed to load).");
        write_stdout(sitemap_parsed_line(found.urls.size()));
        append(urls, found.urls);
        found.urls = {};
    }
    if (options.urls) append(urls, parse_inline_urls(*options.urls));
    if (urls.empty()) co_return fail("No URLs provided. Use --urls-file, --sitemap, or --urls");

    write_stdout(launch_start_summary(urls.size(), options.auto_complete));
    flush_stdout();
    AdminRequest request{"POST", "/admin/launch/start"};
    request.json_body = urls.take_start_body(options.auto_complete);
    auto answer = co_await send_launch_change<LaunchStartResponse>(client, admin_url, request,
                                                                   "Launch start failed");
    if (!answer) co_return std::move(answer).error();
    write_stdout(launch_start_report(*answer));
    co_return refused_unless(answer->success, "The launch could not be started");
}

}  // namespace corvane::cli
