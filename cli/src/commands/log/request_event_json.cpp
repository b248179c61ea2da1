#include "commands/log/request_event_json.hpp"

#include "commands/log/request_event_fields.hpp"

namespace corvane::cli {

void append_request_event_json(std::string& out, const RequestEvent& event) {
    out.push_back('{');
    bool first = true;
    for (const RequestEventField& field : kRequestEventFields) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('"');
        out.append(field.key);
        out.append("\":");
        field.write(out, event);
    }
    out.push_back('}');
}

}  // namespace corvane::cli
