#pragma once
// One HTTP/2 frame as the codec and the connection layer exchange it: exactly
// one of nine records. CONTINUATION frames are joined into their HEADERS or
// PUSH_PROMISE by the decoder and frames of unknown type are dropped, so
// neither is ever a Frame.
//
//   if (auto* data = std::get_if<Data>(&frame)) { ... }
#include <variant>

#include "frame/data.hpp"
#include "frame/go_away.hpp"
#include "frame/headers.hpp"
#include "frame/ping.hpp"
#include "frame/priority.hpp"
#include "frame/reset.hpp"
#include "frame/settings.hpp"
#include "frame/window_update.hpp"

namespace corvane::h2 {

using Frame =
    std::variant<Data, Headers, Priority, PushPromise, Settings, Ping, GoAway, WindowUpdate, Reset>;

// The form of the record it holds.
void debug_fmt(DebugOut& out, const Frame& frame);

}  // namespace corvane::h2
