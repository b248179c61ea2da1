// How the launch answers are read: their keys in declaration order with their
// presence, through the admin API's answer reader.
#include "commands/launch/launch_records.hpp"

#include "admin_api/answer_fields.hpp"
#include "admin_api/answer_reader.hpp"

namespace corvane::cli::admin {

template <>
const RecordDesc<LaunchStatusResponse>& describe<LaunchStatusResponse>() {
    using R = LaunchStatusResponse;
    static const RecordDesc<R> d{"LaunchStatusResponse",
                                 {field(&R::active, "active", required), field(&R::state, "state", required),
                                  field(&R::progress, "progress", optional),
                                  field(&R::started_at, "started_at", optional)}};
    return d;
}

template <>
const RecordDesc<LaunchStartResponse>& describe<LaunchStartResponse>() {
    using R = LaunchStartResponse;
    static const RecordDesc<R> d{"LaunchStartResponse",
                                 {field(&R::success, "success", required), field(&R::message, "message", required),
                                  field(&R::total_urls, "total_urls", required, usize)}};
    return d;
}

template <>
const RecordDesc<LaunchCompleteResponse>& describe<LaunchCompleteResponse>() {
    using R = LaunchCompleteResponse;
    static const RecordDesc<R> d{"LaunchCompleteResponse",
                                 {field(&R::success, "success", required), field(&R::message, "message", required),
                                  field(&R::urls_warmed, "urls_warmed", optional, usize),
                                  field(&R::urls_failed, "urls_failed", optional, usize),
                                  field(&R::duration_seconds, "duration_seconds", optional)}};
    return d;
}

template <>
const RecordDesc<LaunchAbortResponse>& describe<LaunchAbortResponse>() {
    using R = LaunchAbortResponse;
    static const RecordDesc<R> d{"LaunchAbortResponse",
                                 {field(&R::success, "success", required), field(&R::message, "message", required)}};
    return d;
}

CORVANE_ANSWER_RECORD(LaunchStatusResponse)
CORVANE_ANSWER_RECORD(LaunchStartResponse)
CORVANE_ANSWER_RECORD(LaunchCompleteResponse)
CORVANE_ANSWER_RECORD(LaunchAbortResponse)

}  // namespace corvane::cli::admin
