#include "commands/sse/sse_parser.hpp"

#include <optional>
#include <string_view>

namespace corvane::cli {

namespace {

// Length of the boundary starting at `i`, or 0. At one position at most one
// boundary can start, so "the longer wins" needs no extra rule here.
size_t boundary_at(std::string_view s, size_t i) {
    const size_t left = s.size() - i;
    if (s[i] == '\n') return left >= 2 && s[i + 1] == '\n' ? 2 : 0;
    // s[i] == '\r'
    if (left >= 2 && s[i + 1] == '\r') return 2;
    if (left >= 4 && s[i + 1] == '\n' && s[i + 2] == '\r' && s[i + 3] == '\n') return 4;
    return 0;
}

void apply_line(std::string_view line, std::optional<std::string>& data, std::string& event) {
    if (line.front() == ':') return;  // comment
    std::string_view name = line, value;
    if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (name == "data") {
        if (!data) {
            data.emplace(value);
        } else {
            if (!data->empty()) data->push_back('\n');
            data->append(value);
        }
    } else if (name == "event") {
        event.assign(value);
    }
}

// Parses one block (the text between two boundaries); appends its event when
// it carries data.
void parse_block(std::string_view block, std::vector<SseEvent>& out) {
    std::optional<std::string> data;
    std::string event;
    size_t start = 0;
    for (size_t i = 0; i <= block.size(); ++i) {
        if (i == block.size() || block[i] == '\n' || block[i] == '\r') {
            if (i > start) apply_line(block.substr(start, i - start), data, event);
            start = i + 1;
        }
    }
    if (data && !data->empty()) out.push_back(SseEvent{std::move(event), std::move(*data)});
}

}  // namespace

void parse_sse_events(SseTextBuffer& buffer, std::vector<SseEvent>& out) {
    const std::string_view s = buffer.text;
    size_t consumed = 0;  // start of the first event not yet cut
    for (size_t i = buffer.scanned; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\n' && c != '\r') continue;
        const size_t len = boundary_at(s, i);
        if (len == 0) continue;
        parse_block(s.substr(consumed, i - consumed), out);
        consumed = i + len;
        i = consumed - 1;
    }
    // A boundary of up to 4 bytes may still be completed by the next text.
    const size_t rest = s.size() - consumed;
    if (consumed > 0) buffer.text.erase(0, consumed);
    buffer.scanned = rest > 3 ? rest - 3 : 0;
}

std::vector<SseEvent> parse_sse_events(SseTextBuffer& buffer) {
    std::vector<SseEvent> out;
    parse_sse_events(buffer, out);
    return out;
}

}  // namespace corvane::cli
