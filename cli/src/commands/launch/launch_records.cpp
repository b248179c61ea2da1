// How the launch answers are read: their keys in declaration order with their
// presence, through the admin API's answer reader.
#include "commands/launch/launch_records.hpp"

#include "admin_api/answer_reader.hpp"

namespace corvane::cli {

const config::Record<LaunchStatusResponse>& LaunchStatusResponse::record() {
    static const config::Record<LaunchStatusResponse> r =
        answer_record<LaunchStatusResponse>("LaunchStatusResponse")
            .field("active", &LaunchStatusResponse::active)
            .required()
            .field("state", &LaunchStatusResponse::state)
            .required()
            .field("progress", &LaunchStatusResponse::progress)
            .defaulted()
            .field("started_at", &LaunchStatusResponse::started_at)
            .defaulted();
    return r;
}

const config::Record<LaunchStartResponse>& LaunchStartResponse::record() {
    static const config::Record<LaunchStartResponse> r =
        answer_record<LaunchStartResponse>("LaunchStartResponse")
            .field("success", &LaunchStartResponse::success)
            .required()
            .field("message", &LaunchStartResponse::message)
            .required()
            .field("total_urls", &LaunchStartResponse::total_urls, codecs::usize)
            .required();
    return r;
}

const config::Record<LaunchCompleteResponse>& LaunchCompleteResponse::record() {
    static const config::Record<LaunchCompleteResponse> r =
        answer_record<LaunchCompleteResponse>("LaunchCompleteResponse")
            .field("success", &LaunchCompleteResponse::success)
            .required()
            .field("message", &LaunchCompleteResponse::message)
            .required()
            .field("urls_warmed", &LaunchCompleteResponse::urls_warmed,
                   codecs::optional(codecs::usize))
            .defaulted()
            .field("urls_failed", &LaunchCompleteResponse::urls_failed,
                   codecs::optional(codecs::usize))
            .defaulted()
            .field("duration_seconds", &LaunchCompleteResponse::duration_seconds)
            .defaulted();
    return r;
}

const config::Record<LaunchAbortResponse>& LaunchAbortResponse::record() {
    static const config::Record<LaunchAbortResponse> r =
        answer_record<LaunchAbortResponse>("LaunchAbortResponse")
            .field("success", &LaunchAbortResponse::success)
            .required()
            .field("message", &LaunchAbortResponse::message)
            .required();
    return r;
}

}  // namespace corvane::cli
