#include "proto/streams/state.hpp"

#include <gtest/gtest.h>

#include "proto/streams/stream.hpp"

namespace corvane::h2 {
namespace {

using S = State;
constexpr Peer AH = Peer::AwaitingHeaders;
constexpr Peer ST = Peer::Streaming;
const State kEnd = S::Closed{Cause{Cause::EndStream{}}};
const ProtoError kConnErr = library_go_away(Reason::PROTOCOL_ERROR);

TEST(State, SendOpenTable) {
    struct Case {
        State from;
        bool eos;
        std::optional<State> to;  // none: UnexpectedFrameType
    };
    const Case cases[] = {
        {S::Idle{}, false, S::Open{ST, AH}},
        {S::Idle{}, true, S::HalfClosedLocal{AH}},
        {S::Open{AH, ST}, false, S::Open{ST, ST}},
        {S::Open{AH, ST}, true, S::HalfClosedLocal{ST}},
        {S::HalfClosedRemote{AH}, false, S::HalfClosedRemote{ST}},
        {S::ReservedLocal{}, true, kEnd},
        {S::Open{ST, AH}, false, std::nullopt},
        {S::HalfClosedLocal{AH}, false, std::nullopt},
        {kEnd, false, std::nullopt},
    };
    for (const auto& c : cases) {
        State s = c.from;
        const auto err = s.send_open(c.eos);
        if (c.to) {
            EXPECT_FALSE(err) << c.from.debug();
            EXPECT_EQ(s, *c.to) << c.from.debug();
        } else {
            EXPECT_EQ(err, UserError::UnexpectedFrameType) << c.from.debug();
            EXPECT_EQ(s, c.from);
        }
    }
}

TEST(State, RecvOpenTable) {
    struct Case {
        State from;
        bool eos, info;
        std::variant<bool, ProtoError> result;
        State to;
    };
    const Case cases[] = {
        {S::Idle{}, true, false, true, S::HalfClosedRemote{AH}},
        {S::Idle{}, false, true, true, S::Open{AH, AH}},
        {S::Idle{}, false, false, true, S::Open{AH, ST}},
        {S::ReservedRemote{}, true, false, true, kEnd},
        {S::ReservedRemote{}, false, true, true, S::ReservedRemote{}},
        {S::ReservedRemote{}, false, false, true, S::HalfClosedLocal{ST}},
        {S::Open{ST, AH}, true, true, false, S::HalfClosedRemote{ST}},
        {S::Open{ST, AH}, false, true, false, S::Open{ST, AH}},   // 100 then...
        {S::Open{ST, AH}, false, false, false, S::Open{ST, ST}},  // ...200
        {S::HalfClosedLocal{AH}, true, false, false, kEnd},
        {S::HalfClosedLocal{AH}, false, true, false, S::HalfClosedLocal{AH}},
        {S::HalfClosedLocal{AH}, false, false, false, S::HalfClosedLocal{ST}},
        {S::Open{ST, ST}, false, false, kConnErr, S::Open{ST, ST}},
        {kEnd, true, false, kConnErr, kEnd},
    };
    for (const auto& c : cases) {
        State s = c.from;
        EXPECT_EQ(s.recv_open(c.eos, c.info), c.result) << c.from.debug();
        EXPECT_EQ(s, c.to) << c.from.debug();
    }
}

TEST(State, CloseAndReserveTransitions) {
    State s = S::Open{ST, ST};
    EXPECT_FALSE(s.recv_close());
    EXPECT_EQ(s, (S::HalfClosedRemote{ST}));
    s.send_close();
    EXPECT_EQ(s, kEnd);
    EXPECT_EQ(s.recv_close(), kConnErr);

    State r = S::Idle{};
    EXPECT_FALSE(r.reserve_remote());
    EXPECT_EQ(r, S::ReservedRemote{});
    EXPECT_EQ(r.reserve_remote(), kConnErr);
}

TEST(State, RecvResetTable) {
    const ProtoError rst = ProtoError::reset(StreamId(1), Reason::CANCEL, Initiator::Remote);
    const State after_end = S::Closed{Cause{Cause::ErrorAfterEndStream{rst}}};
    const State plain = S::Closed{Cause{Cause::Error{rst}}};
    struct Case {
        State from;
        bool queued;
        State to;
    };
    const Case cases[] = {
        {S::HalfClosedRemote{ST}, false, after_end},
        {S::Open{ST, ST}, false, plain},
        {kEnd, false, kEnd},      // nothing queued: unchanged
        {kEnd, true, after_end},  // frames still queued
        {S::HalfClosedLocal{ST}, false, plain},
    };
    for (const auto& c : cases) {
        State s = c.from;
        s.recv_reset(StreamId(1), Reason::CANCEL, c.queued);
        EXPECT_EQ(s, c.to) << c.from.debug();
    }
    State s = after_end;
    EXPECT_EQ(s.check_recv_open(), (std::variant<bool, ProtoError>{false}));
    EXPECT_TRUE(s.is_recv_end_reached());
}

TEST(State, CheckRecvOpenAndLocalErrors) {
    const ProtoError remote = ProtoError::reset(StreamId(1), Reason::CANCEL, Initiator::Remote);
    const ProtoError io = io_error(IoErrorKind::BrokenPipe);
    State sched;
    sched.set_scheduled_reset(Reason::CANCEL);
    EXPECT_EQ(sched.check_recv_open(),
              (std::variant<bool, ProtoError>{library_go_away(Reason::CANCEL)}));
    EXPECT_TRUE(sched.is_local_error());
    EXPECT_FALSE(State(S::Closed{Cause{Cause::Error{remote}}}).is_local_error());
    EXPECT_TRUE(State(S::Closed{Cause{Cause::Error{io}}}).is_local_error());
    EXPECT_EQ(State(S::Open{ST, ST}).check_recv_open(), (std::variant<bool, ProtoError>{true}));
    EXPECT_EQ(State(S::HalfClosedRemote{ST}).check_recv_open(),
              (std::variant<bool, ProtoError>{false}));
    State eof = S::Open{ST, ST};
    eof.recv_eof();
    EXPECT_EQ(eof.check_recv_open(),
              (std::variant<bool, ProtoError>{
                  io_error(IoErrorKind::BrokenPipe, "stream closed because of a broken pipe")}));
}

TEST(Stream, IsClosedWaitsForTheDeadlineOnlyOnACleanEnd) {
    Stream s(StreamId(1), 65535, 65535);
    s.state = kEnd;
    s.response_deadline = std::make_shared<ResponseDeadline>();
    EXPECT_FALSE(s.is_closed());
    s.state.set_reset(StreamId(1), Reason::CANCEL, Initiator::User);
    EXPECT_TRUE(s.is_closed());
}

TEST(Stream, NewWithTheLargestReceiveWindow) {
    Stream s(StreamId(1), 0, kMaxWindowSize);
    EXPECT_EQ(s.recv_flow.window_size(), kMaxWindowSize);
    EXPECT_EQ(s.recv_flow.available(), static_cast<int32_t>(kMaxWindowSize));
    EXPECT_EQ(s.send_flow.available(), 0);
    EXPECT_TRUE(s.is_recv);
}

}  // namespace
}  // namespace corvane::h2
