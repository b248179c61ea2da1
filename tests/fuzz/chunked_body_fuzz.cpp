// libFuzzer target for the HTTP/1.1 body decoder (chunked coding, and a body
// of known length). The first byte picks the framing and where the bytes are
// cut as they arrive; decoding piece by piece must give the body and the error
// that decoding the bytes at once gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/body_decoder.hpp"

using corvane::net::BodyDecoder;

namespace {
struct Outcome {
    std::string body;
    bool failed = false;
    bool done = false;
    bool operator==(const Outcome&) const = default;
};

Outcome decode(BodyDecoder decoder, std::string_view bytes, size_t step) {
    Outcome out;
    std::string buffer;
    for (size_t at = 0; at < bytes.size() && !out.failed && !decoder.done(); at += step) {
        buffer.assign(bytes.substr(at, step));
        boost::system::error_code ec;
        const size_t n = decoder.decode(buffer.data(), buffer.size(), ec);
        if (n > buffer.size()) std::abort();
        out.body.append(buffer.data(), n);
        out.failed = bool(ec);
    }
    if (!out.failed && !decoder.done()) out.failed = bool(decoder.closed());
    out.done = decoder.done();
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool chunked = (data[0] & 0x80) == 0;
    const size_t step = size_t(data[0] & 0x3f) + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto make = [&] {
        return chunked ? BodyDecoder::chunked() : BodyDecoder::with_length(bytes.size() / 2);
    };
    const Outcome at_once = decode(make(), bytes, bytes.size() + 1);
    const Outcome in_pieces = decode(make(), bytes, step);
    if (at_once.failed != in_pieces.failed || at_once.done != in_pieces.done) std::abort();
    if (!at_once.failed && at_once.body != in_pieces.body) std::abort();
    if (at_once.body.size() > bytes.size()) std::abort();
    return 0;
}
