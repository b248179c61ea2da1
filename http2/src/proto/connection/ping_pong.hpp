#pragma once
// PING bookkeeping of a connection: the answer owed to the peer's PING, the
// connection's own (shutdown) ping, and the HTTP client's user pings, whose
// state is shared with the client's handle.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "frame/ping.hpp"
#include "proto/waker.hpp"

namespace corvane::h2 {

using PingPayload = std::array<uint8_t, 8>;
inline constexpr PingPayload kUserPingPayload{0x3b, 0x7c, 0xdb, 0x7a, 0x0b, 0x87, 0x16, 0xb4};
inline constexpr PingPayload kShutdownPingPayload{0x0b, 0x7b, 0xa2, 0xf0, 0x8b, 0x9b, 0xfe, 0x54};

enum class UserPingStateKind : uint8_t {
    NoPing,
    PingRequested,
    PingSent,
    PongReceived,
    PingClosed
};

struct UserPingState {
    UserPingStateKind state = UserPingStateKind::NoPing;
    WakerSlot ping_waker = nullptr;  // the connection task
    WakerSlot pong_waker = nullptr;  // the HTTP client's task
};

// The HTTP client's handle on user pings.
class UserPings {
  public:
    explicit UserPings(std::shared_ptr<UserPingState> s) : s_(std::move(s)) {}
    // false when a ping is outstanding (SendPingWhilePending) or the connection is gone.
    bool send_ping();
    // Ready(true) on the pong, Ready(false) once the connection is gone, nullopt: pending.
    std::optional<bool> poll_pong(Waiter* w);

  private:
    std::shared_ptr<UserPingState> s_;
};

class PingPong {
  public:
    ~PingPong();
    enum class Answer { Nothing, ShutdownAcknowledged };
    Answer handle_ping_frame(const Ping& frame);
    std::optional<PingPayload> take_pending_pong() {
        return std::exchange(pending_pong_, std::nullopt);
    }
    void put_back_pong(PingPayload p) { pending_pong_ = p; }
    // The PING to write now, if one is due; `register_waker` parks w when a
    // user ping may be requested later.
    std::optional<Ping> ping_to_write(Waiter* w);
    void mark_ping_written();
    std::optional<UserPings> take_user_pings();

  private:
    struct ConnPing {
        PingPayload payload;
        bool sent = false;
    };
    std::optional<PingPayload> pending_pong_;
    std::optional<ConnPing> pending_ping_;
    std::shared_ptr<UserPingState> user_pings_;
    bool user_pings_taken_ = false;
    bool writing_user_ping_ = false;
};

}  // namespace corvane::h2
