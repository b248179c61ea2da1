#include "commands/launch/launch_answers.hpp"

#include "admin_api/records.hpp"
#include "base/text.hpp"

namespace corvane::cli {

Error launch_failure(std::string_view what, const net::Response& answer) {
    auto error = admin::read_answer<admin::ErrorResponse>(answer.body);
    const std::string reason = error ? escape_control_chars(error->error) : "Unknown error";
    return Error(std::string(what) + " (" + status_text(answer.status) + "): " + reason);
}

Result<void> refused_unless(bool success, std::string_view what) {
    if (success) return {};
    return Error::already_reported(std::string(what));
}

}  // namespace corvane::cli
