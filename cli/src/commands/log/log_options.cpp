#include "commands/log/log_options.hpp"

#include <charconv>
#include <limits>

namespace corvane::cli {

namespace {

// A decimal number with an optional leading "+" that fits `Int`.
template <class Int>
Result<std::optional<Int>> number(const ParsedArgs& args, std::string_view name) {
    auto text = args.get(name);
    if (!text) return std::optional<Int>();
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    Int value{};
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return fail("invalid value '" + *text + "' for '--" + std::string(name) + "'");
    }
    return std::optional<Int>(value);
}

}  // namespace

Result<LogOptions> log_options_from(const ParsedArgs& args) {
    LogOptions o;
    LogFilters& f = o.filters;
    f.request_id = args.get("request-id");
    f.url = args.get("url");
    auto status = number<uint16_t>(args, "status");
    if (!status) return std::move(status).error();
    f.status = *status;
    f.cache = args.get("cache");
    f.method = args.get("method");
    auto min_duration = number<uint64_t>(args, "min-duration");
    if (!min_duration) return std::move(min_duration).error();
    f.min_duration = *min_duration;
    f.client_ip = args.get("client-ip");
    f.backend = args.get("backend");
    f.exclude_pass = args.flag("exclude-pass");
    o.headers = args.flag("headers");
    if (auto format = args.get("format")) o.format = *format;
    return o;
}

}  // namespace corvane::cli
