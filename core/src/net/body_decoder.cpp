/*
 * Implements the in-place HTTP/1.1 body decoder as a state machine that walks the framing byte by
 * byte and copies body bytes in runs. decode compacts body bytes toward the front of the caller's
 * buffer with a read index r and a write index w, so w never passes r; read_limit keeps
 * length-delimited reads inside the body, and closed decides whether the connection's end was
 * acceptable. State, remaining count and line counters persist across calls, so a size line or
 * CRLF split between reads resumes where it stopped.
 */
#include "net/body_decoder.hpp"

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <cstring>

#include "util/ascii_class.hpp"

namespace corvane::net {

namespace {

namespace http = boost::beast::http;

// A size line (digits and extensions) and the trailers are small; a peer
// that sends more is refused rather than buffered without end.
constexpr uint32_t kSizeLineLimit = 4096;
constexpr uint32_t kTrailerLimit = 64 * 1024;

}  // namespace

BodyDecoder BodyDecoder::chunked() {
    // chunked_ sends a finished chunk to data_cr instead of done, and lets read_limit allow a full
    // read, since framing follows each chunk's data.
    BodyDecoder d(State::size);
    d.chunked_ = true;
    return d;
}

BodyDecoder BodyDecoder::with_length(uint64_t length) {
    // A zero length is done at once, so closed() succeeds and decode counts any byte it is given
    // as overrun.
    return BodyDecoder(length == 0 ? State::done : State::data, length);
}

BodyDecoder BodyDecoder::until_close() { return BodyDecoder(State::until_close); }

size_t BodyDecoder::read_limit(size_t room) const {
    if (state_ == State::done) return 0;
    // Example: room 4096 with 10 bytes left gives 10, so bytes of the next answer are not pulled
    // into this buffer.
    if (!chunked_ && state_ == State::data) return size_t(std::min<uint64_t>(room, remaining_));
    return room;
}

boost::system::error_code BodyDecoder::closed() {
    // A close-delimited body ends normally only at the close; any other unfinished state, such as
    // mid-chunk, gives partial_message.
    if (state_ == State::until_close) state_ = State::done;
    if (state_ == State::done) return {};
    return http::error::partial_message;
}

size_t BodyDecoder::decode(char* data, size_t n, boost::system::error_code& ec) {
    size_t r = 0;  // next byte to look at
    size_t w = 0;  // end of the body bytes kept
    while (r < n) {
        if (state_ == State::data || state_ == State::until_close) {
            // The body itself: moved down over the framing read before it.
            const size_t take =
                state_ == State::data ? size_t(std::min<uint64_t>(n - r, remaining_)) : n - r;
            // memmove because source and destination overlap once earlier framing bytes in this
            // buffer were dropped.
            if (w != r) std::memmove(data + w, data + r, take);
            w += take;
            r += take;
            if (state_ == State::data) {
                remaining_ -= take;
                // Example: with_length(5) and 8 bytes arriving: take is 5, remaining_ becomes 0
                // and the state done, and the next iteration sets overran_ for the 3 extra bytes.
                if (remaining_ == 0) state_ = chunked_ ? State::data_cr : State::done;
            }
            continue;
        }
        if (state_ == State::done) {
            overran_ = true;  // bytes after the end of the body: not part of it
            return w;
        }
        const char c = data[r++];
        // fail records the error and still returns the body bytes kept so far.
        auto fail = [&](http::error e) {
            ec = e;
            return w;
        };
        // The one byte the framing allows here, and the state after it.
        auto expect = [&](char want, State next) {
            if (c != want) return false;
            state_ = next;
            return true;
        };
        switch (state_) {
            case State::size: {
                const int v = ascii::hex_value(c);
                if (v < 0) {
                    // A non-hex byte ends the digits only after at least one digit and only if it
                    // can begin an extension, whitespace or the CR; so "a\r" goes on, while "\r"
                    // with no digits or "ax" gives bad_chunk.
                    if (digits_ == 0 || (c != ';' && c != ' ' && c != '\t' && c != '\r')) {
                        return fail(http::error::bad_chunk);
                    }
                    --r;  // the extension state looks at it again
                    state_ = State::extension;
                    break;
                }
                // Refuses a digit whose shift by 4 would drop high bits; leading zeros keep
                // remaining_ at 0 and pass, and line_ bounds them instead.
                if (remaining_ > (UINT64_MAX >> 4)) return fail(http::error::bad_chunk);
                remaining_ = (remaining_ << 4) | uint64_t(v);
                digits_ = 1;
                // line_ counts the whole size line, digits and extension together, against
                // kSizeLineLimit.
                if (++line_ > kSizeLineLimit) return fail(http::error::bad_chunk);
                break;
            }
            case State::extension:
                if (c == '\r') {
                    // Whitespace and ';' extensions are absorbed up to the CR; a bare LF without
                    // CR is refused.
                    state_ = State::size_lf;
                } else if (c == '\n') {
                    return fail(http::error::bad_chunk_extension);
                } else if (++line_ > kSizeLineLimit) {
                    return fail(http::error::bad_chunk_extension);
                }
                break;
            case State::size_lf:
                if (c != '\n') return fail(http::error::bad_chunk);
                line_ = 0;
                digits_ = 0;
                // A zero-size chunk starts the trailers; any other size begins its data with
                // remaining_ holding the size, e.g. "1a" gives 26 bytes.
                state_ = remaining_ == 0 ? State::trailer : State::data;
                break;
            case State::data_cr:
                if (!expect('\r', State::data_lf)) return fail(http::error::bad_chunk);
                break;
            case State::data_lf:
                if (!expect('\n', State::size)) return fail(http::error::bad_chunk);
                break;
            case State::trailer:
                // A CR at the start of a line is the empty line that ends the message; line_ is
                // not reset between trailer lines, so it bounds all trailers together.
                state_ = c == '\r' ? State::final_lf : State::trailer_line;
                if (++line_ > kTrailerLimit) return fail(http::error::header_limit);
                break;
            case State::trailer_line:
                if (c == '\r') state_ = State::trailer_lf;
                // A bare LF inside a trailer line is refused; after a CR the state has already
                // moved to trailer_lf.
                if (c == '\n') return fail(http::error::bad_chunk);
                if (++line_ > kTrailerLimit) return fail(http::error::header_limit);
                break;
            case State::trailer_lf:
                if (!expect('\n', State::trailer)) return fail(http::error::bad_chunk);
                break;
            case State::final_lf:
                if (!expect('\n', State::done)) return fail(http::error::bad_chunk);
                break;
            case State::data:
            case State::until_close:
            case State::done:
                break;  // handled above
        }
    }
    // Reached once all n bytes are consumed; a state in the middle of framing carries over to the
    // next call.
    return w;
}

}  // namespace corvane::net
