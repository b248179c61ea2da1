#pragma once
// The launch API's request and answer records.
#include <cstdint>
#include <optional>
#include <string>

#include "admin_api/records.hpp"

namespace corvane::cli {

struct LaunchStatusResponse {
    bool active = false;
    std::string state;
    std::optional<admin::LaunchProgress> progress;
    std::optional<std::string> started_at;

    static const config::Record<LaunchStatusResponse>& record();
};

struct LaunchStartResponse {
    bool success = false;
    std::string message;
    uint64_t total_urls = 0;

    static const config::Record<LaunchStartResponse>& record();
};

struct LaunchCompleteResponse {
    bool success = false;
    std::string message;
    std::optional<uint64_t> urls_warmed;
    std::optional<uint64_t> urls_failed;
    std::optional<uint64_t> duration_seconds;

    static const config::Record<LaunchCompleteResponse>& record();
};

struct LaunchAbortResponse {
    bool success = false;
    std::string message;

    static const config::Record<LaunchAbortResponse>& record();
};

}  // namespace corvane::cli
