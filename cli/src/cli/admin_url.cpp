#include "cli/admin_url.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "base/color.hpp"
#include "base/config_paths.hpp"
#include "cli/admin_url_from_config.hpp"
#include "util/url_redaction.hpp"

namespace corvane::cli {
namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string from_configuration(const ParsedArgs& args) {
    std::vector<std::string> candidates;
    if (auto config = args.get("config"))
        candidates.push_back(*config);
    else
        candidates.assign(kDefaultConfigPaths.begin(), kDefaultConfigPaths.end());
    for (const std::string& path : candidates) {
        if (!exists(path)) continue;
        std::optional<std::string> url = admin_url_from_config(path);
        if (!url) continue;
        std::string note =
            paint_always("Using admin API at " + *url + " (from " + path + ")", sgr::dim) + "\n";
        std::fputs(note.c_str(), stderr);
        return *url;
    }
    return std::string(kDefaultAdminUrl);
}

}  // namespace

Result<std::string> resolve_admin_url(const ParsedArgs& args) {
    std::string url;
    if (auto given = args.get("admin-url")) {
        url = *given;
        while (!url.empty() && url.back() == '/') url.pop_back();
    } else {
        url = from_configuration(args);
    }
    // The refused text is shown as every printed URL is: without its
    // password or secret query values, and with control characters escaped.
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return fail("Invalid admin URL '" + shown_url(url) +
                    "': must start with http:// or https://");
    return url;
}

void warn_if_plain_http(std::string_view url) {
    if (!url.starts_with("http://")) return;
    for (std::string_view local : {"://localhost", "://127.0.0.1", "://[::1]"})
        if (url.find(local) != std::string_view::npos) return;
    std::string text;
    for (std::string_view line : {"WARNING: Using HTTP for admin API connection.",
                                  "         Auth tokens may be intercepted by network attackers.",
                                  "         Consider using HTTPS in production: https://..."})
        text += paint_always(line, sgr::yellow) + "\n";
    text += "\n";
    std::fputs(text.c_str(), stderr);
}

}  // namespace corvane::cli
