#pragma once
// One request handled by the proxy, as the request-log stream describes it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace corvane::cli {

// Header maps keep no order of their own; a sorted map gives the printed order.
using HeaderMap = std::map<std::string, std::string, std::less<>>;

struct RequestEvent {
    std::string request_id;
    std::string timestamp;
    std::string method;
    std::string path;
    std::optional<std::string> query;
    std::string host;
    std::string client_ip;
    uint16_t status = 0;
    uint64_t duration_ms = 0;
    std::string cache_status;
    std::optional<uint64_t> cache_age;
    std::optional<uint64_t> cache_ttl;
    std::optional<std::vector<std::string>> cache_tags;
    std::optional<std::string> backend;
    std::optional<uint64_t> backend_duration_ms;
    uint64_t bytes_sent = 0;
    std::optional<HeaderMap> request_headers;
    std::optional<HeaderMap> response_headers;
};

// Reads the data of one "request" event: a JSON object (or, equally, an array
// of the 18 values in field order). Unknown keys are skipped (their values
// still checked as JSON); known keys are strict about type and range; a
// repeated known key, a missing required key or anything but white space
// after the value is an error. The data is valid UTF-8 (the event stream
// decodes it).
Result<RequestEvent> parse_request_event(std::string_view data);

// As `parse_request_event`, into an existing record whose texts, lists and
// maps keep their storage from one event to the next: an optional field the
// data lacks ends up absent. After an error the record's content is
// unspecified.
Result<void> read_request_event(std::string_view data, RequestEvent& event);

}  // namespace corvane::cli
