#include "event_stream/stream_error.hpp"

#include "util/http_status.hpp"

namespace corvane::cli {

std::string_view reason_phrase(uint16_t status) {
    return standard_reason_phrase(status).value_or("Unknown");
}

std::string display_stream_connect_error(const StreamConnectError& e) {
    if (e.transport) return e.transport->joined(": ");
    return "admin server returned " + std::to_string(e.status) + " " + e.reason;
}

}  // namespace corvane::cli
