// libFuzzer target for the whole configuration load: the input is written as
// a configuration file, loaded with every check, and the loaded
// configuration written back as `config.show` writes it, in TOML and in
// JSON. Every input must end in a configuration or a load error, never a
// crash, a hang or unbounded memory; what `config.show` writes must read back
// as a configuration.
//
// Inputs that name includes are skipped: a pattern may walk the whole file
// system, which is the include resolver's own bound, not this target's.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "config/engine/json_reader.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/load/load_config.hpp"
#include "config/types/config.hpp"

using namespace corvane::config;

namespace {
std::filesystem::path g_file;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A check that opens a path such as /dev/stdin must not wait on a terminal.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    char dir[] = "/tmp/config_load_fuzz.XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    g_file = std::filesystem::path(dir) / "corvane.toml";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_file.parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find("include") != std::string_view::npos) return 0;
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
    }
    LoadResult loaded = load_config(g_file, true);
    if (!loaded) {
        if (loaded.error().display().empty()) std::abort();
        return 0;
    }
    auto toml = serialize_config_toml(*loaded);
    auto json = serialize_config_json(*loaded);
    if (toml) {
        auto value = parse_toml(*toml);
        if (!value || !Config::deserialize_toml(*value)) std::abort();
    }
    if (json && !parse_json(*json)) std::abort();
    return 0;
}
