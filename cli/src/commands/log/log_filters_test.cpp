#include "commands/log/log_filters.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::cli {
namespace {

TEST(UrlFilter, SubstringThenWildcardOnPathPlusQuery) {
    struct Case {
        const char* pattern;
        const char* path;
        std::optional<std::string> query;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"/products", "/products/1", std::nullopt, true},
        {"/products", "/api/products", "x=1", true},
        {"/products/*", "/products/1", std::nullopt, true},
        {"/products/*", "/api/products/1", std::nullopt, false},  // first piece anchored
        {"*/1", "/products/1", std::nullopt, true},
        {"/p*1", "/products/1", std::nullopt, true},
        {"/p*1", "/products/12", std::nullopt, false},  // end anchored
        {"q=1", "/search", "q=1", true},
        {"/searchq*", "/search", "q=1", true},
        {"/search?q=1", "/search", "q=1", false},  // the text has no "?"
        {"/s*q=1", "/search", "q=1", true},        // wildcard sees the query too
        {"/a*b", "/a/b/b", std::nullopt, false},   // first occurrence, no backtracking
        {"*a", "/a/ba", std::nullopt, false},
        {"/a*c", "/abc", std::nullopt, true},
        {"b*", "/abc", std::nullopt, false},
        {"*.css", "/s/site.css", std::nullopt, true},
        {"/a**c", "/abc", std::nullopt, true},  // doubled star
        {"*", "/anything", std::nullopt, true},
        {"/API", "/api/users", std::nullopt, false},  // case-sensitive
        {"/x", "/a", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(url_matches(c.pattern, c.path, c.query), c.passes)
            << c.pattern << " on " << c.path << (c.query ? "+" + *c.query : "");
    }
}

RequestEvent event(std::string_view cache = "HIT", uint16_t status = 200, uint64_t ms = 100) {
    RequestEvent e;
    e.request_id = "req-abc-123";
    e.method = "GET";
    e.path = "/p";
    e.client_ip = "10.1.2.3";
    e.status = status;
    e.duration_ms = ms;
    e.cache_status = std::string(cache);
    return e;
}

TEST(LogFilters, EachFilterAndTheirCombination) {
    auto with = [](auto set) {
        LogFilters f;
        set(f);
        return f;
    };
    RequestEvent with_backend = event();
    with_backend.backend = "Web";
    struct Case {
        const char* name;
        LogFilters filters;
        RequestEvent event;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"no filters", {}, event(), true},
        {"request id substring", with([](auto& f) { f.request_id = "abc"; }), event(), true},
        {"request id case", with([](auto& f) { f.request_id = "ABC"; }), event(), false},
        {"empty request id", with([](auto& f) { f.request_id = ""; }), event(), true},
        {"status exact", with([](auto& f) { f.status = 404; }), event("HIT", 404), true},
        {"status not a class", with([](auto& f) { f.status = 404; }), event("HIT", 403), false},
        {"cache ignores case", with([](auto& f) { f.cache = "hit"; }), event("Hit"), true},
        {"cache needs equality", with([](auto& f) { f.cache = "hit"; }), event("HITS"), false},
        {"method ignores case", with([](auto& f) { f.method = "get"; }), event(), true},
        {"min duration inclusive", with([](auto& f) { f.min_duration = 100; }),
         event("HIT", 200, 100), true},
        {"min duration drops", with([](auto& f) { f.min_duration = 100; }), event("HIT", 200, 99),
         false},
        {"min duration zero", with([](auto& f) { f.min_duration = 0; }), event("HIT", 200, 0),
         true},
        {"client ip substring", with([](auto& f) { f.client_ip = "1.2"; }), event(), true},
        {"backend absent fails", with([](auto& f) { f.backend = "web"; }), event(), false},
        {"backend ignores case", with([](auto& f) { f.backend = "web"; }), with_backend, true},
        {"exclude pass upper", with([](auto& f) { f.exclude_pass = true; }), event("PASS"), false},
        {"exclude pass mixed", with([](auto& f) { f.exclude_pass = true; }), event("Pass"), false},
        {"exclude pass keeps PASSED", with([](auto& f) { f.exclude_pass = true; }), event("PASSED"),
         true},
        {"AND of status and cache", with([](auto& f) { f.status = 200, f.cache = "MISS"; }),
         event("HIT", 200), false},
        {"AND both hold", with([](auto& f) { f.status = 200, f.cache = "MISS"; }),
         event("miss", 200), true},
    };
    for (const Case& c : cases) EXPECT_EQ(passes(c.filters, c.event), c.passes) << c.name;
}

}  // namespace
}  // namespace corvane::cli
