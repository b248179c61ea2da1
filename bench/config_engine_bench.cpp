// Loading and writing a large generated configuration through the engine:
// TOML text -> tree -> Config, Config -> TOML / JSON text, and the JSON format.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_smoke.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/engine/writers.hpp"
#include "config/types/config.hpp"

namespace {

using namespace corvane::config;

// A configuration of `backends` backend tables, as many sites and a
// free-form table, about 450 bytes per backend.
std::string generate_toml(int backends) {
    std::string t =
        "include = []\n\n[server]\nlisteners = []\nworkers = 8\n\n[cache]\nmax_memory = \"4G\"\n\n";
    for (int i = 0; i < backends; ++i) {
        std::string n = std::to_string(i);
        t += "[[backends]]\nname = \"backend-" + n + "\"\nhost = \"10.0." +
             std::to_string(i % 250) + ".1\"\n";
        t += "port = 8080\nprotocol = \"http1\"\ntls = true\n";
        t += "[backends.tls_config]\nserver_name = \"b" + n +
             ".example\"\nalpn_protocols = [\"h2\", \"http/1.1\"]\n";
        t += "[backends.health]\npath = \"/health\"\ninterval = \"5s\"\ntimeout = \"2s\"\n";
        t += "[backends.pool]\nmax_connections = " + n + "\nidle_timeout = \"90s\"\n";
        t += "[backends.health_probe]\nexpected_status = [200, 204]\n\n";
        t += "[[sites]]\n[sites.site]\nname = \"site-" + n + "\"\nserver_name = [\"site-" + n +
             ".example\", \"www.site-" + n + ".example\"]\n\n";
    }
    t += "[commerce]\n";
    for (int i = 0; i < backends; ++i)
        t += "key_" + std::to_string(i) + " = \"value " + std::to_string(i) + "\"\n";
    return t;
}

const std::string& toml_text() {
    static const std::string text = generate_toml(bench_size(2000, 20));
    return text;
}

// The generated configuration must load, or every figure would time a failure.
Config loaded() {
    auto doc = parse_toml(toml_text());
    auto cfg = Config::deserialize_toml(*doc);
    if (!cfg) {
        std::fprintf(stderr, "generated configuration does not load: %s\n",
                     cfg.error().text().c_str());
        std::abort();
    }
    return std::move(cfg).value();
}

void BM_LoadToml(benchmark::State& state) {
    for (auto _ : state) {
        auto doc = parse_toml(toml_text());
        auto cfg = Config::deserialize_toml(*doc);
        if (!cfg) state.SkipWithError("the generated configuration does not load");
        benchmark::DoNotOptimize(cfg);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(toml_text().size()));
}
BENCHMARK(BM_LoadToml)->Unit(benchmark::kMillisecond);

void BM_ReadTreeIntoConfig(benchmark::State& state) {
    auto doc = parse_toml(toml_text());
    for (auto _ : state) {
        auto cfg = Config::deserialize_toml(*doc);
        if (!cfg) state.SkipWithError("the generated configuration does not load");
        benchmark::DoNotOptimize(cfg);
    }
}
BENCHMARK(BM_ReadTreeIntoConfig)->Unit(benchmark::kMillisecond);

// Writing a loaded configuration as text (`config.show`, in either syntax).
template <class Writer>
void BM_Write(benchmark::State& state, Writer write) {
    Config cfg = loaded();
    size_t bytes = 0;
    for (auto _ : state) {
        auto text = write(cfg);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK_CAPTURE(BM_Write, toml, [](const Config& c) {
    return serialize_config_toml(c);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, json, [](const Config& c) {
    return serialize_config_json(c);
})->Unit(benchmark::kMillisecond);

// The generated configuration as JSON text. (`config.show --json` is no input:
// it writes some byte sizes as numbers, which a configuration file may not.)
void BM_LoadJson(benchmark::State& state) {
    std::string json = write_json(*parse_toml(toml_text()));
    for (auto _ : state) {
        auto cfg = Config::deserialize_json(json);
        if (!cfg) state.SkipWithError("the JSON text does not load");
        benchmark::DoNotOptimize(cfg);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_LoadJson)->Unit(benchmark::kMillisecond);

}  // namespace
