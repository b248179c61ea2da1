#include "commands/log/request_event_json.hpp"

#include <array>

#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

namespace {

// What goes before each field's value: `{"request_id":`, `,"timestamp":`, ...
const std::array<std::string, kRequestEventFields.size()>& field_prefixes() {
    static const auto prefixes = [] {
        std::array<std::string, kRequestEventFields.size()> p;
        for (size_t i = 0; i < p.size(); ++i) {
            p[i] = (i == 0 ? "{\"" : ",\"") + std::string(kRequestEventFields[i].key) + "\":";
        }
        return p;
    }();
    return prefixes;
}

}  // namespace

void append_request_event_json(std::string& out, const RequestEvent& event) {
    const auto& prefixes = field_prefixes();
    for (size_t i = 0; i < kRequestEventFields.size(); ++i) {
        out.append(prefixes[i]);
        kRequestEventFields[i].write(out, event);
    }
    out.push_back('}');
}

}  // namespace corvane::cli
