/*
 * Each test feeds TOML text through load_snippet or load_unchecked into a Config, writes it with
 * show_toml and show_json, and then either compares one cut-out table with a constant or looks for
 * substrings. Any change to a default, a key name, an output format or the wording of a reader
 * message therefore surfaces here.
 */
#include "config/types/server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/types/show_test_support.hpp"

using namespace corvane::config;
using namespace corvane::config::testing_support;
using ::testing::HasSubstr;

namespace {

// The smallest listener table. The checked loads below append kKnownHost to it.
const char* kOneListener = "[server]\n[[server.listeners]]\naddress = \"0.0.0.0:8080\"\n";
// A public listener passes the checks only when the poisoning guard knows a host.
const char* kKnownHost = "[cache.poisoning]\nknown_hosts = [\"shop.example.com\"]\n";

// The complete `[server]` TOML that a default load writes. Optional members such as
// max_pending_handshakes, max_connection_age, hide_esi_headers, socket and port are left out.
// socket_mode 432 is 0o660 in decimal.
const char* kDefaultToml = R"([server]
workers = 0
max_blocking_threads = 0
preserve_host = false
include_backend_port_in_host = false
hide_cache_headers = false

[[server.listeners]]
address = "0.0.0.0:8080"
socket_mode = 432
protocol = "auto"
tls = false
proxy_protocol = "off"
proxy_protocol_trusted_proxies = []

[server.listeners.http2]
enable_h2c = false
max_concurrent_streams = 100
initial_stream_window_size = 65535
initial_connection_window_size = 1048576
max_frame_size = 16384
max_header_list_size = 16384
adaptive_window = true
keep_alive_timeout = "20s"

[server.listeners.http3]
enabled = false
max_concurrent_streams = 100
idle_timeout = "30s"
initial_max_data = "10.0 MiB"
initial_max_stream_data = "1.0 MiB"
max_udp_payload_size = 1350
enable_0rtt = false
alt_svc_max_age = "1day"

[server.limits]
max_connections = 10000
max_connections_per_ip = 100
connection_limit_action = "drop"
max_header_size = "32.0 KiB"
max_header_count = 100
max_request_line = 8192
max_body_size = "10.0 MiB"
max_uri_length = 8192
send_buffer_size = "256.0 KiB"
recv_buffer_size = "64.0 KiB"
listen_backlog = 1024

[server.timeouts]
connect = "5s"
header_read = "10s"
body_read = "1m"
idle_keepalive = "1m"
idle_timeout = "1m"
backend_connect = "5s"
backend_first_byte = "1m"
backend_between_bytes = "30s"
backend_total_body = "5m"
graceful_shutdown = "30s"
tls_handshake = "10s"

[server.upstream_guards]
truncation_guard = false
redirect_guard = false
empty_body_guard = false
near_empty_html_guard = false
)";

// The same defaults in JSON, with the optional members as null. max_header_size stays a unit
// string, while max_body_size, send_buffer_size and recv_buffer_size are plain byte counts
// (10485760 = 10 MiB).
const char* kDefaultJson = R"("server": {
    "listeners": [
      {
        "address": "0.0.0.0:8080",
        "socket": null,
        "socket_mode": 432,
        "socket_group": null,
        "protocol": "auto",
        "tls": false,
        "http2": {
          "enable_h2c": false,
          "max_concurrent_streams": 100,
          "initial_stream_window_size": 65535,
          "initial_connection_window_size": 1048576,
          "max_frame_size": 16384,
          "max_header_list_size": 16384,
          "adaptive_window": true,
          "keep_alive_interval": null,
          "keep_alive_timeout": "20s"
        },
        "http3": {
          "enabled": false,
          "port": null,
          "max_concurrent_streams": 100,
          "idle_timeout": "30s",
          "initial_max_data": "10.0 MiB",
          "initial_max_stream_data": "1.0 MiB",
          "max_udp_payload_size": 1350,
          "enable_0rtt": false,
          "alt_svc_max_age": "1day"
        },
        "proxy_protocol": "off",
        "proxy_protocol_trusted_proxies": []
      }
    ],
    "workers": 0,
    "max_blocking_threads": 0,
    "limits": {
      "max_connections": 10000,
      "max_connections_per_ip": 100,
      "connection_limit_action": "drop",
      "max_pending_handshakes": null,
      "max_header_size": "32.0 KiB",
      "max_header_count": 100,
      "max_request_line": 8192,
      "max_body_size": 10485760,
      "max_uri_length": 8192,
      "send_buffer_size": 262144,
      "recv_buffer_size": 65536,
      "listen_backlog": 1024
    },
    "timeouts": {
      "connect": "5s",
      "header_read": "10s",
      "body_read": "1m",
      "idle_keepalive": "1m",
      "max_connection_age": null,
      "idle_timeout": "1m",
      "backend_connect": "5s",
      "backend_first_byte": "1m",
      "backend_between_bytes": "30s",
      "backend_total_body": "5m",
      "graceful_shutdown": "30s",
      "tls_handshake": "10s"
    },
    "preserve_host": false,
    "include_backend_port_in_host": false,
    "hide_cache_headers": false,
    "hide_esi_headers": null,
    "upstream_guards": {
      "truncation_guard": false,
      "redirect_guard": false,
      "empty_body_guard": false,
      "near_empty_html_guard": false
    }
  })";

// Three spellings must give identical output: sub-tables left out, sub-tables given as empty
// headers, and the listener as a one-element positional array. This means defaults filled in for a
// missing table match those filled in for an empty one.
TEST(ServerTable, DefaultBlocks) {
    const std::string spelled_out =
        std::string(kOneListener) +
        "[server.listeners.http2]\n[server.listeners.http3]\n[server.limits]\n"
        "[server.timeouts]\n[server.upstream_guards]\n";
    for (const std::string& text : {std::string(kOneListener), spelled_out,
                                    std::string("[server]\nlisteners = [[\"0.0.0.0:8080\"]]\n")}) {
        LoadResult r = load_snippet(text + kKnownHost);
        ASSERT_TRUE(r) << r.error().display();
        // toml_table cuts from `[server]` through its sub-tables up to the next unrelated table,
        // so other tables' output cannot affect the comparison.
        EXPECT_EQ(toml_table(show_toml(*r), "server"), kDefaultToml) << text;
        EXPECT_EQ(json_member(show_json(*r), "server"), kDefaultJson) << text;
    }
    // The reader accepts an empty listener list; it is loaded unchecked. Only the start is
    // compared: `listeners = []` stays inline in TOML, and JSON writes `[]`.
    LoadResult empty = load_unchecked("[server]\nlisteners = []\n");
    ASSERT_TRUE(empty);
    EXPECT_THAT(toml_table(show_toml(*empty), "server"),
                HasSubstr("[server]\nlisteners = []\nworkers = 0\n"));
    EXPECT_THAT(show_json(*empty), HasSubstr("\"server\": {\n    \"listeners\": [],\n"));
}

// Each snippet is loaded with the checks and must fail with a message containing the given text.
TEST(ServerTable, RefusedValues) {
    struct Case {
        std::string snippet;
        std::string message;
    };
    // A valid listener that the later cases extend with one bad key or sub-table, so each error
    // comes from that key.
    const std::string L = "[server]\n[[server.listeners]]\naddress = \"0.0.0.0:80\"\n";
    // Key names are case-sensitive (`Workers`). An empty array for a struct reports the member
    // count, 10 for both ServerConfig and ListenerConfig. Host names are refused where a socket
    // address is read. Required durations reject integers with "expected a duration", while
    // optional ones (`keep_alive_interval`) and byte sizes say "expected a string". A byte size
    // without a unit ("10.5") is refused. Enum variants are lowercase.
    const Case cases[] = {
        {"", "missing field `server`"},
        {"[server]\nworkers = 1\n", "missing field `listeners`"},
        {"[server]\nlisteners = []\nworkers = -1\n", "invalid value: integer `-1`, expected usize"},
        {"[server]\nlisteners = []\nworkers = \"4\"\n",
         "invalid type: string \"4\", expected usize"},
        {"[server]\nlisteners = []\nWorkers = 1\n",
         "unknown field `Workers`, expected one of `listeners`, `workers`, `max_blocking_threads`, "
         "`limits`, "
         "`timeouts`, `preserve_host`, `include_backend_port_in_host`, `hide_cache_headers`, "
         "`hide_esi_headers`, "
         "`upstream_guards`"},
        {"server = []\n", "invalid length 0, expected struct ServerConfig with 10 elements"},
        {"server = 5\n", "invalid type: integer `5`, expected struct ServerConfig"},
        {"[server]\nlisteners = []\npreserve_host = \"yes\"\n", "expected a boolean"},
        {"[server]\nlisteners = []\nupstream_guards = 5\n", "expected struct UpstreamGuardConfig"},
        {"[server.listeners]\naddress = \"0.0.0.0:80\"\n",
         "invalid type: map, expected a sequence"},
        {"[server]\n[[server.listeners]]\naddress = \"example.com:80\"\n",
         "invalid socket address syntax"},
        {"[server]\n[[server.listeners]]\nsocket = \"/run/c.sock\"\n", "missing field `address`"},
        {"[server]\nlisteners = [[]]\n",
         "invalid length 0, expected struct ListenerConfig with 10 elements"},
        {"[server]\nlisteners = [\"0.0.0.0:80\"]\n", "expected struct ListenerConfig"},
        {L + "port = 80\n",
         "unknown field `port`, expected one of `address`, `socket`, `socket_mode`, "
         "`socket_group`, `protocol`, "
         "`tls`, `http2`, `http3`, `proxy_protocol`, `proxy_protocol_trusted_proxies`"},
        {L + "socket_mode = \"0660\"\n", "invalid type: string \"0660\", expected u32"},
        {L + "protocol = \"http3\"\n",
         "unknown variant `http3`, expected one of `http1`, `http2`, `auto`"},
        {L + "proxy_protocol = \"Optional\"\n",
         "unknown variant `Optional`, expected one of `off`, `optional`, `required`"},
        {L + "proxy_protocol_trusted_proxies = [\"10.0.0.1\"]\n", "invalid IP address syntax"},
        {L + "http2 = \"fast\"\n", "expected struct Http2Config"},
        {L + "[server.listeners.http2]\nmax_concurrent_streams = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {L + "[server.listeners.http2]\nkeep_alive_timeout = 20\n",
         "invalid type: integer `20`, expected a duration"},
        {L + "[server.listeners.http2]\nkeep_alive_timeout = \"20 parsecs\"\n",
         "invalid value: string \"20 parsecs\", expected a duration"},
        {L + "[server.listeners.http2]\nkeep_alive_interval = \"5 parsecs\"\n",
         "unknown time unit"},
        {L + "[server.listeners.http2]\nkeep_alive_interval = 5\n",
         "invalid type: integer `5`, expected a string"},
        {L + "[server.listeners.http3]\ninitial_max_data = 10485760\n",
         "invalid type: integer `10485760`, expected a string"},
        {L + "[server.listeners.http3]\nport = 65536\n",
         "invalid value: integer `65536`, expected u16"},
        {L + "[server.listeners.http3]\nidle_timeout = 30\n",
         "invalid type: integer `30`, expected a duration"},
        {L + "[server.limits]\nmax_body_size = 1024\n",
         "invalid type: integer `1024`, expected a string"},
        {L + "[server.limits]\nmax_body_size = \"10.5\"\n", "into a known SI unit"},
        {L + "[server.limits]\nconnection_limit_action = \"Drop\"\n",
         "unknown variant `Drop`, expected one of `drop`, `service_unavailable`, "
         "`too_many_requests`"},
        {L + "[server.limits]\nlisten_backlog = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {L + "[server.limits]\nmax_connection = 5\n",
         "unknown field `max_connection`, expected one of"},
        {L + "[server.timeouts]\nconnect = 5\n", "invalid type: integer `5`, expected a duration"},
        {L + "[server.timeouts]\nheader_read = \"fast\"\n",
         "invalid value: string \"fast\", expected a duration"},
        {L + "[server.timeouts]\nread_timeout = \"5s\"\n",
         "unknown field `read_timeout`, expected one of `connect`, `header_read`, `body_read`, "
         "`idle_keepalive`, "
         "`max_connection_age`, `idle_timeout`, `backend_connect`, `backend_first_byte`, "
         "`backend_between_bytes`, "
         "`backend_total_body`, `graceful_shutdown`, `tls_handshake`"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(load_error(c.snippet), HasSubstr(c.message)) << c.snippet;
}

TEST(ServerTable, ValueForms) {
    // Positional arrays given as top-level `[server]` keys fill only their first member:
    // max_connections, connect and truncation_guard. The remaining members keep their defaults, as
    // max_connections_per_ip shows.
    LoadResult r = load_snippet(
        "[server]\nhide_esi_headers = false\nlimits = [20000]\ntimeouts = "
        "[\"2s\"]\nupstream_guards = [true]\n"
        "[[server.listeners]]\naddress = \"[2001:db8:0:0::1]:443\"\nsocket_mode = 0o600\n"
        "[server.listeners.http3]\ninitial_max_stream_data = \"1500000\"\nmax_concurrent_streams = "
        "5000000000\n"
        "[[server.listeners]]\naddress = \"127.0.0.1:81\"\n"
        "[server.listeners.http2]\nkeep_alive_interval = \"1h 30m\"\n" +
        std::string(kKnownHost));
    ASSERT_TRUE(r) << r.error().display();
    const ServerConfig& s = r->server;
    EXPECT_EQ(s.hide_esi_headers, std::optional<bool>(false));
    EXPECT_EQ(s.limits.max_connections, 20000u);
    EXPECT_EQ(s.limits.max_connections_per_ip, 100u);
    EXPECT_EQ(s.timeouts.connect, Duration::from_secs(2));
    EXPECT_TRUE(s.upstream_guards.truncation_guard);
    // http3 accepts a max_concurrent_streams of 5000000000, whereas the http2 field of that name
    // is refused from 4294967296 up.
    ASSERT_EQ(s.listeners.size(), 2u);
    // TOML 0o600 is the same integer as C++ 0600, which is 384 in decimal; the writer shows it in
    // that form.
    EXPECT_EQ(s.listeners[0].socket_mode, 0600u);
    // A byte size given as a bare digit string is taken as bytes, so "1500000" reads as 1500000.
    EXPECT_EQ(s.listeners[0].http3.initial_max_stream_data.bytes, 1500000u);
    const std::string shown = show_toml(*r);
    EXPECT_THAT(shown, HasSubstr("hide_esi_headers = false\n"));
    // The IPv6 address is written in its shortest form: 2001:db8:0:0::1 becomes 2001:db8::1.
    EXPECT_THAT(shown, HasSubstr("address = \"[2001:db8::1]:443\"\nsocket_mode = 384\n"));
    // 1500000 / 1048576 = 1.43, which is written with one decimal as "1.4 MiB".
    EXPECT_THAT(shown, HasSubstr("initial_max_stream_data = \"1.4 MiB\"\n"));
    EXPECT_THAT(shown, HasSubstr("keep_alive_interval = \"1h 30m\"\n"));
    // A byte size shown with one decimal reads back as the value shown.
    LoadResult again = load_snippet(shown);
    ASSERT_TRUE(again) << again.error().display();
    // Reading "1.4 MiB" gives 1.4 × 1048576 = 1468006.4, stored as 1468006. The text survives a
    // round trip, but the byte count does not.
    EXPECT_EQ(again->server.listeners[0].http3.initial_max_stream_data.bytes, 1468006u);
}

// Sets a non-default value in nearly every sub-table. round_trip already requires the two loads to
// write the same text; the expectations below look at values the writer renormalises.
TEST(ServerTable, NonDefaultValuesSurviveARoundTrip) {
    const std::string text =
        "[server]\nworkers = 8\nmax_blocking_threads = 2\npreserve_host = true\nhide_esi_headers = "
        "true\n"
        "[[server.listeners]]\naddress = \"10.0.0.1:443\"\nsocket = "
        "\"/run/corvane.sock\"\nsocket_group = \"www\"\n"
        "protocol = \"http2\"\ntls = true\nproxy_protocol = \"required\"\n"
        "proxy_protocol_trusted_proxies = [\"10.0.0.0/8\", \"fd00::/8\"]\n"
        "[server.listeners.http2]\nenable_h2c = true\nkeep_alive_interval = "
        "\"45s\"\nkeep_alive_timeout = \"90s\"\n"
        "[server.listeners.http3]\nenabled = true\nport = 8443\nenable_0rtt = true\n"
        "[server.limits]\nmax_pending_handshakes = 0\nmax_header_size = \"8KiB\"\nmax_body_size = "
        "\"25 MiB\"\n"
        "connection_limit_action = \"too_many_requests\"\n"
        "[server.timeouts]\nmax_connection_age = \"1h\"\nbackend_total_body = \"600s\"\n"
        "[server.upstream_guards]\nredirect_guard = true\n";
    std::string shown;
    LoadResult second = round_trip(text, shown, /*checked=*/false);
    ASSERT_TRUE(second) << second.error().display() << "\n" << shown;
    // "600s" comes back as "10m". Input text may differ from the output, provided the second load
    // writes the same text again.
    EXPECT_THAT(shown, HasSubstr("backend_total_body = \"10m\"\n"));
    EXPECT_THAT(shown, HasSubstr("max_connection_age = \"1h\"\n"));
    // "25 MiB" is 25 × 1048576 = 26214400, written as a plain number in JSON, while "8KiB" for
    // max_header_size comes back as the string "8.0 KiB".
    EXPECT_THAT(show_json(*second), HasSubstr("\"max_body_size\": 26214400,"));
    EXPECT_THAT(show_json(*second), HasSubstr("\"max_header_size\": \"8.0 KiB\","));
}

}  // namespace
