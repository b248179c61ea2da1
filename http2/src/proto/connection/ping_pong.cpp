#include "proto/connection/ping_pong.hpp"

#include "proto/fatal.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {

bool UserPings::send_ping() {
    if (s_->state != UserPingStateKind::NoPing) return false;
    s_->state = UserPingStateKind::PingRequested;
    take_and_wake(s_->ping_waker);
    return true;
}

std::optional<bool> UserPings::poll_pong(Waiter* w) {
    park(s_->pong_waker, w);
    if (s_->state == UserPingStateKind::PongReceived) {
        s_->state = UserPingStateKind::NoPing;
        return true;
    }
    if (s_->state == UserPingStateKind::PingClosed) return false;
    return std::nullopt;
}

PingPong::~PingPong() {
    if (user_pings_) {
        user_pings_->state = UserPingStateKind::PingClosed;
        take_and_wake(user_pings_->pong_waker);
    }
}

PingPong::Answer PingPong::handle_ping_frame(const Ping& frame) {
    check(!pending_pong_, "assertion failed: self.pending_pong.is_none()");
    if (!frame.ack) {
        pending_pong_ = frame.payload;
        return Answer::Nothing;
    }
    if (pending_ping_ && pending_ping_->payload == frame.payload) {
        check(frame.payload == kShutdownPingPayload, "pending_ping should be for shutdown");
        pending_ping_.reset();
        return Answer::ShutdownAcknowledged;
    }
    if (user_pings_ && frame.payload == kUserPingPayload &&
        user_pings_->state == UserPingStateKind::PingSent) {
        user_pings_->state = UserPingStateKind::PongReceived;
        take_and_wake(user_pings_->pong_waker);
        return Answer::Nothing;
    }
    // An acknowledgement of a PING never sent: logged and ignored.
    events::emit_with(events::Level::Warn, "muxwell::proto::ping_pong",
                      [&] { return "recv PING ack that we never sent: " + debug_string(frame); });
    return Answer::Nothing;
}

std::optional<Ping> PingPong::ping_to_write(Waiter* w) {
    writing_user_ping_ = false;
    if (pending_ping_) {
        if (pending_ping_->sent) return std::nullopt;
        return Ping{false, pending_ping_->payload};
    }
    if (user_pings_) {
        if (user_pings_->state == UserPingStateKind::PingRequested) {
            writing_user_ping_ = true;
            return Ping{false, kUserPingPayload};
        }
        park(user_pings_->ping_waker, w);
    }
    return std::nullopt;
}

void PingPong::mark_ping_written() {
    if (writing_user_ping_) {
        user_pings_->state = UserPingStateKind::PingSent;
    } else if (pending_ping_) {
        pending_ping_->sent = true;
    }
}

std::optional<UserPings> PingPong::take_user_pings() {
    if (user_pings_taken_) return std::nullopt;
    user_pings_taken_ = true;
    user_pings_ = std::make_shared<UserPingState>();
    return UserPings(user_pings_);
}

}  // namespace corvane::h2
