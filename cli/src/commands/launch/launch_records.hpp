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
};

struct LaunchStartResponse {
    bool success = false;
    std::string message;
    uint64_t total_urls = 0;
};

struct LaunchCompleteResponse {
    bool success = false;
    std::string message;
    std::optional<uint64_t> urls_warmed;
    std::optional<uint64_t> urls_failed;
    std::optional<uint64_t> duration_seconds;
};

struct LaunchAbortResponse {
    bool success = false;
    std::string message;
};

}  // namespace corvane::cli

namespace corvane::cli::admin {
template <>
inline constexpr bool is_answer_record<LaunchStatusResponse> = true;
template <>
inline constexpr bool is_answer_record<LaunchStartResponse> = true;
template <>
inline constexpr bool is_answer_record<LaunchCompleteResponse> = true;
template <>
inline constexpr bool is_answer_record<LaunchAbortResponse> = true;
}  // namespace corvane::cli::admin
