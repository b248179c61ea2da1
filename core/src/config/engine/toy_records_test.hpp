/*
 * Declares test records that run through the record engine: Toy holds Inner both directly and as
 * an optional, and Answer is a record meant to take unknown keys without failing. Each record()
 * builds its Record once, in a function-local static on first call, and returns a reference to it,
 * so every test shares one instance. The enum_spec overload takes a Mode only to pick the overload
 * and hands back one static spec that names each enumerator.
 */
#pragma once
// A toy set of records that uses every feature of the engine, shared by the
// engine's tests.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config::toy {

enum class Mode { Fast, Safe };

inline const EnumSpec<Mode>& enum_spec(Mode) {
    // The third element of an entry is its list of extra names, so "careful" reads as Safe in the
    // same way as "safe" does, while Fast has only its one name.
    static const EnumSpec<Mode> spec{{{Mode::Fast, "fast"}, {Mode::Safe, "safe", {"careful"}}}};
    return spec;
}

struct Inner {
    uint16_t port = 80;
    std::optional<std::string> note;

    // The record declares both fields in member order; note, being optional, may be left out of
    // the input.
    static const Record<Inner>& record() {
        static const Record<Inner> r =
            Record<Inner>("Inner").field("port", &Inner::port).field("note", &Inner::note);
        return r;
    }
};

struct Toy {
    std::string name;
    bool enabled = true;
    uint8_t level = 3;
    int32_t offset = 0;
    double ratio = 0.5;
    Duration timeout = Duration::from_secs(30);
    ByteSize limit{1024};
    Mode mode = Mode::Fast;
    std::vector<std::string> tags;
    std::map<std::string, uint32_t> weights;
    std::optional<Inner> extra;
    Inner inner;
    std::optional<SecretString> token;
    SocketAddress listen = *SocketAddress::parse("127.0.0.1:8080");
    std::vector<IpNetwork> trusted;
    std::optional<Value> free;
    std::filesystem::path file;

    static const Record<Toy>& record() {
        // Each .required(), .alias() or .defaulted() sits right after the field it goes with, so
        // name also answers to "title", and extra, token and free are marked defaulted.
        static const Record<Toy> r =
            Record<Toy>("Toy")
                .field("name", &Toy::name)
                .required()
                .alias("title")
                .field("enabled", &Toy::enabled)
                .field("level", &Toy::level)
                .field("offset", &Toy::offset)
                .field("ratio", &Toy::ratio)
                .field("timeout", &Toy::timeout)
                .field("limit", &Toy::limit)
                .field("mode", &Toy::mode)
                .field("tags", &Toy::tags)
                .field("weights", &Toy::weights)
                .field("extra", &Toy::extra)
                .defaulted()
                .field("inner", &Toy::inner)
                .field("token", &Toy::token)
                .defaulted()
                .field("listen", &Toy::listen)
                .field("trusted", &Toy::trusted)
                .field("free", &Toy::free, codecs::optional(codecs::toml_value))
                .defaulted()
                .field("file", &Toy::file);
        return r;
    }
};

// An answer record that skips keys it does not name.
struct Answer {
    bool ok = false;
    uint64_t count = 0;
    static const Record<Answer>& record() {
        // Only ok is marked required, and ignore_unknown_keys closes the chain after both fields.
        static const Record<Answer> r = Record<Answer>("Answer")
                                            .field("ok", &Answer::ok)
                                            .required()
                                            .field("count", &Answer::count)
                                            .ignore_unknown_keys();
        return r;
    }
};

}  // namespace corvane::config::toy
