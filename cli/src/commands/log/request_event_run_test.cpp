/*
 * Checks that print_event_run prints exactly what cutting every event with cut_whole_events and
 * printing its request events prints. print_event_run reads events of the usual "event:
 * request\ndata: " shape where they lie. Each run mixes usual events with shapes that must go the
 * general way: CRLF line ends, extra data or field lines, odd spacing, other event names,
 * unreadable data, long events and long runs. Two option sets are tried, JSON output and a
 * request-id filter.
 */
#include "commands/log/request_event_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sse/sse_parser.hpp"

namespace corvane::cli {
namespace {

// Builds a compact object of the required members with `id` as request_id. A non-empty `extra`
// member is joined after a comma.
std::string object(const std::string& id, const std::string& extra = "") {
    return R"({"request_id":")" + id +
           R"(","timestamp":"2024-05-01T10:15:02Z","method":"GET","path":"/p","host":"h",)"
           R"("client_ip":"10.0.0.1","status":200,"duration_ms":1,"cache_status":"HIT")" +
           (extra.empty() ? "" : "," + extra) + "}";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// What the events of `run` print when every event is cut the general way.
std::string printed_the_general_way(std::string_view run, const LogOptions& options) {
    // A fresh printer per call, so nothing carries over from an earlier case or option set.
    RequestLogPrinter printer(options, false);
    std::string out;
    cut_whole_events(run, [&](const SseEvent& event) {
        if (is_request_event(event)) printer.take(event.data, out);
    });
    return out;
}

// Events of the usual shape are read where they lie; every other shape
// next to them must print exactly what cutting each event first prints.
TEST(PrintEventRun, SameOutputAsCuttingEveryEvent) {
    // The usual shape with id "a", the only id the filtered options let through.
    const std::string usual = "event: request\ndata: " + object("a") + "\n\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"usual events only",
         usual + "event: request\ndata: " + object("b", R"("query":"q=1")") + "\n\n"},
        {"comment between", usual + ": keep-alive\n\n" + usual},
        {"extra line ends after an event", usual + "\n\n\n" + usual},
        {"crlf lines", "event: request\r\ndata: " + object("c") + "\r\n\r\n" + usual},
        {"two spaces after data:", "event: request\ndata:  " + object("d") + "\n\n" + usual},
        {"no space after data:", "event: request\ndata:" + object("e") + "\n\n"},
        {"a second data line", "event: request\ndata: " + object("f") + "\ndata: x\n\n" + usual},
        {"a line after the data", "event: request\ndata: " + object("g") + "\nid: 7\n\n" + usual},
        {"junk after the object", "event: request\ndata: " + object("h") + " x\n\n" + usual},
        {"data with white space", "event: request\ndata: { \"x\": 1 }\n\n" + usual},
        {"unknown key",
         "event: request\ndata: " + object("i", R"("extra":[1,{"y":null}])") + "\n\n"},
        {"escape in a text", "event: request\ndata: " + object("j\\u0041") + "\n\n"},
        {"spaced event name", "event:  request \ndata: " + object("k") + "\n\n" + usual},
        {"other event name", "event: requests\ndata: " + object("l") + "\n\n" + usual},
        {"data before the name", "data: " + object("m") + "\nevent: request\n\n" + usual},
        {"run ending in crlf pairs", usual + "event: request\ndata: " + object("n") + "\r\n\r\n"},
        {"unreadable event", "event: request\ndata: {\"status\":1}\n\n" + usual},
        // Events cut the usual way among long runs and long events.
        {"comment before a long run", ": keep-alive\n\n" + repeated(usual, 20)},
        {"event longer than the window",
         "event: request\ndata: " + object("o", R"("note":")" + std::string(5000, 'n') + "\"") +
             "\n\n" + usual},
        {"crlf pair at a window's edge", "data: " + std::string(1016, 'x') + "\r\n\r\n" + usual},
    };
    LogOptions json;
    json.format = "json";
    LogOptions filtered;
    // Events with any other request_id are dropped, so both paths must drop the same ones.
    filtered.filters.request_id = "a";
    for (const auto& [what, run] : cases) {
        for (const LogOptions* options : {&json, &filtered}) {
            RequestLogPrinter printer(*options, false);
            std::string out;
            // A fresh printer here too, so both sides start from the same printer state.
            print_event_run(run, printer, out);
            EXPECT_EQ(out, printed_the_general_way(run, *options)) << what;
        }
        // Without this, a case holding no readable request event would compare two empty outputs
        // and prove nothing.
        EXPECT_FALSE(printed_the_general_way(run, json).empty()) << what << ": prints something";
    }
}

}  // namespace
}  // namespace corvane::cli
