"""config.show of `[[backends]]` entries: every block written, the key
password redacted, the output reloading to itself, JSON errors positioned."""
import json
import os
import tempfile
import unittest

from harness import run, write_file

SERVER = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n"

# Every key given, each value valid for the configuration checks too.
FULL_ENTRY = """[[backends]]
name = "origin-1"
host = "origin.internal"
port = 443
protocol = "http2"
tls = true
tls_insecure = true
i_understand_insecure_tls = true

[backends.tls_config]
enabled = true
client_cert = "/etc/corvane/client.pem"
client_key = "/etc/corvane/client.key"
client_key_password = "s3cret-key-pass"
ca_cert = "/etc/corvane/ca.pem"
insecure = false
trust_system_roots = true
server_name = "origin.example"
alpn_protocols = ["http/1.1"]

[backends.health]
enabled = true
path = "/ready"
interval = "90s"
timeout = "500ms"
threshold_healthy = 1
threshold_unhealthy = 7

[backends.pool]
max_connections = 8
idle_timeout = "2h"
acquire_timeout = "5s"
release_on = "headers"

[backends.connection_limit]
enabled = true
max_connections = 10
queue_size = 20
queue_timeout = "3s"
overflow_action = "return503"
stale_fallback = "return503"

[backends.connection_limit.waiting_page]
retry_after = 9
message = "Busy right now"
title = ""
template_path = "/srv/wait.html"
show_logo = false
show_spinner = false

[backends.discovery]
method = "srv"
refresh_interval = "2 days"
dns_timeout = "1s"
use_all_addresses = true
prefer_ipv4 = false
srv_service = "_https"
srv_protocol = "_tcp"
srv_use_weight = false
srv_use_priority = false
respect_ttl = true

[backends.circuit_breaker]
failure_threshold = 9
failure_window = "1m"
open_duration = "45s"
max_open_duration = "1h"
count_5xx_as_failure = true

[backends.health_probe]
host = "probe.example"
expected_status = [200]
fail_open = false
"""

# What config.show makes of FULL_ENTRY: the password redacted, durations and
# the 503 value in their written forms; every other line as given.
SHOWN_CHANGES = [
    ('client_key_password = "s3cret-key-pass"', 'client_key_password = "[REDACTED]"'),
    ('interval = "90s"', 'interval = "1m 30s"'),
    ('overflow_action = "return503"', 'overflow_action = "return_503"'),
    ('stale_fallback = "return503"', 'stale_fallback = "return_503"'),
    ('refresh_interval = "2 days"', 'refresh_interval = "2days"'),
]
FULL_SHOWN = FULL_ENTRY
for given, shown in SHOWN_CHANGES:
    assert given in FULL_SHOWN
    FULL_SHOWN = FULL_SHOWN.replace(given, shown)

DEFAULT_JSON = {
    "name": "api", "host": "10.0.0.5", "port": 8080, "protocol": "auto", "tls": False,
    "tls_insecure": False, "i_understand_insecure_tls": False, "tls_config": None,
    "health": {"enabled": True, "path": "/health", "interval": "5s", "timeout": "2s",
               "threshold_healthy": 2, "threshold_unhealthy": 3},
    "pool": {"max_connections": 100, "idle_timeout": "1m", "acquire_timeout": None,
             "release_on": "body_complete"},
    "connection_limit": {"enabled": False, "max_connections": 50, "queue_size": 500,
                         "queue_timeout": "10s", "overflow_action": "serve_stale",
                         "stale_fallback": "serve_waiting_page",
                         "waiting_page": {"retry_after": 3, "message": None, "title": None,
                                          "template_path": None, "show_logo": True,
                                          "show_spinner": True}},
    "discovery": {"method": "static", "refresh_interval": "30s", "dns_timeout": "5s",
                  "use_all_addresses": False, "prefer_ipv4": True, "srv_service": "_http",
                  "srv_protocol": "_tcp", "srv_use_weight": True, "srv_use_priority": True,
                  "respect_ttl": False},
    "circuit_breaker": {"failure_threshold": 5, "failure_window": "10s", "open_duration": "30s",
                        "max_open_duration": "5m", "count_5xx_as_failure": False},
    "health_probe": {"host": None, "expected_status": [200, 204], "fail_open": True},
}


def backends_blocks(text):
    """The `[[backends]]` blocks of a config.show text, up to the next table."""
    start = text.index("[[backends]]\n")
    end = start
    while True:
        nxt = text.find("\n\n[", end)
        if nxt < 0:
            return text[start:]
        header = text[nxt + 2:]
        if not (header.startswith("[backends.") or header.startswith("[[backends]]")):
            return text[start:nxt + 1]
        end = nxt + 2


class ConfigBackends(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def show(self, name, text, *options):
        path = write_file(self.dir.name, name, text)
        return path, run(["--config", path, "config.show", *options])

    def test_default_entry_in_both_syntaxes(self):
        text = SERVER + '[[backends]]\nname = "api"\nhost = "10.0.0.5"\nport = 8080\n'
        _, r = self.show("c.toml", text, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(r.stdout)
        self.assertEqual(doc["backends"], [DEFAULT_JSON])
        self.assertEqual(list(doc["backends"][0]), list(DEFAULT_JSON))
        _, r = self.show("c.toml", text)
        out = r.stdout.decode()
        # The entry's blocks come after `[ttl]`; other lists stay empty keys.
        self.assertLess(out.index("\n[ttl]\n"), out.index("\n[[backends]]\n"))
        self.assertTrue(out.startswith("directors = []\nacls = []\nsites = []\n"), out)
        self.assertIn("[backends.connection_limit.waiting_page]\nretry_after = 3\nshow_logo = true\n", out)
        self.assertNotIn("tls_config", out)

    def test_fully_set_entry_is_shown_redacted_and_reloads(self):
        _, r = self.show("c.toml", SERVER + FULL_ENTRY)
        self.assertEqual(r.returncode, 0, r.stderr)
        shown = r.stdout.decode()
        self.assertEqual(backends_blocks(shown), FULL_SHOWN)
        self.assertNotIn("s3cret", shown)
        _, again = self.show("again.toml", shown)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.decode(), shown)
        _, r = self.show("c.toml", SERVER + FULL_ENTRY, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        tls = json.loads(r.stdout)["backends"][0]["tls_config"]
        self.assertEqual(tls["client_key_password"], "[REDACTED]")
        self.assertNotIn(b"s3cret", r.stdout)

    def test_empty_list_stays_a_key(self):
        _, r = self.show("c.toml", "backends = []\n" + SERVER)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.decode().startswith("backends = []\n"))

    def test_json_file_error_has_line_and_column(self):
        text = ('{\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},\n  "backends": [\n'
                '    {"name": "api", "host": "h", "port": 70000}\n  ]\n}\n')
        path, r = self.show("corvane.json", text)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertIn(f"{path}:4:46: invalid value: integer `70000`, expected u16", err)

    def test_error_on_the_key_password_hides_it(self):
        text = (SERVER + '[[backends]]\nname = "api"\nhost = "h"\nport = 1\n'
                "[backends.tls_config]\nclient_key_password = 424242424242\n")
        _, r = self.show("c.toml", text)
        self.assertEqual(r.returncode, 1)
        err = r.stderr.decode()
        self.assertIn("client_key_password = [REDACTED]", err)
        self.assertIn("invalid type: integer `[REDACTED]`, expected a string", err)
        self.assertNotIn("424242424242", err)


if __name__ == "__main__":
    unittest.main()
