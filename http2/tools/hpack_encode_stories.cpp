// Encodes hpack-test-case stories with the engine's HPACK encoder, one
// encoder per story, and prints one line per story: its path, a tab, then
// the hex of each block separated by blanks. Used by the cross-check against
// another decoder (hpack_crosscheck.py).
#include <iostream>
#include <string>

#include "hpack/encoder.hpp"
#include "testing/corpus.hpp"
#include "testing/hex.hpp"

using namespace corvane::h2;

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        testing::Story story = testing::load_story(argv[i]);
        hpack::Encoder encoder;
        std::cout << argv[i] << '\t';
        for (const auto& c : story.cases) {
            HeaderBlock block = testing::header_block_of(c);
            std::cout << testing::hex(encoder.encode(std::move(block))) << ' ';
        }
        std::cout << '\n';
    }
    return 0;
}
