#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace corvane::cli {

// The standard reason phrase of an HTTP status code, or "Unknown".
std::string_view reason_phrase(uint16_t status);

// Failure to open a server-sent-event stream to the admin API: either a
// transport failure (whose chain starts with "Failed to connect to admin
// server") or an HTTP status with its reason phrase.
struct StreamConnectError {
    std::optional<Error> transport;
    uint16_t status = 0;
    std::string reason;

    static StreamConnectError from_transport(Error e) { return {std::move(e), 0, {}}; }
    static StreamConnectError from_status(uint16_t code) {
        return {std::nullopt, code, std::string(reason_phrase(code))};
    }
    bool is_transport() const { return transport.has_value(); }
};

std::string display_stream_connect_error(const StreamConnectError& e);

}  // namespace corvane::cli
