// Feeds arbitrary bytes to the HTTP/2 frame reader as a stream of frames:
// every input must end in frames, nothing, or an error value, never a crash,
// a hang or unbounded memory. The first byte picks the header-list limit.
#include <cstddef>
#include <cstdint>
#include <variant>

#include "codec/framed_read.hpp"

using namespace corvane::h2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FramedRead reader;
    reader.set_max_header_list_size(size_t{data[0]} * 64);
    reader.feed(std::span(data + 1, size - 1));
    reader.set_eof();
    for (int i = 0; i < 100000; ++i) {
        ReadResult r = reader.next();
        if (!std::holds_alternative<Frame>(r)) break;
    }
    return 0;
}
