#include "proto/connection/connection.hpp"

#include <algorithm>

#include "proto/fatal.hpp"
#include "proto/overload.hpp"
#include "trace/events.hpp"

namespace corvane::h2 {
Connection::Connection(std::shared_ptr<Streams> streams, std::unique_ptr<FrameWriter> writer,
                       FramedRead reader, Settings local_settings)
    : streams_(std::move(streams)), writer_(std::move(writer)), reader_(std::move(reader)) {
    settings_.local_frame = std::move(local_settings);
}

Connection::~Connection() {
    // Dropping the connection ends every stream still waiting.
    streams_->recv_eof(true);
    streams_->clear_response_send_deadlines();
}

std::optional<UserError> Connection::queue_local_settings(Settings s) {
    if (settings_.local != SettingsState::Local::Acked) return UserError::SendSettingsWhilePending;
    settings_.local = SettingsState::Local::Queued;
    settings_.local_frame = std::move(s);
    return std::nullopt;
}

ConnPoll Connection::poll(Waiter* self) {
    if (!streams_->is_in_use()) go_away_and_close(Reason::NO_ERROR, {});
    const bool was_in_use = streams_->is_in_use();
    ConnPoll r = Pending{};
    if (auto expired = streams_->sweep_response_send_deadlines(self)) {
        r = Error::from(ProtoError::from_io(*expired));
    } else {
        r = main_loop(self);
    }
    if (auto* err = std::get_if<Error>(&r)) {
        // Streams keep the inner error; rebuild it from the boundary value.
        if (err->is_io()) {
            streams_->handle_error(ProtoError::from_io(err->into_io()));
        } else if (const auto* g = std::get_if<Error::GoAway>(&err->kind())) {
            streams_->handle_error(ProtoError::go_away(g->debug_data, g->reason, g->initiator));
        }
    }
    if (!std::holds_alternative<Pending>(r)) streams_->clear_response_send_deadlines();
    if (std::holds_alternative<Pending>(r) && was_in_use && !streams_->is_in_use()) self->wake();
    return r;
}

ConnPoll Connection::main_loop(Waiter* self) {
    for (;;) {
        switch (state_.kind) {
            case StateKind::Open: {
                Inner r = poll_inner(self);
                if (std::holds_alternative<Pending>(r)) {
                    if (auto w = write_pending(self)) return *w;
                    if (!received_go_away_ && (go_away_.close_when_sent || !go_away_.announced))
                        return Pending{};
                    if (streams_->counts().has_streams()) return Pending{};
                    go_away_and_close(Reason::NO_ERROR, {});
                    continue;
                }
                if (std::holds_alternative<InnerDone>(r)) {
                    state_ = State{StateKind::Closing, Reason::NO_ERROR, Initiator::Library};
                    continue;
                }
                const ProtoError& e = std::get<ProtoError>(r);
                if (e.is_reset()) {
                    if (e.initiator == Initiator::Remote) continue;
                    if (auto g = streams_->reset_stream_for_error(e.stream_id, e.reason)) {
                        handle_poll_error(g->reason, g->debug_data, Initiator::Library);
                    }
                    continue;
                }
                if (e.is_go_away()) {
                    handle_poll_error(e.reason, e.debug_data, e.initiator);
                    continue;
                }
                streams_->handle_error(e);
                if (!streams_->has_queued_frames() && e.io.kind == IoErrorKind::UnexpectedEof &&
                    received_go_away_ && received_go_away_->error_code == Reason::NO_ERROR) {
                    state_ = State{StateKind::Closed, Reason::NO_ERROR, Initiator::Library};
                    continue;
                }
                return Error::from(e);
            }
            case StateKind::Closing: {
                FlushResult f = closing_flushed_ ? writer_->shutdown() : writer_->flush();
                if (auto* io = std::get_if<IoError>(&f))
                    return Error::from(ProtoError::from_io(*io));
                if (std::get<Flush>(f) == Flush::Pending) return Pending{};
                if (!closing_flushed_) {
                    closing_flushed_ = true;
                    continue;
                }
                state_.kind = StateKind::Closed;
                continue;
            }
            case StateKind::Closed:
                return take_final_result();
        }
    }
}

ConnPoll Connection::take_final_result() {
    const std::optional<GoAway> theirs = std::exchange(received_go_away_, std::nullopt);
    if (theirs && theirs->error_code != Reason::NO_ERROR) {
        return Error::from(
            ProtoError::go_away(theirs->debug_data, theirs->error_code, Initiator::Remote));
    }
    if (state_.reason == Reason::NO_ERROR) return Done{};
    return Error::from(ProtoError::go_away({}, state_.reason, state_.initiator));
}

void Connection::handle_poll_error(Reason reason, Bytes debug_data, Initiator initiator) {
    events::emit_with(events::Level::Debug, "muxwell::proto::connection", [&] {
        return "Connection::poll; connection error: " +
               debug_string(ProtoError::go_away(debug_data, reason, initiator));
    });
    if (go_away_.announced && go_away_.announced->second == reason) {
        state_ = State{StateKind::Closing, reason, initiator};
        return;
    }
    streams_->handle_error(ProtoError::go_away(debug_data, reason, initiator));
    go_away_and_close(reason, std::move(debug_data));
}

void Connection::go_away_and_close(Reason reason, Bytes debug_data) {
    const StreamId id = streams_->last_processed_id();
    go_away_.close_when_sent = true;
    if (go_away_.announced && *go_away_.announced == std::pair{id, reason}) return;
    if (go_away_.announced && go_away_.announced->first < id) {
        fatal("GOAWAY stream IDs shouldn't be higher; last_processed_id = " +
              std::to_string(go_away_.announced->first.value()) +
              ", f.last_stream_id() = " + std::to_string(id.value()));
    }
    go_away_.announced = {id, reason};
    go_away_.pending_frame = GoAway{id, reason, std::move(debug_data)};
}

std::optional<Connection::Inner> Connection::writer_ready() {
    if (writer_->has_capacity()) return std::nullopt;
    FlushResult f = writer_->flush();
    if (auto* io = std::get_if<IoError>(&f)) return Inner{ProtoError::from_io(*io)};
    if (writer_->has_capacity()) return std::nullopt;
    return Inner{Pending{}};
}

Connection::Inner Connection::poll_inner(Waiter* self) {
    streams_->expire_reset_streams();
    for (;;) {
        // An owed GOAWAY goes out before anything else is read.
        if (go_away_.pending_frame) {
            if (auto r = writer_ready()) {
                if (std::holds_alternative<ProtoError>(*r)) go_away_.pending_frame.reset();
                return *r;
            }
            const Reason reason = go_away_.pending_frame->error_code;
            writer_->buffer(Frame{*std::exchange(go_away_.pending_frame, std::nullopt)});
            if (go_away_.close_when_sent) return library_go_away(reason);
        } else if (go_away_.close_when_sent && go_away_.announced) {
            return library_go_away(go_away_.announced->second);
        }
        if (auto r = write_control_frames(self)) return *r;

        // Read one frame.
        std::optional<Frame> frame;
        ReadResult rr = reader_.next();
        if (auto* f = std::get_if<Frame>(&rr)) {
            frame = std::move(*f);
        } else if (std::holds_alternative<ReadPending>(rr)) {
            if (read_error_) return ProtoError::from_io(*read_error_);
            return Pending{};
        } else if (auto* e = std::get_if<ProtoError>(&rr)) {
            return *e;
        }
        auto outcome = recv_frame(std::move(frame));
        if (auto* e = std::get_if<ProtoError>(&outcome)) return *e;
        if (std::get<Outcome>(outcome) == Outcome::Finished) return InnerDone{};
    }
}

std::optional<Connection::Inner> Connection::write_control_frames(Waiter* self) {
    if (auto pong = ping_.take_pending_pong()) {
        if (auto r = writer_ready()) {
            ping_.put_back_pong(*pong);
            return r;
        }
        writer_->buffer(Frame{Ping::pong(*pong)});
    }
    if (auto ping = ping_.ping_to_write(self)) {
        if (auto r = writer_ready()) return r;
        writer_->buffer(Frame{*ping});
        ping_.mark_ping_written();
    }
    if (settings_.remote) {
        if (auto r = writer_ready()) return r;
        writer_->buffer(Frame{Settings::ack()});
        const Settings peer = *std::exchange(settings_.remote, std::nullopt);
        const bool is_initial = !settings_.peer_initial_seen;
        settings_.peer_initial_seen = true;
        if (auto err = streams_->apply_peer_settings(peer, is_initial)) return Inner{*err};
        if (peer.header_table_size)
            writer_->set_header_table_size(std::min<uint32_t>(*peer.header_table_size, 4096));
        if (peer.max_frame_size) writer_->set_max_frame_size(*peer.max_frame_size);
    }
    if (settings_.local == SettingsState::Local::Queued) {
        if (auto r = writer_ready()) return r;
        writer_->buffer(Frame{settings_.local_frame});
        settings_.local = SettingsState::Local::AwaitingAck;
    }
    if (streams_->has_refused()) {
        if (auto r = writer_ready()) return r;
        writer_->buffer(Frame{Reset::make(*streams_->take_refused(), Reason::REFUSED_STREAM)});
    }
    return std::nullopt;
}

std::variant<Connection::Outcome, ProtoError> Connection::recv_frame(std::optional<Frame> frame) {
    if (!frame) {
        streams_->recv_eof(false);
        return Outcome::Finished;
    }
    std::optional<ProtoError> err = std::visit(
        Overload{
            [&](Data& f) { return streams_->recv_data(std::move(f)); },
            [&](Headers& f) { return streams_->recv_headers(std::move(f)); },
            [&](Reset& f) { return streams_->recv_reset(f); },
            [&](PushPromise& f) { return streams_->recv_push_promise(f); },
            [&](Settings& f) { return handle_settings_frame(std::move(f)); },
            [&](GoAway& f) {
                auto e = streams_->recv_go_away(f);
                if (!e) received_go_away_ = std::move(f);
                return e;
            },
            [&](Ping& f) -> std::optional<ProtoError> {
                if (ping_.handle_ping_frame(f) == PingPong::Answer::ShutdownAcknowledged) {
                    check(go_away_.announced.has_value(), "received unexpected shutdown ping");
                    go_away_and_close(Reason::NO_ERROR, {});
                }
                return std::nullopt;
            },
            [&](WindowUpdate& f) { return streams_->recv_window_update(f); },
            [&](Priority&) -> std::optional<ProtoError> { return std::nullopt; },
        },
        *frame);
    if (err) return *err;
    return Outcome::KeepReading;
}

std::optional<ProtoError> Connection::handle_settings_frame(Settings s) {
    if (!s.is_ack()) {
        settings_.remote = std::move(s);
        return std::nullopt;
    }
    if (settings_.local != SettingsState::Local::AwaitingAck)
        return library_go_away(Reason::PROTOCOL_ERROR);
    if (auto err = apply_acknowledged_settings(settings_.local_frame)) return err;
    settings_.local = SettingsState::Local::Acked;
    return std::nullopt;
}

std::optional<ProtoError> Connection::apply_acknowledged_settings(const Settings& s) {
    if (s.max_frame_size) reader_.set_max_frame_size(*s.max_frame_size);
    if (s.max_header_list_size) reader_.set_max_header_list_size(*s.max_header_list_size);
    if (s.header_table_size) reader_.decoder().queue_size_update(*s.header_table_size);
    return streams_->apply_local_settings(s);
}

std::optional<ConnPoll> Connection::write_pending(Waiter* self) {
    if (auto expired = streams_->sweep_response_send_deadlines(self))
        return Error::from(ProtoError::from_io(*expired));
    for (;;) {
        if (!writer_->has_capacity()) {
            FlushResult f = writer_->flush();
            if (auto* io = std::get_if<IoError>(&f)) return Error::from(ProtoError::from_io(*io));
            if (std::get<Flush>(f) == Flush::Pending || !writer_->has_capacity()) return Pending{};
        }
        if (!streams_->write_window_updates(*writer_)) continue;
        const bool full = streams_->buffer_pending(*writer_);
        if (!full) streams_->set_conn_task(self);
        if (full) continue;
        FlushResult f = writer_->flush();
        if (auto* io = std::get_if<IoError>(&f)) return Error::from(ProtoError::from_io(*io));
        if (std::get<Flush>(f) == Flush::Pending) return Pending{};
        return std::nullopt;
    }
}

}  // namespace corvane::h2
