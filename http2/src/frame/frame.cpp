#include "frame/frame.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, const Frame& frame) {
    std::visit([&](const auto& record) { debug_fmt(out, record); }, frame);
}

}  // namespace corvane::h2
