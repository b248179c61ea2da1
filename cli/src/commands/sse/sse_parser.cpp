#include "commands/sse/sse_parser.hpp"

#include <algorithm>
#include <cstring>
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

// The fields of one block as they are read. The data stays a view into the
// block while it has one line; a second line moves it into `joined`.
struct BlockFields {
    std::string_view event;
    std::string_view data;
    bool has_data = false;
    bool data_joined = false;
};

void apply_line(std::string_view line, BlockFields& f, std::string& joined) {
    if (line.front() == ':') return;  // comment
    std::string_view name = line, value;
    if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (name == "data") {
        if (!f.has_data) {
            f.has_data = true;
            f.data = value;
            return;
        }
        if (!f.data_joined) {
            joined.assign(f.data);
            f.data_joined = true;
        }
        if (!joined.empty()) joined.push_back('\n');
        joined.append(value);
        f.data = joined;
    } else if (name == "event") {
        f.event = value;
    }
}

// Finds line-end bytes ('\n' or '\r') with memchr, remembering the next
// occurrence of each so that every byte is searched once.
class LineEnds {
public:
    explicit LineEnds(std::string_view s) : s_(s) {}
    // The first line-end byte at or after `from`, or npos.
    size_t next(size_t from) {
        if (!started_ || lf_ < from) lf_ = find('\n', from);
        if (!started_ || cr_ < from) cr_ = find('\r', from);
        started_ = true;
        return std::min(lf_, cr_);
    }

private:
    size_t find(char c, size_t from) const {
        if (from >= s_.size()) return std::string_view::npos;
        const void* hit = std::memchr(s_.data() + from, c, s_.size() - from);
        return hit ? size_t(static_cast<const char*>(hit) - s_.data()) : std::string_view::npos;
    }

    std::string_view s_;
    size_t lf_ = 0, cr_ = 0;
    bool started_ = false;
};

// Parses one block (the text between two boundaries); hands on its event
// when it carries data.
void parse_block(std::string_view block, std::string& joined, const SseEventHandler& handle) {
    BlockFields fields;
    LineEnds ends(block);
    size_t start = 0;
    while (start <= block.size()) {
        size_t end = ends.next(start);
        if (end == std::string_view::npos) end = block.size();
        if (end > start) apply_line(block.substr(start, end - start), fields, joined);
        start = end + 1;
    }
    if (!fields.data.empty()) handle(SseEvent{fields.event, fields.data});
}

}  // namespace

void parse_sse_events(SseTextBuffer& buffer, const SseEventHandler& handle) {
    const std::string_view s = buffer.text;
    size_t consumed = 0;  // start of the first event not yet cut
    LineEnds ends(s);
    for (size_t i = ends.next(buffer.scanned); i != std::string_view::npos; i = ends.next(i + 1)) {
        const size_t len = boundary_at(s, i);
        if (len == 0) continue;
        parse_block(s.substr(consumed, i - consumed), buffer.joined, handle);
        consumed = i + len;
        i = consumed - 1;
    }
    // A boundary of up to 4 bytes may still be completed by the next text.
    const size_t rest = s.size() - consumed;
    if (consumed > 0) buffer.text.erase(0, consumed);
    buffer.scanned = rest > 3 ? rest - 3 : 0;
}

}  // namespace corvane::cli
