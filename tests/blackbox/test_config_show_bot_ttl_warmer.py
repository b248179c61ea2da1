"""config.show of [cache.bot_ttl] and [cache.warmer] with their rules, schedule and
sources; the steps after reading (pattern compilation, derived retention); their
errors in both syntaxes."""
import json
import re
import tempfile
import unittest

from harness import run, write_file

SERVER = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n"

DEFAULT_BOT_TTL = ('enabled = false\ndefault_ttl = "1h"\nrules = []\nfallback_patterns = [\n'
                   + "".join(f'    "{p}",\n' for p in ("bot", "crawler", "spider", "slurp", "archiver")) + "]\n")
DEFAULT_WARMER = """enabled = false
concurrency = 4
request_timeout = "10s"
rate_limit = 20.0
discovery_timeout = "5m"
deny_private_addresses = true
allowed_hosts = []
retry_failed = true
max_retries = 3
retry_delay = "5s"
encodings = [
    "gzip, deflate, br, zstd",
    "",
]
max_urls_per_run = 10000
warm_only_cacheable = true
source = []
"""

EVERY_KEY_TOML = SERVER + """
[cache.bot_ttl]
enabled = true
default_ttl = "30m"
fallback_patterns = ["Bot"]

[[cache.bot_ttl.rules]]
pattern = "Googlebot"
ttl = "90m"

[[cache.bot_ttl.rules]]
ttl = "2h"
pattern = "bing(bot)?"

[cache.warmer]
enabled = true
concurrency = 8
request_timeout = "15s"
rate_limit = 5
discovery_timeout = "1m"
deny_private_addresses = false
allowed_hosts = ["www.example.com", "cdn.example.com"]
retry_failed = false
max_retries = 0
retry_delay = "90s"
encodings = []
max_urls_per_run = 500
warm_only_cacheable = false
proxy_url = ""
default_host = "www.example.com"
default_scheme = "https"
schedule = { mode = "interval", value = "1h" }

[[cache.warmer.source]]
url = "https://www.example.com/sitemap.xml"
type = "sitemap"

[[cache.warmer.source]]
type = 1
urls = ["https://www.example.com/", "https://www.example.com/"]
"""

EVERY_KEY_JSON = """{
  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},
  "cache": {
    "bot_ttl": {"enabled": true, "default_ttl": "30m", "fallback_patterns": ["Bot"],
                "rules": [{"pattern": "Googlebot", "ttl": "90m"}, ["bing(bot)?", "2h"]]},
    "warmer": {"enabled": true, "concurrency": 8, "request_timeout": "15s", "rate_limit": 5,
               "discovery_timeout": "1m", "deny_private_addresses": false,
               "allowed_hosts": ["www.example.com", "cdn.example.com"], "retry_failed": false,
               "max_retries": 0, "retry_delay": "90s", "encodings": [], "max_urls_per_run": 500,
               "warm_only_cacheable": false, "proxy_url": "", "default_host": "www.example.com",
               "default_scheme": "https", "schedule": ["interval", "1h"],
               "source": [{"url": "https://www.example.com/sitemap.xml", "type": "sitemap"},
                          {"type": 1, "urls": ["https://www.example.com/", "https://www.example.com/"]}]}
  }
}
"""

EVERY_KEY_SHOWN = """[cache.bot_ttl]
enabled = true
default_ttl = "30m"
fallback_patterns = ["Bot"]

[[cache.bot_ttl.rules]]
pattern = "Googlebot"
ttl = "1h 30m"

[[cache.bot_ttl.rules]]
pattern = "bing(bot)?"
ttl = "2h"
"""

EVERY_KEY_WARMER_SHOWN = """[cache.warmer]
enabled = true
concurrency = 8
request_timeout = "15s"
rate_limit = 5.0
discovery_timeout = "1m"
deny_private_addresses = false
allowed_hosts = [
    "www.example.com",
    "cdn.example.com",
]
retry_failed = false
max_retries = 0
retry_delay = "1m 30s"
encodings = []
max_urls_per_run = 500
warm_only_cacheable = false
proxy_url = ""
default_host = "www.example.com"
default_scheme = "https"

[cache.warmer.schedule]
mode = "interval"
value = "1h"

[[cache.warmer.source]]
type = "sitemap"
url = "https://www.example.com/sitemap.xml"

[[cache.warmer.source]]
type = "static"
urls = [
    "https://www.example.com/",
    "https://www.example.com/",
]
"""


def section(toml_text, header, stop_at_sub=True):
    """From the header line `header` to the next table that is not below it."""
    start = toml_text.find("\n" + header + "\n")
    if start < 0:
        return None
    start += 1
    name = header.strip("[]")
    pos = start
    while True:
        nxt = toml_text.find("\n\n[", pos)
        if nxt < 0:
            return toml_text[start:]
        rest = toml_text[nxt + 2:]
        if stop_at_sub or not re.match(r"\[\[?" + re.escape(name) + r"\.", rest):
            return toml_text[start:nxt + 1]
        pos = nxt + 2


class BotTtlAndWarmerShown(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def run_show(self, name, text, *flags):
        path = write_file(self.dir.name, name, text)
        return path, run(["--config", path, "config.show", *flags])

    def show(self, name, text, *flags):
        _, r = self.run_show(name, text, *flags)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        return r.stdout.decode()

    def test_defaults(self):
        for text in (SERVER, SERVER + "[cache.bot_ttl]\n[cache.warmer]\n", SERVER + "[cache]\nbot_ttl = []\nwarmer = []\n"):
            out = self.show("c.toml", text)
            self.assertEqual(section(out, "[cache.bot_ttl]"), "[cache.bot_ttl]\n" + DEFAULT_BOT_TTL)
            self.assertEqual(section(out, "[cache.warmer]"), "[cache.warmer]\n" + DEFAULT_WARMER)
            self.assertEqual(section(out, "[cache.warmer.schedule]"),
                             '[cache.warmer.schedule]\nmode = "disabled"\nvalue = ""\n')
            self.assertIn('emergency_retention = "0s"\n', out)
            warmer = json.loads(self.show("c.toml", text, "--json"))["cache"]["warmer"]
            self.assertEqual(list(warmer)[-3:], ["schedule", "source", "proxy_url"])
            self.assertIsNone(warmer["proxy_url"])
            self.assertEqual(warmer["rate_limit"], 20.0)
            self.assertEqual(warmer["schedule"], {"mode": "disabled", "value": ""})

    def test_every_key_set_and_its_json_twin(self):
        from_toml = self.show("c.toml", EVERY_KEY_TOML)
        self.assertEqual(self.show("c.json", EVERY_KEY_JSON), from_toml)
        self.assertEqual(section(from_toml, "[cache.bot_ttl]", False), EVERY_KEY_SHOWN)
        self.assertEqual(section(from_toml, "[cache.warmer]", False), EVERY_KEY_WARMER_SHOWN)
        # Bot TTL and ban lurker on, no retention set: the longest TTL is taken.
        self.assertIn('emergency_retention = "2h"\n', from_toml)
        self.assertEqual(self.show("again.toml", from_toml), from_toml)
        cache = json.loads(self.show("c.toml", EVERY_KEY_TOML, "--json"))["cache"]
        self.assertEqual(cache["bot_ttl"]["rules"], [{"pattern": "Googlebot", "ttl": "1h 30m"},
                                                     {"pattern": "bing(bot)?", "ttl": "2h"}])
        self.assertEqual(cache["warmer"]["source"][1], {"type": "static", "urls": ["https://www.example.com/"] * 2})
        self.assertEqual(list(cache["warmer"])[-3:], ["proxy_url", "default_host", "default_scheme"])
        self.assertEqual(cache["warmer"]["rate_limit"], 5.0)

    def test_an_explicit_retention_is_kept(self):
        out = self.show("c.toml", EVERY_KEY_TOML.replace("[cache.bot_ttl]", '[cache]\nemergency_retention = "3h"\n\n[cache.bot_ttl]'))
        self.assertIn('emergency_retention = "3h"\n', out)

    def test_bad_patterns_end_every_load(self):
        cases = [
            ('[cache.key]\npass_patterns = ["^/ok", "("]\n', "Invalid pass_pattern regex '(': "),
            ('[cache.bot_ttl]\nenabled = false\n[[cache.bot_ttl.rules]]\npattern = "["\nttl = "1h"\n',
             "Invalid bot TTL regex pattern '[': "),
            ('[cache.key]\npass_patterns = ["("]\n[[cache.bot_ttl.rules]]\npattern = "["\nttl = "1h"\n',
             "Invalid pass_pattern regex '(': "),
        ]
        for snippet, message in cases:
            path, r = self.run_show("bad.toml", SERVER + '[admin]\naddress = "192.0.2.10:9000"\n' + snippet)
            self.assertEqual(r.returncode, 1, snippet)
            err = r.stderr.decode()
            self.assertIn(f"Configuration error in {path}: Configuration error: Configuration validation failed: "
                          + message, err)
            # One line: the engine's own error log stays off.
            self.assertEqual(err.count("\n"), 1, err)
            self.assertTrue(err.startswith("Configuration error in "), err)
            # The admin address lookup loads without the checks: it fails alike, silently.
            c = run(["--config", path, "completions", "bash"])
            self.assertEqual(c.returncode, 0)
            self.assertNotIn("Using admin API", c.stderr.decode())
            self.assertEqual(c.stderr.decode(), "")

    def test_reading_errors(self):
        cases = [
            ("[cache.bot_ttl]\ndefault_ttl = 3600\n", "invalid type: integer `3600`, expected a duration"),
            ("[cache.bot_ttl.rules]\npattern = \"x\"\nttl = \"1h\"\n", "invalid type: map, expected a sequence"),
            ("[[cache.bot_ttl.rules]]\nttl = \"1h\"\n", "missing field `pattern`"),
            ("[cache.warmer]\nrate = 5\n", "unknown field `rate`, expected one of `enabled`, `concurrency`"),
            ("[cache.warmer]\ndefault_scheme = \"HTTPS\"\n", "unknown variant `HTTPS`, expected `http` or `https`"),
            ("[cache.warmer.schedule]\nmode = \"Cron\"\n",
             "unknown variant `Cron`, expected one of `disabled`, `interval`, `cron`"),
            ("[[cache.warmer.source]]\ntype = 2\nurl = \"u\"\n",
             "invalid value: integer `2`, expected variant index 0 <= i < 2"),
            ("[[cache.warmer.source]]\ntype = \"static\"\nurl = \"u\"\n", "unknown field `url`, expected `urls`"),
        ]
        for snippet, message in cases:
            _, r = self.run_show("bad.toml", SERVER + snippet)
            self.assertEqual(r.returncode, 1, snippet)
            self.assertIn(message, r.stderr.decode(), snippet)

    def test_json_error_past_an_integer_tag_is_the_real_one(self):
        text = ('{\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},\n  "cache": {"warmer": {"source": [{"type": 1, "urls": []}],\n'
                '    "max_retries": -1}}\n}\n')
        path, r = self.run_show("c.json", text)
        self.assertEqual(r.returncode, 1)
        self.assertIn(path + ":4:21: invalid value: integer `-1`, expected u32", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
