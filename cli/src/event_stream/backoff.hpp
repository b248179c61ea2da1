#pragma once
// The reconnect state of one event-stream consumer and its back-off rule.
#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

namespace corvane::cli {

struct ReconnectBackoff {
    std::chrono::milliseconds delay{1000};          // the wait before the next attempt
    std::chrono::milliseconds initial_delay{1000};  // where a stable connection sets it back
    std::chrono::milliseconds max_delay{30000};
    std::chrono::milliseconds stable_after{10000};  // a connection this old when lost was stable
    uint32_t failures = 0;                          // transport failures in a row
    uint32_t max_failures = 5;
};

// What ended an attempt: an HTTP status, a transport failure, or an
// established connection that was lost.
struct ReconnectOutcome {
    enum class Kind { status, transport, lost };
    Kind kind;
    uint16_t status = 0;

    static ReconnectOutcome http_status(uint16_t code) { return {Kind::status, code}; }
    static ReconnectOutcome transport_failure() { return {Kind::transport, 0}; }
    static ReconnectOutcome connection_lost() { return {Kind::lost, 0}; }
};

// The wait to take now (the current delay, which then doubles up to the cap),
// or the message the command fails with when reconnecting cannot help: a
// status saying the endpoint does not exist or the credentials are refused,
// or too many transport failures in a row.
std::variant<std::chrono::milliseconds, std::string> next_reconnect_delay(ReconnectBackoff& backoff,
                                                                          ReconnectOutcome outcome);

// Bookkeeping when an established connection is lost `since_attempt` after
// its attempt began: the failure count starts again, and a stable connection
// sets the delay back to the initial delay.
void note_connection_lost(ReconnectBackoff& backoff,
                          std::chrono::steady_clock::duration since_attempt);

}  // namespace corvane::cli
