// The test suite's driver of a fuzz target, built with the project's own
// compiler and sanitizers: feeds the target's LLVMFuzzerTestOneInput every
// file of its seed corpus, then mutated variants of them (bit flips, boundary
// bytes, insertions, deletions, repeats, splices, truncations) until a run or
// time budget is spent. The mutations follow a fixed seed, so a failure
// repeats; the input of a failed run is written to the artifact folder
// before the sanitizer ends the process. `scripts/fuzz` builds the same
// target with clang's coverage-guided libFuzzer for longer runs.
//
//   NAME_replay CORPUS_DIR [-runs=N] [-max_total_time=S] [-max_len=N]
//               [-seed=N] [-artifact_prefix=DIR/]
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_artifact_prefix = "./";
const Bytes* g_current = nullptr;

// Called by the sanitizer runtime as the process dies on a finding.
void save_current_input() {
    if (!g_current) return;
    const std::string path = g_artifact_prefix + "crash-replay";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(g_current->data(), 1, g_current->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "replay: the failing input is in %s (%zu bytes)\n", path.c_str(),
                     g_current->size());
    }
}

// Each input gets a heap block of exactly its size, so a read past its end
// is caught.
void run_one(const Bytes& input) {
    g_current = &input;
    auto* copy = static_cast<uint8_t*>(std::malloc(input.empty() ? 1 : input.size()));
    if (!input.empty()) std::memcpy(copy, input.data(), input.size());
    LLVMFuzzerTestOneInput(copy, input.size());
    std::free(copy);
    g_current = nullptr;
}

class Mutator {
  public:
    Mutator(uint64_t seed, size_t max_len) : rng_(seed), max_len_(max_len) {}

    Bytes mutate(const std::vector<Bytes>& corpus) {
        Bytes out = corpus.empty() ? Bytes{} : corpus[below(corpus.size())];
        const size_t steps = 1 + below(4);
        for (size_t i = 0; i < steps; ++i) step(out, corpus);
        if (out.size() > max_len_) out.resize(max_len_);
        return out;
    }

  private:
    size_t below(size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_);
    }

    uint8_t some_byte() {
        static constexpr uint8_t kSpecial[] = {
            0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, '\n', '\r', '\t', ' ', '"', '\\', '{', '}',  '[',
            ']',  ',',  ':',  '=',  '#',  '<',  '>',  '/',  '%',  '.', '0', '9',  'a', 0xc3, 0xe2};
        if (below(2) == 0) return kSpecial[below(sizeof kSpecial)];
        return static_cast<uint8_t>(below(256));
    }

    void step(Bytes& b, const std::vector<Bytes>& corpus) {
        switch (below(8)) {
            case 0:  // flip a bit
                if (!b.empty()) b[below(b.size())] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:  // set a byte
                if (!b.empty()) b[below(b.size())] = some_byte();
                break;
            case 2: {  // insert a few bytes
                const size_t at = below(b.size() + 1), n = 1 + below(8);
                Bytes ins(n);
                for (auto& c : ins) c = some_byte();
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), ins.begin(), ins.end());
                break;
            }
            case 3: {  // delete a range
                if (b.empty()) break;
                const size_t at = below(b.size()),
                             n = 1 + below(std::min<size_t>(b.size() - at, 64));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 4: {  // repeat a range
                if (b.empty()) break;
                const size_t at = below(b.size()),
                             n = 1 + below(std::min<size_t>(b.size() - at, 256));
                const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at),
                                  b.begin() + static_cast<std::ptrdiff_t>(at + n));
                const size_t times = 1 + below(16);
                for (size_t i = 0; i < times && b.size() < max_len_; ++i)
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(),
                             piece.end());
                break;
            }
            case 5: {  // splice in part of another corpus entry
                if (corpus.empty()) break;
                const Bytes& other = corpus[below(corpus.size())];
                if (other.empty()) break;
                const size_t from = below(other.size()), n = 1 + below(other.size() - from);
                const size_t at = below(b.size() + 1);
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + n));
                break;
            }
            case 6:  // truncate
                if (!b.empty()) b.resize(below(b.size()));
                break;
            default: {  // overwrite a number-like run of bytes with a boundary value
                static constexpr std::string_view kNumbers[] = {
                    "0",     "-1",  "4294967295", "4294967296", "18446744073709551615",
                    "1e309", "nan", "65536"};
                const std::string_view n = kNumbers[below(std::size(kNumbers))];
                const size_t at = below(b.size() + 1);
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), n.begin(), n.end());
                break;
            }
        }
    }

    std::mt19937_64 rng_;
    size_t max_len_;
};

bool option(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::string(arg.substr(name.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> dirs;
    uint64_t runs = 100000, seed = 1;
    double max_seconds = 10;
    size_t max_len = 4096;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string v;
        if (option(arg, "-runs=", v))
            runs = std::stoull(v);
        else if (option(arg, "-max_total_time=", v))
            max_seconds = std::stod(v);
        else if (option(arg, "-max_len=", v))
            max_len = std::stoull(v);
        else if (option(arg, "-seed=", v))
            seed = std::stoull(v);
        else if (option(arg, "-artifact_prefix=", v))
            g_artifact_prefix = v;
        else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "replay: unknown option " << arg << "\n";
            return 2;
        } else
            dirs.emplace_back(arg);
    }
    __sanitizer_set_death_callback(save_current_input);

    std::vector<Bytes> corpus;
    for (const auto& dir : dirs) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
    }
    run_one({});
    for (const auto& input : corpus) run_one(input);

    Mutator mutator(seed, max_len);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
    uint64_t done = 0;
    for (; done < runs; ++done) {
        if (done % 256 == 0 && std::chrono::steady_clock::now() >= deadline) break;
        run_one(mutator.mutate(corpus));
    }
    std::cout << "replay: " << corpus.size() << " corpus inputs and " << done
              << " mutated inputs, no finding\n";
    return 0;
}
