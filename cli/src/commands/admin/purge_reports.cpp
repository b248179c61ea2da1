// The result lines of `admin purge` and `admin ban`, and the failure text of a purge.
#include "admin_api/request.hpp"
#include "base/color.hpp"
#include "base/text.hpp"
#include "commands/admin/reports.hpp"
#include "config/engine/json_reader.hpp"

namespace corvane::cli::admin {

std::string format_purge_result(const PurgeResponse& a, std::string_view url) {
    std::string out;
    if (a.purged > 0) {
        out = paint("OK", sgr::bold_green) + " Purged " + std::to_string(a.purged) + " entries\n";
    } else {
        out = paint("NO MATCH", sgr::bold_yellow) + " Nothing was cached under " +
              std::string(url) + "; 0 entries purged\n";
    }
    if (a.warning)
        out +=
            "  " + paint("warning:", sgr::yellow) + " " + escape_control_chars(*a.warning) + "\n";
    return out;
}

std::string format_ban_result(const PurgeResponse& a, std::string_view tag) {
    return paint("OK", sgr::bold_green) + " Purged " + std::to_string(a.purged) +
           " entries with tag '" + std::string(tag) + "'\n";
}

std::string purge_failure_message(uint16_t status, std::string_view body, std::string_view url) {
    auto doc = config::parse_json(body);
    const config::Value* code = doc && doc->is_table() ? doc->find("code") : nullptr;
    if (code && code->is_string() && code->as_string() == "HOST_REQUIRED") {
        const config::Value* message = doc->find("message");
        const std::string server =
            message && message->is_string()
                ? escape_control_chars(message->as_string())
                : std::string("the server could not tell which host is meant");
        const std::string example_path =
            !url.empty() && url.front() == '/' ? std::string(url) : "/path";
        return "Purge refused: " + std::string(url) +
               " names no host. Pass the full URL, for example https://www.example.com" +
               example_path + ".\n  server: " + server;
    }
    net::Response r;
    r.status = status;
    r.body = std::string(body);
    return status_failure("Purge failed", r).message();
}

}  // namespace corvane::cli::admin
