"""config.show of `[launch]`, `[esi]` and `[[sites]]`: default blocks, a
non-default file that reloads to itself, per-site include files, a site
backend's key password never shown, JSON errors positioned."""
import json
import os
import tempfile
import unittest

from harness import run, write_file

SERVER = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n"

CONFIG = SERVER + """
# Launch mode off: the checks refuse a "backend" page source only when it is on.
[launch]
enabled = false
bypass_ips = ["::1", "10.0.0.1"]
max_duration = "90m"
default_host = "shop.example.com"
default_scheme = "https"

[launch.maintenance]
type = "backend"
backend = "static"
path = "/maintenance.html"
colour = "ignored"

[launch.response]
custom_headers = [["X-Launch", "1"]]

[esi]
enabled = true
allowed_hosts = ["fragments.example.com"]

[[esi.fragment_rules]]
pattern = "^/nav"
empty_fragment_policy = "allow_empty"

[[sites]]
[sites.site]
name = "shop"
domains = ["shop.example.com"]

[[sites.backends]]
name = "origin"
host = "10.0.0.5"
port = 443

[sites.backends.tls_config]
client_key_password = "site-s3cret"
"""


class ConfigLaunchSites(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def show(self, name, text, *options):
        path = write_file(self.dir.name, name, text)
        return path, run(["--config", path, "config.show", *options])

    def test_default_blocks(self):
        _, r = self.show("c.toml", SERVER)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertIn("sites = []\n", out)
        launch = out.index("\n[launch]\nenabled = false\npersist_state = true\n")
        self.assertLess(launch, out.index("\n[launch.maintenance]\ntype = \"template\"\n"))
        self.assertLess(out.index("\n[launch.maintenance]\n"), out.index("\n[launch.warming]\n"))
        self.assertLess(out.index("\n[launch.warming]\n"), out.index("\n[launch.response]\n"))
        self.assertIn('max_duration = "1h"\n\n[launch.maintenance]', out)
        self.assertNotIn("default_host", out)
        self.assertIn('fragment_rules = []\n', out)
        self.assertIn('fragment_fallback_grace = "5m"\n', out)
        _, r = self.show("c.toml", SERVER, "--json")
        doc = json.loads(r.stdout)
        self.assertEqual(doc["sites"], [])
        self.assertEqual(list(doc)[-1], "sites")
        self.assertEqual(list(doc["launch"])[3:6], ["maintenance", "warming", "response"])
        self.assertNotIn("default_scheme", doc["launch"])
        self.assertIsNone(doc["esi"]["max_fragment_bytes"])
        self.assertEqual(doc["launch"]["warming"]["user_agent"], "Corvane-Warmer/1.9.0")

    def test_set_values_reload_and_hide_the_site_key_password(self):
        _, r = self.show("c.toml", CONFIG)
        self.assertEqual(r.returncode, 0, r.stderr)
        shown = r.stdout.decode()
        self.assertNotIn("site-s3cret", shown)
        self.assertNotIn("colour", shown)
        self.assertNotIn("domains", shown)
        self.assertIn('client_key_password = "[REDACTED]"', shown)
        self.assertIn('[launch.maintenance]\ntype = "backend"\nbackend = "static"\npath = "/maintenance.html"\n',
                      shown)
        self.assertIn('max_duration = "1h 30m"\ndefault_host = "shop.example.com"\ndefault_scheme = "https"\n',
                      shown)
        self.assertIn('[sites.site]\nname = "shop"\nserver_name = ["shop.example.com"]\n', shown)
        self.assertLess(shown.index("process_conditional_constructs"), shown.index("[[esi.fragment_rules]]"))
        # The shown text (password redacted) loads to the same text again.
        _, again = self.show("again.toml", shown)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.decode(), shown)
        _, r = self.show("c.toml", CONFIG, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn(b"site-s3cret", r.stdout)
        site = json.loads(r.stdout)["sites"][0]
        self.assertEqual(site["backends"][0]["tls_config"]["client_key_password"], "[REDACTED]")
        self.assertEqual(site["site"]["description"], None)
        self.assertEqual((site["cache"], site["ttl"]), (None, None))

    def test_per_site_include_files(self):
        os.mkdir(os.path.join(self.dir.name, "sites"))
        write_file(self.dir.name, "sites/blog.toml", '[site]\nname = "blog"\n')
        write_file(self.dir.name, "sites/shop.toml",
                   '[site]\nname = "shop"\n[cache]\nmax_entries = 3\n')
        _, r = self.show("c.toml", 'include = "sites/*.toml"\n' + SERVER, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        sites = json.loads(r.stdout)["sites"]
        self.assertEqual([s["site"]["name"] for s in sites], ["blog", "shop"])
        self.assertEqual(sites[1]["cache"]["max_entries"], 3)
        self.assertIsNone(sites[0]["cache"])
        write_file(self.dir.name, "sites/shop.toml", 'include = "x.toml"\n[site]\nname = "shop"\n')
        _, r = self.show("c.toml", 'include = "sites/*.toml"\n' + SERVER)
        self.assertEqual(r.returncode, 1)
        self.assertIn("unknown field `include`, expected one of `site`, `cache`, `ttl`, `backends`, `directors`",
                      r.stderr.decode())

    def test_json_file_error_has_line_and_column(self):
        text = '{\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},\n  "launch": {\n    "max_duration": 3600\n  }\n}\n'
        path, r = self.show("corvane.json", text)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertIn(f"{path}:4:24: invalid type: integer `3600`, expected a duration", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
