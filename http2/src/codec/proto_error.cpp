#include "codec/proto_error.hpp"

namespace corvane::h2 {

void debug_fmt(DebugOut& out, Initiator who) {
    switch (who) {
        case Initiator::User:
            out.text += "User";
            break;
        case Initiator::Library:
            out.text += "Library";
            break;
        case Initiator::Remote:
            out.text += "Remote";
            break;
    }
}

std::string_view io_error_kind_text(IoErrorKind kind) {
    switch (kind) {
        case IoErrorKind::Other:
            return "other error";
        case IoErrorKind::ConnectionReset:
            return "connection reset";
        case IoErrorKind::ConnectionAborted:
            return "connection aborted";
        case IoErrorKind::BrokenPipe:
            return "broken pipe";
        case IoErrorKind::UnexpectedEof:
            return "unexpected end of file";
        case IoErrorKind::WriteZero:
            return "write zero";
        case IoErrorKind::TimedOut:
            return "timed out";
        case IoErrorKind::NotConnected:
            return "not connected";
    }
    return "other error";
}

}  // namespace corvane::h2
