#include <cstdio>
#include <cstdlib>

#include "commands/config/front_end.hpp"
#include "config/engine/codecs.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/jsonc.hpp"
#include "config/engine/toml_reader.hpp"
#include "config/loader/source_reader.hpp"
#include "util/core_error.hpp"
#include "util/secret_string.hpp"

namespace corvane::cli {

// Reads the one file at `path` in its syntax (JSON with comments for `.json`
// and `.jsonc`, TOML otherwise). The full loader (environment substitution,
// includes, merge, validation) takes this place once it lands.
std::variant<config::Config, std::string> load_configuration(const std::string& path, bool) {
    auto parse_error = [](std::string message) {
        return LoadError{config_parse(config::add_removed_site_section_hint(std::move(message)))}.display();
    };
    auto source = config::read_config_source(path);
    if (source.index() == 1) {
        return LoadError{ConfigError::make(ConfigErrorKind::Io, {std::get<1>(source)})}.display();
    }
    std::string& text = std::get<0>(source);
    config::ReadResult<config::Config> loaded = config::ReadError("");
    if (config::text_kind_of(path) == config::TextKind::Json) {
        auto plain = config::strip_json_comments(text);
        wipe(text);
        if (!plain) return parse_error(plain.error().message());
        loaded = config::Config::deserialize_json(*plain);
        wipe(*plain);
    } else {
        auto doc = config::parse_toml(text);
        wipe(text);
        if (!doc) return parse_error(doc.error().text());
        loaded = config::Config::deserialize_toml(*doc);
        config::wipe(*doc);
    }
    if (!loaded) return parse_error(loaded.error().text());
    return std::move(loaded).value();
}

void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace corvane::cli
