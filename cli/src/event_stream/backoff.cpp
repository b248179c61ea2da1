#include "event_stream/backoff.hpp"

#include <algorithm>

namespace corvane::cli {

std::variant<std::chrono::milliseconds, std::string> next_reconnect_delay(
    ReconnectBackoff& backoff, ReconnectOutcome outcome) {
    switch (outcome.kind) {
        case ReconnectOutcome::Kind::status:
            switch (outcome.status) {
                case 400:
                case 404:
                case 405:
                case 410:
                    return "the admin server answered " + std::to_string(outcome.status) +
                           ": this endpoint does not exist there; reconnecting cannot change that";
                case 401:
                case 403:
                    return std::string(
                        "the admin server rejected the credentials; reconnecting cannot change "
                        "that");
                default:
                    break;  // retried without counting
            }
            break;
        case ReconnectOutcome::Kind::transport:
            ++backoff.failures;
            if (backoff.failures >= backoff.max_failures) {
                return "the admin server could not be reached in " +
                       std::to_string(backoff.failures) + " consecutive attempts";
            }
            break;
        case ReconnectOutcome::Kind::lost:
            break;
    }
    const auto now = backoff.delay;
    backoff.delay = std::min(backoff.delay * 2, backoff.max_delay);
    return now;
}

void note_connection_lost(ReconnectBackoff& backoff,
                          std::chrono::steady_clock::duration since_attempt) {
    backoff.failures = 0;
    if (since_attempt >= backoff.stable_after) backoff.delay = backoff.initial_delay;
}

}  // namespace corvane::cli
