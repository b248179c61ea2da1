#include "commands/bundle/manifest.hpp"

#include <time.h>

#include <cstdio>

#include "config/engine/value.hpp"
#include "config/engine/writers.hpp"
#include "util/version.hpp"

namespace corvane::cli::bundle {
namespace {

struct Split {
    std::tm tm{};
    int64_t nanos = 0;
};

Split split(TimePoint t) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    int64_t secs = ns / 1'000'000'000;
    int64_t nanos = ns % 1'000'000'000;
    if (nanos < 0) {
        nanos += 1'000'000'000;
        --secs;
    }
    Split s;
    const time_t tt = static_cast<time_t>(secs);
    gmtime_r(&tt, &s.tm);
    s.nanos = nanos;
    return s;
}

}  // namespace

std::string rfc3339_utc(TimePoint t) {
    const Split s = split(t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", s.tm.tm_year + 1900,
                  s.tm.tm_mon + 1, s.tm.tm_mday, s.tm.tm_hour, s.tm.tm_min, s.tm.tm_sec);
    std::string out = buf;
    if (s.nanos != 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, "%09lld", static_cast<long long>(s.nanos));
        const size_t digits = s.nanos % 1'000'000 == 0 ? 3 : s.nanos % 1000 == 0 ? 6 : 9;
        out += '.';
        out.append(frac, digits);
    }
    return out + "+00:00";
}

std::string file_name_stamp(TimePoint t) {
    const Split s = split(t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &s.tm);
    return buf;
}

uint64_t unix_seconds(TimePoint t) {
    const auto secs =
        std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    return secs < 0 ? 0 : static_cast<uint64_t>(secs);
}

std::string manifest_json(const std::string& admin_url, const std::string& collected_at,
                          const std::vector<BundleSection>& sections) {
    using config::Value;
    Value list = Value::array();
    for (const BundleSection& s : sections) {
        Value entry = Value::table();
        entry.set("detail", Value(s.detail));
        entry.set("name", Value(s.name));
        entry.set("status", Value(s.status));
        list.push(std::move(entry));
    }
    Value doc = Value::table();  // members in ascending byte order of the keys
    doc.set("admin_url", Value(admin_url));
    doc.set("collected_at", Value(collected_at));
    doc.set("sections", std::move(list));
    doc.set("tool", Value("corvane-cli support-bundle"));
    doc.set("version", Value(std::string(kVersion)));
    return config::write_json(doc, config::JsonStyle::Pretty);
}

}  // namespace corvane::cli::bundle
