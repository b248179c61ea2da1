// libFuzzer target for the PEM reader and the client-identity check built on
// it. Invariant: every block read is a piece of the text, as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tls/pem.hpp"

using namespace corvane::tls;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto blocks = read_pem_blocks(text);
    if (blocks) {
        for (const PemBlock& b : *blocks) {
            if (text.find(b.text) == std::string_view::npos) std::abort();
            if (b.der.size() > b.text.size()) std::abort();
            (void)is_private_key_label(b.label);
        }
    }
    (void)read_pem_identity(text);
    return 0;
}
