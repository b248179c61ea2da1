// libFuzzer target for the server-sent-events reader. The first byte picks
// where the stream is cut into pieces; the events found when the text arrives
// piece by piece must be those found when it arrives at once, and cutting a
// run of whole events apart must find them too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sse/sse_parser.hpp"

using namespace corvane::cli;

namespace {
using Events = std::vector<std::pair<std::string, std::string>>;

SseEventHandler collect(Events& into) {
    return [&into](const SseEvent& e) {
        into.emplace_back(std::string(e.event), std::string(e.data));
    };
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = size_t(data[0] % 17) + 1;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    Events at_once;
    SseTextBuffer whole;
    whole.append(text);
    parse_sse_events(whole, collect(at_once));

    Events in_pieces;
    SseTextBuffer buffer;
    for (size_t at = 0; at < text.size(); at += step) {
        buffer.append(text.substr(at, step));
        parse_sse_events(buffer, collect(in_pieces));
    }
    if (at_once != in_pieces || whole.text != buffer.text) std::abort();

    // The text up to `whole_events_end` holds whole events only.
    const size_t end = whole_events_end(text);
    if (end > text.size()) std::abort();
    Events run;
    cut_whole_events(text.substr(0, end), collect(run));
    if (run.size() > at_once.size() || !std::equal(run.begin(), run.end(), at_once.begin()))
        std::abort();
    return 0;
}
