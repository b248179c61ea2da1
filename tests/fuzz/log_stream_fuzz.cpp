// libFuzzer target for the `log` event stream, from the body's bytes to the
// printed lines. The first byte picks the options (output format, headers,
// colour, filters) and the size of the pieces the body arrives in; the rest
// is the body. The threaded printer must print exactly what a plain
// receive-and-print loop prints from the same pieces, warnings included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "commands/log/log_options.hpp"
#include "commands/log/parallel_request_log.hpp"
#include "commands/log/request_event_run.hpp"
#include "commands/log/request_log_printer.hpp"
#include "sse/sse_receiver.hpp"

using namespace corvane::cli;

namespace {

LogOptions options_from(uint8_t pick) {
    LogOptions options;
    if (pick & 1) options.format = "json";
    options.headers = (pick & 2) != 0;
    if (pick & 4) options.filters.url = "*a*";
    if (pick & 8) {
        options.filters.status = 200;
        options.filters.exclude_pass = true;
    }
    return options;
}

// One receiver and one printer on this thread: what `log` should print.
std::string printed_plainly(const LogOptions& options, bool colour, std::string_view body,
                            size_t step, std::string& warnings) {
    SseReceiver receiver;
    RequestLogPrinter printer(options, colour);
    std::string out;
    for (size_t at = 0; at < body.size(); at += step) {
        const std::string piece(body.substr(at, step));
        const bool kept = receiver.receive(piece, [&](const SseEvent& event) {
            if (is_request_event(event)) printer.take(event.data, out);
        });
        if (!kept) warnings += sse_buffer_warning() + "\n";
    }
    return out;
}

// One threaded printer with colour and one without, made once and restarted
// for each input (starting threads for every input would be most of the
// work). Their options are set between inputs, while no batch is in flight.
struct Threaded {
    LogOptions options;
    std::string out, warnings;
    std::unique_ptr<ParallelRequestLog> log;
};

Threaded& threaded_for(bool colour) {
    static std::array<std::unique_ptr<Threaded>, 2> made;
    auto& t = made[colour ? 1 : 0];
    if (!t) {
        t = std::make_unique<Threaded>();
        Threaded* self = t.get();
        t->log = std::make_unique<ParallelRequestLog>(
            self->options, colour, [self](std::string_view text) { self->out += text; },
            [self](std::string_view text) { self->warnings += text; }, 2);
    }
    return *t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const LogOptions options = options_from(data[0]);
    const bool colour = (data[0] & 16) != 0;
    const size_t step = size_t(data[0] >> 5) * 37 + 1;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string expected_warnings;
    const std::string expected = printed_plainly(options, colour, body, step, expected_warnings);

    Threaded& t = threaded_for(colour);
    t.log->restart();
    t.options = options;
    t.out.clear();
    t.warnings.clear();
    std::string piece;
    for (size_t at = 0; at < body.size(); at += step) {
        piece.assign(body.substr(at, step));
        t.log->submit(piece);
    }
    t.log->settle();
    if (t.out != expected || t.warnings != expected_warnings) std::abort();
    return 0;
}
