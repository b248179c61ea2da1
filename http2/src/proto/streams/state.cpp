#include "proto/streams/state.hpp"

#include "proto/fatal.hpp"
#include "proto/overload.hpp"

namespace corvane::h2 {
namespace {

ProtoError conn_protocol_error() { return library_go_away(Reason::PROTOCOL_ERROR); }

std::string peer_debug(Peer p) { return p == Peer::Streaming ? "Streaming" : "AwaitingHeaders"; }

std::string cause_debug(const Cause& c) {
    return std::visit(
        Overload{
            [](const Cause::EndStream&) { return std::string("EndStream"); },
            [](const Cause::Error& e) { return "Error(" + debug_string(e.error) + ")"; },
            [](const Cause::ErrorAfterEndStream& e) {
                return "ErrorAfterEndStream(" + debug_string(e.error) + ")";
            },
            [](const Cause::ScheduledLibraryReset& r) {
                return "ScheduledLibraryReset(" + debug_string(r.reason) + ")";
            },
        },
        c.v);
}

State::Closed closed(Cause::EndStream c) { return State::Closed{Cause{c}}; }
State::Closed closed_with(ProtoError e) { return State::Closed{Cause{Cause::Error{std::move(e)}}}; }

}  // namespace

std::optional<UserError> State::send_open(bool eos) {
    if (std::holds_alternative<Idle>(inner_)) {
        inner_ = eos ? Inner{HalfClosedLocal{Peer::AwaitingHeaders}}
                     : Inner{Open{Peer::Streaming, Peer::AwaitingHeaders}};
    } else if (const auto* o = std::get_if<Open>(&inner_); o && o->local == Peer::AwaitingHeaders) {
        const Peer r = o->remote;
        inner_ = eos ? Inner{HalfClosedLocal{r}} : Inner{Open{Peer::Streaming, r}};
    } else if (const auto* h = std::get_if<HalfClosedRemote>(&inner_);
               (h && h->local == Peer::AwaitingHeaders) ||
               std::holds_alternative<ReservedLocal>(inner_)) {
        inner_ = eos ? Inner{closed(Cause::EndStream{})} : Inner{HalfClosedRemote{Peer::Streaming}};
    } else {
        return UserError::UnexpectedFrameType;
    }
    return std::nullopt;
}

std::variant<bool, ProtoError> State::recv_open(bool eos, bool informational) {
    if (std::holds_alternative<Idle>(inner_)) {
        if (eos) {
            inner_ = HalfClosedRemote{Peer::AwaitingHeaders};
        } else {
            inner_ = Open{Peer::AwaitingHeaders,
                          informational ? Peer::AwaitingHeaders : Peer::Streaming};
        }
        return true;
    }
    if (std::holds_alternative<ReservedRemote>(inner_)) {
        if (eos) {
            inner_ = closed(Cause::EndStream{});
        } else if (!informational) {
            inner_ = HalfClosedLocal{Peer::Streaming};
        }
        return true;
    }
    if (const auto* o = std::get_if<Open>(&inner_); o && o->remote == Peer::AwaitingHeaders) {
        const Peer l = o->local;
        if (eos) {
            inner_ = HalfClosedRemote{l};
        } else if (!informational) {
            inner_ = Open{l, Peer::Streaming};
        }
        return false;
    }
    if (const auto* h = std::get_if<HalfClosedLocal>(&inner_);
        h && h->remote == Peer::AwaitingHeaders) {
        if (eos) {
            inner_ = closed(Cause::EndStream{});
        } else if (!informational) {
            inner_ = HalfClosedLocal{Peer::Streaming};
        }
        return false;
    }
    return conn_protocol_error();
}

std::optional<ProtoError> State::reserve_remote() {
    if (!std::holds_alternative<Idle>(inner_)) return conn_protocol_error();
    inner_ = ReservedRemote{};
    return std::nullopt;
}

std::optional<ProtoError> State::recv_close() {
    if (const auto* o = std::get_if<Open>(&inner_)) {
        inner_ = HalfClosedRemote{o->local};
    } else if (std::holds_alternative<HalfClosedLocal>(inner_)) {
        inner_ = closed(Cause::EndStream{});
    } else {
        return conn_protocol_error();
    }
    return std::nullopt;
}

void State::send_close() {
    if (const auto* o = std::get_if<Open>(&inner_)) {
        inner_ = HalfClosedLocal{o->remote};
    } else if (std::holds_alternative<HalfClosedRemote>(inner_)) {
        inner_ = closed(Cause::EndStream{});
    } else {
        fatal("send_close: unexpected state " + debug());
    }
}

void State::recv_reset(StreamId id, Reason reason, bool queued) {
    const auto* c = std::get_if<Closed>(&inner_);
    if (c && !queued) return;
    ProtoError err = ProtoError::reset(id, reason, Initiator::Remote);
    const bool after_end = std::holds_alternative<HalfClosedRemote>(inner_) ||
                           (c && (std::holds_alternative<Cause::EndStream>(c->cause.v) ||
                                  std::holds_alternative<Cause::ErrorAfterEndStream>(c->cause.v)));
    if (after_end) {
        inner_ = Closed{Cause{Cause::ErrorAfterEndStream{std::move(err)}}};
    } else {
        inner_ = closed_with(std::move(err));
    }
}

void State::handle_error(const ProtoError& e) {
    if (!is_closed()) inner_ = closed_with(e);
}

void State::recv_eof() {
    if (!is_closed())
        inner_ = closed_with(
            io_error(IoErrorKind::BrokenPipe, "stream closed because of a broken pipe"));
}

void State::set_reset(StreamId id, Reason reason, Initiator initiator) {
    inner_ = closed_with(ProtoError::reset(id, reason, initiator));
}

void State::set_scheduled_reset(Reason reason) {
    inner_ = Closed{Cause{Cause::ScheduledLibraryReset{reason}}};
}

bool State::is_send_streaming() const {
    if (const auto* o = std::get_if<Open>(&inner_)) return o->local == Peer::Streaming;
    if (const auto* h = std::get_if<HalfClosedRemote>(&inner_)) return h->local == Peer::Streaming;
    return false;
}

bool State::is_send_closed() const {
    return std::holds_alternative<ReservedRemote>(inner_) ||
           std::holds_alternative<HalfClosedLocal>(inner_) || is_closed();
}

bool State::is_recv_streaming() const {
    if (const auto* o = std::get_if<Open>(&inner_)) return o->remote == Peer::Streaming;
    if (const auto* h = std::get_if<HalfClosedLocal>(&inner_)) return h->remote == Peer::Streaming;
    return false;
}

bool State::is_awaiting_remote_headers() const {
    if (std::holds_alternative<Idle>(inner_) || std::holds_alternative<ReservedRemote>(inner_))
        return true;
    if (const auto* o = std::get_if<Open>(&inner_)) return o->remote == Peer::AwaitingHeaders;
    if (const auto* h = std::get_if<HalfClosedLocal>(&inner_))
        return h->remote == Peer::AwaitingHeaders;
    return false;
}

std::optional<Reason> State::scheduled_reset_reason() const {
    if (const auto* c = std::get_if<Closed>(&inner_)) {
        if (const auto* s = std::get_if<Cause::ScheduledLibraryReset>(&c->cause.v))
            return s->reason;
    }
    return std::nullopt;
}

bool State::is_scheduled_reset() const { return scheduled_reset_reason().has_value(); }

bool State::is_end_stream() const {
    const auto* c = std::get_if<Closed>(&inner_);
    return c && std::holds_alternative<Cause::EndStream>(c->cause.v);
}

const ProtoError* State::closed_error() const {
    const auto* c = std::get_if<Closed>(&inner_);
    if (!c) return nullptr;
    if (const auto* e = std::get_if<Cause::Error>(&c->cause.v)) return &e->error;
    if (const auto* e = std::get_if<Cause::ErrorAfterEndStream>(&c->cause.v)) return &e->error;
    return nullptr;
}

bool State::is_local_error() const {
    if (is_scheduled_reset()) return true;
    const ProtoError* e = closed_error();
    return e != nullptr && is_local(*e);
}

std::variant<bool, ProtoError> State::check_recv_open() const {
    if (const auto* c = std::get_if<Closed>(&inner_)) {
        if (const auto* e = std::get_if<Cause::Error>(&c->cause.v)) return e->error;
        if (const auto* s = std::get_if<Cause::ScheduledLibraryReset>(&c->cause.v)) {
            return library_go_away(s->reason);
        }
        return false;
    }
    if (std::holds_alternative<HalfClosedRemote>(inner_) ||
        std::holds_alternative<ReservedLocal>(inner_))
        return false;
    return true;
}

bool State::is_recv_end_reached() const {
    if (std::holds_alternative<HalfClosedRemote>(inner_)) return true;
    const auto* c = std::get_if<Closed>(&inner_);
    return c && (std::holds_alternative<Cause::EndStream>(c->cause.v) ||
                 std::holds_alternative<Cause::ErrorAfterEndStream>(c->cause.v));
}

std::string State::debug() const {
    return std::visit(Overload{
                          [](const Idle&) { return std::string("Idle"); },
                          [](const ReservedLocal&) { return std::string("ReservedLocal"); },
                          [](const ReservedRemote&) { return std::string("ReservedRemote"); },
                          [](const Open& o) {
                              return "Open { local: " + peer_debug(o.local) +
                                     ", remote: " + peer_debug(o.remote) + " }";
                          },
                          [](const HalfClosedLocal& h) {
                              return "HalfClosedLocal(" + peer_debug(h.remote) + ")";
                          },
                          [](const HalfClosedRemote& h) {
                              return "HalfClosedRemote(" + peer_debug(h.local) + ")";
                          },
                          [](const Closed& c) { return "Closed(" + cause_debug(c.cause) + ")"; },
                      },
                      inner_);
}

}  // namespace corvane::h2
