#pragma once
// The root of the proxy's configuration: one field per top-level key, in the
// order of the document, the writers and the array form.
//
// Tables whose typed records are not declared yet are held as value trees
// (`Value`) and written back as read; each is replaced by its record type
// here and in its `field` line in config.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/read_error.hpp"
#include "config/engine/record_fwd.hpp"
#include "config/engine/value.hpp"
#include "config/types/admin.hpp"
#include "config/types/cache/cache.hpp"
#include "config/types/server.hpp"
#include "config/types/tls.hpp"
#include "util/error.hpp"

namespace corvane::config {

struct Config {
    std::optional<std::vector<std::string>> include;
    ServerConfig server;
    std::optional<TlsConfig> tls;
    CacheConfig cache;
    Value ttl = Value::table();
    std::vector<Value> backends;
    std::vector<Value> directors;
    std::optional<Value> rate_limit;
    std::vector<Value> acls;
    Value security = Value::table();
    Value logging = Value::table();
    Value metrics = Value::table();
    Value telemetry = Value::table();
    AdminConfig admin;
    std::optional<Value> policy;
    Value rules = Value::table();
    std::optional<Value> persistence;
    Value error_pages = Value::table();
    Value backend_protection = Value::table();
    Value refresh = Value::table();
    Value launch = Value::table();
    Value esi = Value::table();
    Value path_denoiser = Value::table();
    Value query_denoiser = Value::table();
    Value auth = Value::table();
    Value stream_delivery = Value::table();
    Value observability = Value::table();
    std::optional<Value> commerce;
    std::vector<Value> sites;

    static const Record<Config>& record();

    // Reads a parsed TOML document (the load path).
    static ReadResult<Config> deserialize_toml(const Value& doc);
    // Reads JSON text (to place an error of a JSON file by line and column).
    static ReadResult<Config> deserialize_json(std::string_view text);
};

// The whole-configuration writers of `config.show`.
Result<std::string> serialize_config_toml(const Config& config);
Result<std::string> serialize_config_json(const Config& config);

}  // namespace corvane::config
