#pragma once
// Removes the HTTP/1.1 framing of an answer's body in place, as its bytes
// arrive. Bytes read straight from the socket into the caller's buffer are
// decoded where they lie: the body bytes are moved down over the size lines
// of the chunked coding, so the body reaches the caller without being
// copied from a second buffer first.
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <cstdint>

namespace corvane::net {

class BodyDecoder {
  public:
    static BodyDecoder chunked();
    static BodyDecoder with_length(uint64_t length);
    static BodyDecoder until_close();

    // Decodes the `n` bytes at `data` (the next bytes of the connection):
    // the body bytes among them end up at `data`, in order; returns how many.
    // A framing error (Beast's codes, so the texts are those of the parser)
    // is set in `ec`; what was decoded before it is still returned.
    size_t decode(char* data, size_t n, boost::system::error_code& ec);

    // The connection ended: the end of a body that runs to the close, else
    // an error unless the body had already ended.
    boost::system::error_code closed();

    bool done() const { return state_ == State::done; }
    // Bytes of the connection that followed the end of the body.
    bool overran() const { return overran_; }
    // The most to read for this body now: a body of known length is never
    // read past its end.
    size_t read_limit(size_t room) const;

  private:
    enum class State : uint8_t {
        size,       // the hexadecimal size of a chunk
        extension,  // the rest of the size line, up to its CR
        size_lf,    // the LF ending the size line
        data,       // `remaining_` bytes of body
        data_cr,    // the CRLF after a chunk's data
        data_lf,
        trailer,       // at the start of a trailer line, or the final empty line
        trailer_line,  // inside a trailer line, up to its CR
        trailer_lf,    // the LF ending a trailer line
        final_lf,      // the LF of the empty line that ends the message
        until_close,   // everything up to the close is body
        done,
    };

    explicit BodyDecoder(State state, uint64_t remaining = 0)
        : state_(state), remaining_(remaining) {}

    State state_;
    bool chunked_ = false;
    bool overran_ = false;
    uint64_t remaining_ = 0;  // of the chunk (or body) being read
    uint32_t line_ = 0;       // bytes of the size line or trailers seen: both are bounded
    uint8_t digits_ = 0;      // of the chunk size
};

}  // namespace corvane::net
