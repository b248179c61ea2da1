#include "config/types/backend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

enum class On { Toml, Json };

// The required keys of one entry, in each syntax.
const std::string kEntry = "name = \"api\"\nhost = \"10.0.0.5\"\nport = 8080\n";
const std::string kJsonEntry = R"("name": "api", "host": "10.0.0.5", "port": 8080)";

// The required keys that `rest` does not give itself.
std::string required_keys(On format, const std::string& rest) {
    const std::pair<const char*, const char*> keys[] = {
        {"name", "\"api\""}, {"host", "\"10.0.0.5\""}, {"port", "8080"}};
    // In TOML only the lines before the first table header belong to the entry.
    const std::string top = "\n" + rest.substr(0, rest.starts_with("[") ? 0 : rest.find("\n["));
    std::string out;
    for (const auto& [key, value] : keys) {
        const std::string k(key);
        if (format == On::Toml) {
            if (top.find("\n" + k + " =") == std::string::npos) out += k + " = " + value + "\n";
        } else if (rest.find("\"" + k + "\":") == std::string::npos) {
            out += (out.empty() ? "\"" : ", \"") + k + "\": " + value;
        }
    }
    return out;
}

// One entry read in either format: TOML as a document of its own (sub-tables
// without the `backends.` prefix), JSON as the whole `backends` array. `rest`
// may give the required keys itself.
ReadResult<BackendConfig> read_entry(On format, const std::string& rest) {
    if (format == On::Toml)
        return read_toml_text<BackendConfig>(required_keys(format, rest) + rest);
    auto list =
        read_json<std::vector<BackendConfig>>("[{" + required_keys(format, rest) + rest + "}]");
    if (!list) return std::move(list).error();
    if (list->size() != 1) return ReadError("expected one entry");
    return std::move(list->front());
}

// The compact JSON of one member of an entry (a dotted path for nested ones).
std::string member_json(const BackendConfig& entry, std::string_view path) {
    auto tree = to_value(entry, Syntax::Json);
    if (!tree) return "<error>";
    const Value* v = &*tree;
    while (!path.empty() && v) {
        const size_t dot = path.find('.');
        v = v->find(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return v ? write_json(*v, JsonStyle::Compact) : "<absent>";
}

// The `[[backends]]` blocks of a `config.show` text, with their sub-tables.
std::string backends_blocks(const std::string& text) {
    size_t start = text.find("[[backends]]\n");
    if (start == std::string::npos) return "<no [[backends]]>";
    size_t end = start;
    while (true) {
        const size_t next = text.find("\n\n[", end);
        if (next == std::string::npos) return text.substr(start);
        const std::string_view header = std::string_view(text).substr(next + 2);
        if (!header.starts_with("[backends.") && !header.starts_with("[[backends]]"))
            return text.substr(start, next + 1 - start);
        end = next + 2;
    }
}

const char* kDefaultToml = R"([[backends]]
name = "api"
host = "10.0.0.5"
port = 8080
protocol = "auto"
tls = false
tls_insecure = false
i_understand_insecure_tls = false

[backends.health]
enabled = true
path = "/health"
interval = "5s"
timeout = "2s"
threshold_healthy = 2
threshold_unhealthy = 3

[backends.pool]
max_connections = 100
idle_timeout = "1m"
release_on = "body_complete"

[backends.connection_limit]
enabled = false
max_connections = 50
queue_size = 500
queue_timeout = "10s"
overflow_action = "serve_stale"
stale_fallback = "serve_waiting_page"

[backends.connection_limit.waiting_page]
retry_after = 3
show_logo = true
show_spinner = true

[backends.discovery]
method = "static"
refresh_interval = "30s"
dns_timeout = "5s"
use_all_addresses = false
prefer_ipv4 = true
srv_service = "_http"
srv_protocol = "_tcp"
srv_use_weight = true
srv_use_priority = true
respect_ttl = false

[backends.circuit_breaker]
failure_threshold = 5
failure_window = "10s"
open_duration = "30s"
max_open_duration = "5m"
count_5xx_as_failure = false

[backends.health_probe]
expected_status = [
    200,
    204,
]
fail_open = true
)";

const char* kDefaultJson = R"("backends": [
    {
      "name": "api",
      "host": "10.0.0.5",
      "port": 8080,
      "protocol": "auto",
      "tls": false,
      "tls_insecure": false,
      "i_understand_insecure_tls": false,
      "tls_config": null,
      "health": {
        "enabled": true,
        "path": "/health",
        "interval": "5s",
        "timeout": "2s",
        "threshold_healthy": 2,
        "threshold_unhealthy": 3
      },
      "pool": {
        "max_connections": 100,
        "idle_timeout": "1m",
        "acquire_timeout": null,
        "release_on": "body_complete"
      },
      "connection_limit": {
        "enabled": false,
        "max_connections": 50,
        "queue_size": 500,
        "queue_timeout": "10s",
        "overflow_action": "serve_stale",
        "stale_fallback": "serve_waiting_page",
        "waiting_page": {
          "retry_after": 3,
          "message": null,
          "title": null,
          "template_path": null,
          "show_logo": true,
          "show_spinner": true
        }
      },
      "discovery": {
        "method": "static",
        "refresh_interval": "30s",
        "dns_timeout": "5s",
        "use_all_addresses": false,
        "prefer_ipv4": true,
        "srv_service": "_http",
        "srv_protocol": "_tcp",
        "srv_use_weight": true,
        "srv_use_priority": true,
        "respect_ttl": false
      },
      "circuit_breaker": {
        "failure_threshold": 5,
        "failure_window": "10s",
        "open_duration": "30s",
        "max_open_duration": "5m",
        "count_5xx_as_failure": false
      },
      "health_probe": {
        "host": null,
        "expected_status": [
          200,
          204
        ],
        "fail_open": true
      }
    }
  ])";

TEST(BackendTable, DefaultsWhetherAbsentEmptyOrEmptyArray) {
    const std::string subs[] = {"health",          "pool",        "connection_limit", "discovery",
                                "circuit_breaker", "health_probe"};
    std::string tables, arrays, json_objects, json_arrays;
    for (const std::string& s : subs) {
        tables += "[" + s + "]\n";
        arrays += s + " = []\n";
        json_objects += ", \"" + s + "\": {}";
        json_arrays += ", \"" + s + "\": []";
    }
    const std::pair<On, std::string> inputs[] = {
        {On::Toml, ""},
        {On::Toml, tables + "[connection_limit.waiting_page]\n"},
        {On::Toml, arrays},
        {On::Toml,
         "connection_limit = [false, 50, 500, \"10s\", \"serve_stale\", \"serve_waiting_page\", "
         "[]]\n"},
        {On::Json, ""},
        {On::Json, json_objects + ", \"tls_config\": null"},
        {On::Json, json_arrays},
    };
    auto read_defaults = read_entry(On::Toml, "");
    ASSERT_TRUE(read_defaults) << read_defaults.error().text();
    const BackendConfig& defaults = *read_defaults;
    EXPECT_EQ(defaults.port, 8080);
    EXPECT_FALSE(defaults.tls_config.has_value());
    EXPECT_EQ(defaults.health_probe.expected_status, (std::vector<uint16_t>{200, 204}));
    for (const auto& [format, rest] : inputs) {
        auto r = read_entry(format, rest);
        ASSERT_TRUE(r) << rest << ": " << r.error().text();
        EXPECT_EQ(*to_json(*r), *to_json(defaults)) << rest;
    }
    // The whole list through the root, in both writers.
    LoadResult loaded = load_snippet(kServer + "[[backends]]\n" + kEntry);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(backends_blocks(show_toml(*loaded)), kDefaultToml);
    EXPECT_EQ(json_member(show_json(*loaded), "backends"), kDefaultJson);
    // A three-value entry is the same entry.
    LoadResult array = load_snippet("backends = [[\"api\", \"10.0.0.5\", 8080]]\n" + kServer);
    ASSERT_TRUE(array) << array.error().display();
    EXPECT_EQ(backends_blocks(show_toml(*array)), kDefaultToml);
}

TEST(BackendTable, ReadsGivenValues) {
    struct Case {
        On format;
        std::string rest;
        std::string member;    // dotted path in the entry
        std::string expected;  // its compact JSON form
    };
    const Case cases[] = {
        {On::Toml, "port = 65535\n", "port", "65535"},
        {On::Toml, "protocol = \"http2\"\n", "protocol", R"("http2")"},
        {On::Toml, "protocol = { http1 = {} }\n", "protocol", R"("http1")"},
        {On::Json, R"(, "protocol": {"http1": null})", "protocol", R"("http1")"},
        {On::Toml, "[tls_config]\n", "tls_config",
         R"({"enabled":true,"client_cert":null,"client_key":null,"client_key_password":null,"ca_cert":null,)"
         R"("insecure":false,"trust_system_roots":false,"server_name":null,"alpn_protocols":["h2","http/1.1"]})"},
        {On::Toml, "[tls_config]\nalpn_protocols = []\nclient_cert = \"c.pem\"\n",
         "tls_config.alpn_protocols", "[]"},
        {On::Toml,
         "tls_config = [false, \"c.pem\", \"k.pem\", \"pw\", \"ca.pem\", true, true, \"\"]\n",
         "tls_config",
         R"({"enabled":false,"client_cert":"c.pem","client_key":"k.pem","client_key_password":"[REDACTED]",)"
         R"("ca_cert":"ca.pem","insecure":true,"trust_system_roots":true,"server_name":"","alpn_protocols":["h2","http/1.1"]})"},
        {On::Json, R"(, "tls_config": {"client_cert": null, "server_name": "api.internal"})",
         "tls_config.server_name", R"("api.internal")"},
        {On::Json, R"(, "tls_config": {"client_cert": null})", "tls_config.client_cert", "null"},
        {On::Toml, "[health]\ninterval = \"1m 30s\"\ntimeout = \"0\"\nthreshold_unhealthy = 0\n",
         "health",
         R"({"enabled":true,"path":"/health","interval":"1m 30s","timeout":"0s","threshold_healthy":2,"threshold_unhealthy":0})"},
        {On::Toml, "health = [false]\n", "health.enabled", "false"},
        {On::Toml, "health = [true, \"/up\", \"5s\", \"2s\", 2, 3, \"ignored\"]\n", "health.path",
         R"("/up")"},
        {On::Toml, "[health_probe]\nhost = \"\"\nexpected_status = [99, 200, 200]\n",
         "health_probe", R"({"host":"","expected_status":[99,200,200],"fail_open":true})"},
        {On::Toml, "health_probe = [\"probe.internal\"]\n", "health_probe.host",
         R"("probe.internal")"},
        {On::Toml,
         "[pool]\nrelease_on = \"headers\"\nacquire_timeout = \"5s\"\nmax_connections = 0\n",
         "pool",
         R"({"max_connections":0,"idle_timeout":"1m","acquire_timeout":"5s","release_on":"headers"})"},
        {On::Json, R"(, "pool": {"acquire_timeout": null, "idle_timeout": "60s"})",
         "pool.acquire_timeout", "null"},
        {On::Toml, "[connection_limit]\nmax_connections = 4294967295\n", "connection_limit.enabled",
         "false"},
        {On::Toml,
         "[connection_limit]\noverflow_action = \"return503\"\nstale_fallback = \"return_503\"\n",
         "connection_limit.overflow_action", R"("return_503")"},
        {On::Toml, "[connection_limit]\nstale_fallback = \"return503\"\n",
         "connection_limit.stale_fallback", R"("return_503")"},
        {On::Toml,
         "[connection_limit.waiting_page]\ntitle = \"\"\ntemplate_path = \"/srv/wait.html\"\n",
         "connection_limit.waiting_page",
         R"({"retry_after":3,"message":null,"title":"","template_path":"/srv/wait.html","show_logo":true,"show_spinner":true})"},
        {On::Json, R"(, "connection_limit": {"waiting_page": {"message": null, "retry_after": 0}})",
         "connection_limit.waiting_page.retry_after", "0"},
        {On::Toml, "discovery = [\"dns\"]\n", "discovery.method", R"("dns")"},
        {On::Toml, "[discovery]\nmethod = \"srv\"\nuse_all_addresses = true\nsrv_service = \"\"\n",
         "discovery",
         R"({"method":"srv","refresh_interval":"30s","dns_timeout":"5s","use_all_addresses":true,"prefer_ipv4":true,)"
         R"("srv_service":"","srv_protocol":"_tcp","srv_use_weight":true,"srv_use_priority":true,"respect_ttl":false})"},
        {On::Toml, "[discovery]\nrefresh_interval = \"90s\"\ndns_timeout = \"0s\"\n",
         "discovery.refresh_interval", R"("1m 30s")"},
        {On::Toml, "circuit_breaker = [3]\n", "circuit_breaker",
         R"({"failure_threshold":3,"failure_window":"10s","open_duration":"30s","max_open_duration":"5m","count_5xx_as_failure":false})"},
        {On::Toml, "[circuit_breaker]\nopen_duration = \"10m\"\nfailure_threshold = 4294967295\n",
         "circuit_breaker.max_open_duration", R"("5m")"},
    };
    for (const Case& c : cases) {
        auto r = read_entry(c.format, c.rest);
        ASSERT_TRUE(r) << c.rest << ": " << r.error().text();
        EXPECT_EQ(member_json(*r, c.member), c.expected) << c.rest;
    }
}

TEST(BackendTable, RefusedValues) {
    struct Case {
        On format;
        std::string rest;
        std::string message;
    };
    const std::string entry_keys =
        "one of `name`, `host`, `port`, `protocol`, `tls`, `tls_insecure`, "
        "`i_understand_insecure_tls`, "
        "`tls_config`, `health`, `pool`, `connection_limit`, `discovery`, `circuit_breaker`, "
        "`health_probe`";
    const std::string tls_length = ", expected struct BackendTlsConfig with 9 elements";
    const Case cases[] = {
        // The entry.
        {On::Toml, "port = 65536\n", "invalid value: integer `65536`, expected u16"},
        {On::Toml, "port = -1\n", "invalid value: integer `-1`, expected u16"},
        {On::Json, R"(, "port": "80")", "invalid type: string \"80\", expected u16"},
        {On::Toml, "tls = \"yes\"\n", "invalid type: string \"yes\", expected a boolean"},
        {On::Toml, "protocol = \"HTTP2\"\n",
         "unknown variant `HTTP2`, expected one of `http1`, `http2`, `auto`"},
        {On::Toml, "protocol = \" http2\"\n",
         "unknown variant ` http2`, expected one of `http1`, `http2`, `auto`"},
        {On::Toml, "weight = 5\n", "unknown field `weight`, expected " + entry_keys},
        // Keys are taken in byte order in TOML: "aa" comes before a bad port, "zz" after it.
        {On::Toml, "port = 70000\nzz = 1\n", "invalid value: integer `70000`, expected u16"},
        {On::Toml, "aa = 1\nport = 70000\n", "unknown field `aa`, expected " + entry_keys},
        {On::Json, R"(, "host": "a", "host": "b")", "duplicate field `host`"},
        {On::Json, R"(, "name": null)", "invalid type: null, expected a string"},
        // Sub-records of the wrong kind; JSON null only stands for an absent `tls_config`.
        {On::Toml, "health = \"on\"\n",
         "invalid type: string \"on\", expected struct HealthConfig"},
        {On::Json, R"(, "health": null)", "invalid type: null, expected struct HealthConfig"},
        {On::Json, R"(, "health_probe": null)",
         "invalid type: null, expected struct HealthProbeConfig"},
        {On::Toml, "pool = 5\n", "invalid type: integer `5`, expected struct PoolConfig"},
        {On::Json, R"(, "connection_limit": null)",
         "invalid type: null, expected struct ConnectionLimitConfig"},
        {On::Json, R"(, "connection_limit": {"waiting_page": null})",
         "invalid type: null, expected struct WaitingPageConfig"},
        {On::Json, R"(, "discovery": null)", "invalid type: null, expected struct DiscoveryConfig"},
        {On::Toml, "circuit_breaker = true\n",
         "invalid type: boolean `true`, expected struct CircuitBreakerConfig"},
        {On::Toml, "tls_config = \"on\"\n",
         "invalid type: string \"on\", expected struct BackendTlsConfig"},
        // TLS settings: the array form needs every path and the server name.
        {On::Toml, "tls_config = []\n", "invalid length 1" + tls_length},
        {On::Toml, "tls_config = [true]\n", "invalid length 1" + tls_length},
        {On::Toml, "tls_config = [true, \"c.pem\"]\n", "invalid length 2" + tls_length},
        {On::Toml, "tls_config = [true, \"c.pem\", \"k.pem\"]\n", "invalid length 4" + tls_length},
        {On::Toml, "tls_config = [true, \"c.pem\", \"k.pem\", \"pw\"]\n",
         "invalid length 4" + tls_length},
        {On::Toml, "tls_config = [true, \"c\", \"k\", \"pw\", \"ca\", false, false]\n",
         "invalid length 7" + tls_length},
        {On::Json, R"(, "tls_config": [true, "c", "k", "pw", "ca", false, false, "sn", [], 1])",
         "trailing characters"},
        {On::Toml, "[tls_config]\nclient_cert = 5\n",
         "invalid type: integer `5`, expected path string"},
        {On::Toml, "[tls_config]\nalpn_protocols = \"h2\"\n",
         "invalid type: string \"h2\", expected a sequence"},
        {On::Toml, "[tls_config]\nverify = true\n",
         "unknown field `verify`, expected one of `enabled`, `client_cert`, `client_key`, "
         "`client_key_password`, "
         "`ca_cert`, `insecure`, `trust_system_roots`, `server_name`, `alpn_protocols`"},
        // Health check and probe.
        {On::Toml, "[health]\ninterval = 5\n", "invalid type: integer `5`, expected a duration"},
        {On::Toml, "[health]\ninterval = \"5\"\n",
         "invalid value: string \"5\", expected a duration"},
        {On::Toml, "[health]\nthreshold_unhealthy = -1\n",
         "invalid value: integer `-1`, expected u32"},
        {On::Toml, "[health]\nthreshold_healthy = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {On::Toml, "[health]\nport = 80\n",
         "unknown field `port`, expected one of `enabled`, `path`, `interval`, `timeout`, "
         "`threshold_healthy`, "
         "`threshold_unhealthy`"},
        {On::Json, R"(, "health": [true, "/h", "5s", "2s", 2, 3, 1])", "trailing characters"},
        {On::Json, R"(, "health": {"path": "/a", "path": "/b"})", "duplicate field `path`"},
        {On::Toml, "[health_probe]\nexpected_status = [200, 70000]\n",
         "invalid value: integer `70000`, expected u16"},
        {On::Toml, "[health_probe]\nstatus = [200]\n",
         "unknown field `status`, expected one of `host`, `expected_status`, `fail_open`"},
        // Pool.
        {On::Toml, "[pool]\nrelease_on = \"HEADERS\"\n",
         "unknown variant `HEADERS`, expected `body_complete` or `headers`"},
        {On::Toml, "[pool]\nmax_connections = -1\n", "invalid value: integer `-1`, expected u64"},
        {On::Toml, "[pool]\nmax_connections = 1.5\n",
         "invalid type: floating point `1.5`, expected u64"},
        {On::Toml, "[pool]\nidle_timeout = 60\n",
         "invalid type: integer `60`, expected a duration"},
        {On::Toml, "[pool]\nmin_idle = 1\n",
         "unknown field `min_idle`, expected one of `max_connections`, `idle_timeout`, "
         "`acquire_timeout`, `release_on`"},
        // Connection limit and waiting page.
        {On::Toml, "[connection_limit]\nmax_connections = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {On::Toml, "[connection_limit]\nstale_fallback = \"serve_stale\"\n",
         "unknown variant `serve_stale`, expected one of `serve_waiting_page`, `return503`, "
         "`return_503`"},
        {On::Toml, "[connection_limit]\noverflow_action = \"return-503\"\n",
         "unknown variant `return-503`, expected one of `serve_stale`, `return503`, `return_503`, "
         "`serve_waiting_page`"},
        {On::Toml, "[connection_limit]\nqueue_timeout = 10\n",
         "invalid type: integer `10`, expected a duration"},
        {On::Toml, "[connection_limit]\nwaiting_page = 5\n",
         "invalid type: integer `5`, expected struct WaitingPageConfig"},
        {On::Toml, "[connection_limit.waiting_page]\nshow_logo = 1\n",
         "invalid type: integer `1`, expected a boolean"},
        {On::Toml, "[connection_limit.waiting_page]\nbody = \"x\"\n",
         "unknown field `body`, expected one of `retry_after`, `message`, `title`, "
         "`template_path`, `show_logo`, "
         "`show_spinner`"},
        // Discovery.
        {On::Toml, "[discovery]\nmethod = \"DNS\"\n",
         "unknown variant `DNS`, expected one of `static`, `dns`, `srv`"},
        {On::Toml, "[discovery]\nrefresh_interval = 30\n",
         "invalid type: integer `30`, expected a duration"},
        {On::Toml, "[discovery]\nsrv_service = 5\n",
         "invalid type: integer `5`, expected a string"},
        {On::Toml, "[discovery]\nttl = true\n",
         "unknown field `ttl`, expected one of `method`, `refresh_interval`, `dns_timeout`, "
         "`use_all_addresses`, "
         "`prefer_ipv4`, `srv_service`, `srv_protocol`, `srv_use_weight`, `srv_use_priority`, "
         "`respect_ttl`"},
        // Circuit breaker.
        {On::Toml, "[circuit_breaker]\nfailure_threshold = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {On::Toml, "[circuit_breaker]\ncount_5xx_as_failure = \"yes\"\n",
         "invalid type: string \"yes\", expected a boolean"},
        {On::Toml, "[circuit_breaker]\nfailure_window = 10\n",
         "invalid type: integer `10`, expected a duration"},
        {On::Toml, "[circuit_breaker]\nenabled = true\n",
         "unknown field `enabled`, expected one of `failure_threshold`, `failure_window`, "
         "`open_duration`, "
         "`max_open_duration`, `count_5xx_as_failure`"},
    };
    for (const Case& c : cases) {
        auto r = read_entry(c.format, c.rest);
        ASSERT_FALSE(r) << c.rest;
        EXPECT_EQ(r.error().message, c.message) << c.rest;
    }
}

TEST(BackendTable, RefusedLists) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    const Case cases[] = {
        {"[[backends]]\nport = 1\n", "missing field `name`"},
        {"[[backends]]\nname = \"a\"\n", "missing field `host`"},
        {"[[backends]]\nname = \"a\"\nhost = \"h\"\n", "missing field `port`"},
        {"backends = [[\"a\", \"h\"]]\n",
         "invalid length 2, expected struct BackendConfig with 14 elements"},
        {"backends = [[]]\n", "invalid length 0, expected struct BackendConfig with 14 elements"},
        {"backends = [\"a\"]\n", "invalid type: string \"a\", expected struct BackendConfig"},
        {"backends = 5\n", "invalid type: integer `5`, expected a sequence"},
        {"[backends]\nname = \"a\"\n", "invalid type: map, expected a sequence"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.snippet.starts_with("[[") ? kServer + c.snippet : c.snippet + kServer;
        EXPECT_THAT(load_error(text), HasSubstr(c.message)) << c.snippet;
    }
    // The JSON format reads the whole array.
    auto object = read_json<std::vector<BackendConfig>>(R"({"name": "a"})");
    ASSERT_FALSE(object);
    EXPECT_EQ(object.error().text(), "invalid type: map, expected a sequence at line 1 column 1");
    auto element = read_json<std::vector<BackendConfig>>("[\n  7\n]");
    ASSERT_FALSE(element);
    EXPECT_EQ(element.error().text(),
              "invalid type: integer `7`, expected struct BackendConfig at line 2 column 3");
}

// The key password: zeroing storage, "[REDACTED]" whenever set (the empty text
// too), never in the output nor in a reading error.
TEST(BackendTable, KeyPasswordNeverShown) {
    LoadResult r =
        load_snippet(kServer + "[[backends]]\n" + kEntry +
                     "[backends.tls_config]\nclient_cert = \"c.pem\"\nclient_key = \"k.pem\"\n"
                     "client_key_password = \"pw-4711\"\n"
                     "[[backends]]\nname = \"b\"\nhost = \"h\"\nport = 1\n"
                     "[backends.tls_config]\nclient_key_password = \"\"\n"
                     "[[backends]]\nname = \"c\"\nhost = \"h\"\nport = 2\n[backends.tls_config]\n");
    ASSERT_TRUE(r) << r.error().display();
    ASSERT_EQ(r->backends.size(), 3u);
    EXPECT_EQ(r->backends[0].tls_config->client_key_password->view(), "pw-4711");
    const std::string toml = show_toml(*r);
    const std::string json = show_json(*r);
    EXPECT_THAT(toml, HasSubstr("[backends.tls_config]\nenabled = true\nclient_cert = "
                                "\"c.pem\"\nclient_key = \"k.pem\"\n"
                                "client_key_password = \"[REDACTED]\"\ninsecure = false\n"));
    EXPECT_THAT(
        toml,
        HasSubstr("[backends.tls_config]\nenabled = true\nclient_key_password = \"[REDACTED]\"\n"));
    EXPECT_THAT(toml, HasSubstr("[backends.tls_config]\nenabled = true\ninsecure = false\n"));
    EXPECT_THAT(json, HasSubstr("\"client_key_password\": \"[REDACTED]\""));
    EXPECT_THAT(json, HasSubstr("\"client_key_password\": null"));
    for (const std::string& out : {toml, json}) EXPECT_THAT(out, Not(HasSubstr("pw-4711")));

    // A reading error on it hides the value in the message and in the quoted line.
    const std::string error =
        load_error(kServer + "[[backends]]\n" + kEntry +
                   "[backends.tls_config]\nclient_key_password = 4711471147\n");
    EXPECT_THAT(error, HasSubstr("client_key_password = [REDACTED]\n"));
    EXPECT_THAT(error, HasSubstr("invalid type: integer `[REDACTED]`, expected a string"));
    EXPECT_THAT(error, Not(HasSubstr("4711471147")));
    const std::string json_error = load_error(
        "{\"server\": {\"listeners\": [{\"address\": \"127.0.0.1:8080\"}]}, \"backends\": [{" +
            kJsonEntry + ", \"tls_config\": {\"client_key_password\": [\"pw-4711\"]}}]}",
        "corvane.json");
    EXPECT_THAT(json_error, HasSubstr("invalid type: sequence, expected a string"));
    EXPECT_THAT(json_error, Not(HasSubstr("pw-4711")));
}

TEST(BackendTable, FullySetEntrySurvivesARoundTrip) {
    const std::string text =
        kServer +
        "[[backends]]\nname = \"origin-1\"\nhost = \"origin.internal\"\nport = 443\n"
        "protocol = \"http2\"\ntls = true\ntls_insecure = true\ni_understand_insecure_tls = true\n"
        "[backends.tls_config]\nenabled = false\nclient_cert = \"/etc/c.pem\"\nclient_key = "
        "\"/etc/k.pem\"\n"
        "client_key_password = \"pw\"\nca_cert = \"/etc/ca.pem\"\ninsecure = true\n"
        "trust_system_roots = true\nserver_name = \"origin.example\"\nalpn_protocols = "
        "[\"http/1.1\"]\n"
        "[backends.health]\nenabled = false\npath = \"/ready\"\ninterval = \"1m 30s\"\ntimeout = "
        "\"500ms\"\n"
        "threshold_healthy = 1\nthreshold_unhealthy = 7\n"
        "[backends.pool]\nmax_connections = 8\nidle_timeout = \"2h\"\nacquire_timeout = \"5s\"\n"
        "release_on = \"headers\"\n"
        "[backends.connection_limit]\nenabled = true\nmax_connections = 10\nqueue_size = 0\n"
        "queue_timeout = \"3s\"\noverflow_action = \"return503\"\nstale_fallback = \"return503\"\n"
        "[backends.connection_limit.waiting_page]\nretry_after = 9\nmessage = \"Busy "
        "\\\"now\\\"\"\n"
        "title = \"\"\ntemplate_path = \"/srv/wait.html\"\nshow_logo = false\nshow_spinner = "
        "false\n"
        "[backends.discovery]\nmethod = \"srv\"\nrefresh_interval = \"2days\"\ndns_timeout = "
        "\"1s\"\n"
        "use_all_addresses = true\nprefer_ipv4 = false\nsrv_service = \"_https\"\nsrv_protocol = "
        "\"_udp\"\n"
        "srv_use_weight = false\nsrv_use_priority = false\nrespect_ttl = true\n"
        "[backends.circuit_breaker]\nfailure_threshold = 9\nfailure_window = \"1m\"\n"
        "open_duration = \"45s\"\nmax_open_duration = \"1h\"\ncount_5xx_as_failure = true\n"
        "[backends.health_probe]\nhost = \"probe.example\"\nexpected_status = [200]\nfail_open = "
        "false\n"
        "[[backends]]\nname = \"origin-2\"\nhost = \"h2\"\nport = 0\n";
    std::string shown;
    LoadResult second = round_trip(text, shown, false);  // port 0 reads; the checks refuse it
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    ASSERT_EQ(second->backends.size(), 2u);
    const BackendConfig& b = second->backends[0];
    EXPECT_EQ(b.protocol, HttpProtocol::Http2);
    EXPECT_EQ(b.connection_limit.overflow_action, OverflowAction::Return503);
    EXPECT_EQ(b.connection_limit.waiting_page.message, std::optional<std::string>("Busy \"now\""));
    EXPECT_EQ(b.pool.acquire_timeout, Duration::from_secs(5));
    EXPECT_EQ(b.health.timeout, Duration::from_millis(500));
    // The password comes back as the marker: the round trip never had the secret.
    EXPECT_EQ(b.tls_config->client_key_password->view(), "[REDACTED]");
    EXPECT_THAT(shown,
                HasSubstr("overflow_action = \"return_503\"\nstale_fallback = \"return_503\"\n"));
    EXPECT_THAT(
        shown,
        HasSubstr("idle_timeout = \"2h\"\nacquire_timeout = \"5s\"\nrelease_on = \"headers\"\n"));
    EXPECT_THAT(shown, HasSubstr("refresh_interval = \"2days\"\n"));
    EXPECT_THAT(
        shown,
        HasSubstr("[backends.health_probe]\nhost = \"probe.example\"\nexpected_status = [200]\n"));
    EXPECT_THAT(shown, HasSubstr("message = 'Busy \"now\"'\ntitle = \"\"\n"));
    EXPECT_EQ(second->backends[1].port, 0);  // loads; the checks refuse it
}

}  // namespace
