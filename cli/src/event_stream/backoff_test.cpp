#include "event_stream/backoff.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::cli {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Steps the back-off through `outcomes`; each result is the wait in whole
// seconds, or -1 when the run gives up (with the message in `message`).
std::vector<long> waits(ReconnectBackoff& b, const std::vector<ReconnectOutcome>& outcomes,
                        std::string* message = nullptr) {
    std::vector<long> out;
    for (const auto& o : outcomes) {
        auto next = next_reconnect_delay(b, o);
        if (auto* m = std::get_if<std::string>(&next)) {
            if (message) *message = *m;
            out.push_back(-1);
            break;
        }
        out.push_back(std::chrono::duration_cast<seconds>(std::get<milliseconds>(next)).count());
    }
    return out;
}

const auto transport = ReconnectOutcome::transport_failure();
const auto lost = ReconnectOutcome::connection_lost();
ReconnectOutcome status(uint16_t c) { return ReconnectOutcome::http_status(c); }

TEST(ReconnectBackoff, DoublesToTheCapAndRetries503ForEver) {
    ReconnectBackoff b;
    EXPECT_EQ(waits(b, std::vector<ReconnectOutcome>(8, status(503))),
              (std::vector<long>{1, 2, 4, 8, 16, 30, 30, 30}));
    EXPECT_EQ(b.failures, 0u);
}

TEST(ReconnectBackoff, GivesUpOnFinalStatusesAtOnce) {
    struct Case {
        uint16_t code;
        std::string message;
    };
    const std::string missing =
        ": this endpoint does not exist there; reconnecting cannot change that";
    const std::string creds =
        "the admin server rejected the credentials; reconnecting cannot change that";
    for (const Case& c : std::vector<Case>{{400, "the admin server answered 400" + missing},
                                           {404, "the admin server answered 404" + missing},
                                           {405, "the admin server answered 405" + missing},
                                           {410, "the admin server answered 410" + missing},
                                           {401, creds},
                                           {403, creds}}) {
        ReconnectBackoff b;
        std::string message;
        EXPECT_EQ(waits(b, {status(c.code)}, &message), std::vector<long>{-1}) << c.code;
        EXPECT_EQ(message, c.message);
    }
    for (uint16_t retried : {402, 406, 409, 429, 500, 302, 101}) {
        ReconnectBackoff b;
        EXPECT_EQ(waits(b, {status(retried)}), std::vector<long>{1}) << retried;
    }
}

TEST(ReconnectBackoff, FiveTransportFailuresInARowEndTheRun) {
    ReconnectBackoff b;
    std::string message;
    // Statuses in between neither count nor reset.
    EXPECT_EQ(
        waits(b, {transport, transport, status(503), transport, transport, transport}, &message),
        (std::vector<long>{1, 2, 4, 8, 16, -1}));
    EXPECT_EQ(message, "the admin server could not be reached in 5 consecutive attempts");
}

TEST(ReconnectBackoff, LostConnectionResetsFailuresAndStableOneResetsDelay) {
    ReconnectBackoff b;
    EXPECT_EQ(waits(b, {transport, transport, transport, transport}),
              (std::vector<long>{1, 2, 4, 8}));
    // Short-lived connection: failures start again, the doubled delay survives.
    note_connection_lost(b, seconds(3));
    EXPECT_EQ(b.failures, 0u);
    EXPECT_EQ(waits(b, {lost}), std::vector<long>{16});
    EXPECT_EQ(b.delay, seconds(30));
    // A connection that lasted the stable time from its attempt's start.
    note_connection_lost(b, seconds(10));
    EXPECT_EQ(waits(b, {lost, transport, transport, transport, transport}),
              (std::vector<long>{1, 2, 4, 8, 16}));
}

}  // namespace
}  // namespace corvane::cli
