// How the launch answers are read: their keys in declaration order with their
// presence, through the admin API's answer reader.
#include "commands/launch/launch_records.hpp"

#include "commands/admin/answer_fields.hpp"
#include "commands/admin/answer_reader.hpp"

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
                                  field(&R::total_urls, "total_urls", required, "usize")}};
    return d;
}

template <>
const RecordDesc<LaunchCompleteResponse>& describe<LaunchCompleteResponse>() {
    using R = LaunchCompleteResponse;
    static const RecordDesc<R> d{"LaunchCompleteResponse",
                                 {field(&R::success, "success", required), field(&R::message, "message", required),
                                  field(&R::urls_warmed, "urls_warmed", optional, "usize"),
                                  field(&R::urls_failed, "urls_failed", optional, "usize"),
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

template <>
Result<LaunchStatusResponse> read_answer<LaunchStatusResponse>(std::string_view body) {
    return read_json_record<LaunchStatusResponse>(body);
}
template <>
Result<LaunchStartResponse> read_answer<LaunchStartResponse>(std::string_view body) {
    return read_json_record<LaunchStartResponse>(body);
}
template <>
Result<LaunchCompleteResponse> read_answer<LaunchCompleteResponse>(std::string_view body) {
    return read_json_record<LaunchCompleteResponse>(body);
}
template <>
Result<LaunchAbortResponse> read_answer<LaunchAbortResponse>(std::string_view body) {
    return read_json_record<LaunchAbortResponse>(body);
}

}  // namespace corvane::cli::admin
