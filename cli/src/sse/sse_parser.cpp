#include "sse/sse_parser.hpp"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

using Fields = SseCutState::Fields;

// A field's text; an empty one need not have a valid offset.
std::string_view slice(std::string_view text, size_t at, size_t len) {
    return len == 0 ? std::string_view() : text.substr(at, len);
}

// Reads one complete line (no line end in it) of the event being read.
void apply_line(std::string_view text, size_t at, size_t len, Fields& f, std::string& joined) {
    const std::string_view line = text.substr(at, len);
    if (line.front() == ':') return;  // comment
    std::string_view name = line;
    size_t value_at = at + len, value_len = 0;
    // The two fields used are found without searching for the colon.
    size_t colon = std::string_view::npos;
    if (line.starts_with("data:")) {
        colon = 4;
    } else if (line.starts_with("event:")) {
        colon = 5;
    } else {
        colon = line.find(':');
    }
    if (colon != std::string_view::npos) {
        name = line.substr(0, colon);
        value_at = at + colon + 1;
        value_len = len - colon - 1;
        if (value_len > 0 && text[value_at] == ' ') ++value_at, --value_len;
    }
    if (name == "data") {
        if (!f.has_data) {
            f.has_data = true;
            f.data_at = value_at;
            f.data_len = value_len;
            return;
        }
        if (!f.data_joined) {
            joined.assign(slice(text, f.data_at, f.data_len));
            f.data_joined = true;
        }
        if (!joined.empty()) joined.push_back('\n');
        joined.append(text.substr(value_at, value_len));
    } else if (name == "event") {
        f.event_at = value_at;
        f.event_len = value_len;
    }
}

// Hands on the event whose fields were read, when it carries data.
void dispatch(std::string_view text, const Fields& f, const std::string& joined,
              const SseEventHandler& handle) {
    const std::string_view data =
        f.data_joined ? std::string_view(joined) : slice(text, f.data_at, f.data_len);
    if (!data.empty()) handle(SseEvent{slice(text, f.event_at, f.event_len), data});
}

// The first line-end byte ('\n' or '\r') at or after `from`, or npos. One
// pass that stops there, sixteen bytes per step: a search for the first
// line end never reads the rest of a long text.
size_t next_line_end(std::string_view s, size_t from) {
    const char* p = s.data();
    const size_t n = s.size();
    size_t i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned hits = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
        if (hits != 0) return i + size_t(__builtin_ctz(hits));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r') return i;
    }
    return std::string_view::npos;
}

}  // namespace

size_t cut_sse_events(std::string_view s, SseCutState& state, const SseEventHandler& handle) {
    size_t consumed = 0;  // start of the first event not yet cut
    for (size_t i = next_line_end(s, state.scanned); i != std::string_view::npos;
         i = next_line_end(s, i + 1)) {
        // Every line end closes a line; lines already read (the search may
        // look at the last few bytes again) and empty lines are skipped.
        if (i > state.applied)
            apply_line(s, state.applied, i - state.applied, state.fields, state.joined);
        state.applied = std::max(state.applied, i + 1);
        const size_t len = boundary_at(s, i);
        if (len == 0) continue;
        dispatch(s, state.fields, state.joined, handle);
        state.fields = {};
        consumed = i + len;
        state.applied = consumed;
        i = consumed - 1;
    }
    // A boundary of up to 4 bytes may still be completed by the next text.
    const size_t rest = s.size() - consumed;
    state.scanned = rest > 3 ? rest - 3 : 0;
    state.applied -= consumed;
    Fields& f = state.fields;
    if (f.event_len > 0) f.event_at -= consumed;
    if (f.data_len > 0 && !f.data_joined) f.data_at -= consumed;
    return consumed;
}

namespace {

// True when the line end at `i` may still become the start of a boundary once
// more text arrives ("\r\n\r" could become "\r\n\r\n").
bool undecided_at(std::string_view s, size_t i) {
    const size_t left = s.size() - i;
    if (left == 1) return true;
    return s[i] == '\r' && s[i + 1] == '\n' && left < 4 && (left == 2 || s[i + 2] == '\r');
}

}  // namespace

size_t first_boundary_end(std::string_view tail, std::string_view more) {
    // A boundary starting in the last three bytes of `tail`, seen whole.
    if (tail.size() > 3) tail.remove_prefix(tail.size() - 3);
    std::string joint(tail);
    joint.append(more.substr(0, 3));
    for (size_t i = 0; i < tail.size(); ++i) {
        if (joint[i] != '\n' && joint[i] != '\r') continue;
        if (const size_t len = boundary_at(joint, i); len > 0) return i + len - tail.size();
        if (undecided_at(joint, i)) return std::string_view::npos;
    }
    for (size_t i = next_line_end(more, 0); i != std::string_view::npos;
         i = next_line_end(more, i + 1)) {
        if (const size_t len = boundary_at(more, i); len > 0) return i + len;
        if (undecided_at(more, i)) return std::string_view::npos;
    }
    return std::string_view::npos;
}

void cut_whole_events(std::string_view run, const SseEventHandler& handle) {
    SseCutState state;
    cut_sse_events(run, state, handle);
}

size_t whole_events_end(std::string_view s) {
    const auto line_end = [&](size_t i) { return s[i] == '\n' || s[i] == '\r'; };
    size_t before = s.size();  // the search looks before this offset
    for (;;) {
        size_t k = before;  // the end of the last run of line ends before `before`
        while (k > 0 && !line_end(k - 1)) --k;
        if (k == 0) return 0;
        size_t r = k - 1;  // its start
        while (r > 0 && line_end(r - 1)) --r;
        // A run at the very end may still grow; the one in front of it is decided.
        if (k < s.size()) {
            const std::string_view run = s.substr(r, k - r);
            if (run.find("\n\n") != run.npos || run.find("\r\r") != run.npos ||
                run.find("\r\n\r\n") != run.npos) {
                return k;
            }
        }
        before = r;
    }
}

void parse_sse_events(SseTextBuffer& buffer, const SseEventHandler& handle) {
    const size_t consumed = cut_sse_events(buffer.text, buffer.state, handle);
    if (consumed > 0) buffer.text.erase(0, consumed);
}

}  // namespace corvane::cli
