// Decodes arbitrary bytes as HPACK header block fragments: the input is cut
// into fragments at 0xFF 0x00 pairs and decoded one after another with one
// decoder, resuming after NeedMore as the frame reader does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hpack/decoder.hpp"

using namespace corvane::h2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hpack::Decoder decoder(4096);
    if (size > 0 && data[0] & 1) decoder.queue_size_update(size_t{data[0]} * 32);
    std::string_view in(reinterpret_cast<const char*>(data), size);
    Bytes pending;
    while (true) {
        size_t cut = in.find(std::string_view("\xff\x00", 2));
        std::string_view fragment = in.substr(0, cut);
        pending = concat(pending, Bytes::copy_from(fragment));
        size_t headers = 0;
        auto err = decoder.decode(pending, [&](hpack::Header&& h) {
            headers += h.size() > 0;
            return false;
        });
        if (err && !is_need_more(*err)) break;
        if (cut == std::string_view::npos) break;
        in.remove_prefix(cut + 2);
    }
    return 0;
}
