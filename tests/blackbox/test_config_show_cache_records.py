"""config.show of the [cache] sub-tables eviction, coalesce, negative, stale_if_error,
stale_while_revalidate, refresh_negative_cache, hit_for_pass, compression, reflect and
ban_lurker: defaults, every key set, the JSON twin, and refusals with their positions."""
import json
import re
import tempfile
import unittest

from harness import run, write_file

SERVER = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n"

DEFAULT_BLOCKS = {
    "eviction": 'policy = "lru"\nwarning_threshold = 75\nlow_memory_threshold = 85\n'
                'pass_threshold = 95\nhot_entry_age = "1m"\n',
    "coalesce": 'enabled = true\ntimeout = "30s"\nreplacement_attempts = 1\n',
    "negative": 'enabled = false\nttl = "1m"\nstatus_codes = [\n    404,\n    410,\n]\n',
    "stale_if_error": 'enabled = true\nmax_stale_age = "1h"\nstatus_codes = [\n    500,\n    502,\n'
                      '    503,\n    504,\n]\non_connection_error = true\n',
    "stale_while_revalidate": "enabled = true\n",
    "refresh_negative_cache": 'enabled = true\nredirect_ttl = "10s"\nerror_ttl = "30s"\n',
    "compression": 'enabled = false\nalgorithm = "gzip"\nmin_size = "1.0 KiB"\nlevel = 6\n'
                   'content_types = [\n' + "".join(f'    "{t}",\n' for t in (
                       "text/html", "text/css", "text/javascript", "text/plain", "text/xml",
                       "application/json", "application/javascript", "application/xml",
                       "application/xhtml+xml", "image/svg+xml")) + "]\n",
    "reflect": 'enabled = false\ndefault_mode = "ttl_extension"\nttl_multiplier = 10\n'
               'emergency_purge_tag = "emergency"\nqueue_purges = true\nmax_queued_purges = 10000\n'
               'auto_disable_after = "1day"\npersist = true\n'
               'state_file = "/var/lib/corvane/reflect-state.json"\n',
    "ban_lurker": 'enabled = true\nscan_interval = "30s"\nbatch_size = 1000\n',
}

# Every key off its default, within what the configuration checks accept
# (policy lru, threshold at most 100, a nonzero scan interval, hit_for_pass at
# its defaults beside a customised refresh_negative_cache).
EVERY_KEY_TOML = SERVER + """
[cache.eviction]
warning_threshold = 60
low_memory_threshold = 100
pass_threshold = 0
hot_entry_age = "90s"

[cache.coalesce]
enabled = false
timeout = "500ms"
replacement_attempts = 4294967295

[cache.negative]
enabled = true
ttl = "2m"
status_codes = [404, 404, 599, 0]

[cache.stale_if_error]
enabled = false
max_stale_age = "1.5h"
status_codes = []
on_connection_error = false

[cache.stale_while_revalidate]
enabled = false

[cache.refresh_negative_cache]
enabled = false
redirect_ttl = "60s"
error_ttl = "0s"

[cache.hit_for_pass]

[cache.compression]
enabled = true
algorithm = { zstd = {} }
min_size = "1500"
level = 19
content_types = ["text/html", "text/html"]

[cache.reflect]
enabled = true
default_mode = "selective"
ttl_multiplier = 0
emergency_purge_tag = ""
queue_purges = false
max_queued_purges = 0
auto_disable_after = "90m"
persist = false
state_file = "/srv/corvane/reflect.json"

[cache.ban_lurker]
enabled = false
scan_interval = "2m"
batch_size = 0
"""

EVERY_KEY_JSON = """{
  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},
  "cache": {
    "eviction": {"warning_threshold": 60, "low_memory_threshold": 100, "pass_threshold": 0,
                 "hot_entry_age": "90s"},
    "coalesce": [false, "500ms", 4294967295],
    "negative": {"enabled": true, "ttl": "2m", "status_codes": [404, 404, 599, 0]},
    "stale_if_error": {"enabled": false, "max_stale_age": "1.5h", "status_codes": [],
                       "on_connection_error": false},
    "stale_while_revalidate": {"enabled": false},
    "refresh_negative_cache": {"enabled": false, "redirect_ttl": "60s", "error_ttl": "0s"},
    "hit_for_pass": [],
    "compression": {"enabled": true, "algorithm": {"zstd": {}}, "min_size": "1500", "level": 19,
                    "content_types": ["text/html", "text/html"]},
    "reflect": {"enabled": true, "default_mode": "selective", "ttl_multiplier": 0,
                "emergency_purge_tag": "", "queue_purges": false, "max_queued_purges": 0,
                "auto_disable_after": "90m", "persist": false,
                "state_file": "/srv/corvane/reflect.json"},
    "ban_lurker": {"enabled": false, "scan_interval": "2m", "batch_size": 0}
  }
}
"""

EVERY_KEY_BLOCKS = {
    "eviction": 'policy = "lru"\nwarning_threshold = 60\nlow_memory_threshold = 100\n'
                'pass_threshold = 0\nhot_entry_age = "1m 30s"\n',
    "coalesce": 'enabled = false\ntimeout = "500ms"\nreplacement_attempts = 4294967295\n',
    "negative": 'enabled = true\nttl = "2m"\nstatus_codes = [\n    404,\n    404,\n    599,\n    0,\n]\n',
    "stale_if_error": 'enabled = false\nmax_stale_age = "1h 30m"\nstatus_codes = []\n'
                      'on_connection_error = false\n',
    "stale_while_revalidate": "enabled = false\n",
    "refresh_negative_cache": 'enabled = false\nredirect_ttl = "1m"\nerror_ttl = "0s"\n',
    "hit_for_pass": 'enabled = true\nredirect_ttl = "10s"\nerror_ttl = "30s"\n',
    "compression": 'enabled = true\nalgorithm = "zstd"\nmin_size = "1.5 KiB"\nlevel = 19\n'
                   'content_types = [\n    "text/html",\n    "text/html",\n]\n',
    "reflect": 'enabled = true\ndefault_mode = "selective"\nttl_multiplier = 0\n'
               'emergency_purge_tag = ""\nqueue_purges = false\nmax_queued_purges = 0\n'
               'auto_disable_after = "1h 30m"\npersist = false\n'
               'state_file = "/srv/corvane/reflect.json"\n',
    "ban_lurker": 'enabled = false\nscan_interval = "2m"\nbatch_size = 0\n',
}


def cache_block(toml_text, name):
    """The lines of `[cache.<name>]`, without its header, up to the blank line."""
    m = re.search(r"^\[cache\." + re.escape(name) + r"\]\n(.*?)(?=\n\n|\Z)", toml_text, re.S | re.M)
    return None if m is None else m.group(1) + "\n"


def cache_sub_tables(toml_text):
    """The names of the [cache.*] headers, in the order written."""
    return re.findall(r"^\[cache\.([a-z_]+)\]$", toml_text, re.M)


class CacheRecordsShown(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def show(self, name, text, *flags):
        path = write_file(self.dir.name, name, text)
        r = run(["--config", path, "config.show", *flags])
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        return r.stdout.decode()

    def test_defaults(self):
        for text in (SERVER, SERVER + "[cache]\n", SERVER + "[cache]\n" + "".join(
                f"{name} = []\n" for name in DEFAULT_BLOCKS)):
            out = self.show("c.toml", text)
            for name, block in DEFAULT_BLOCKS.items():
                self.assertEqual(cache_block(out, name), block, name)
            self.assertNotIn("hit_for_pass", out)
            tables = cache_sub_tables(out)
            self.assertEqual([t for t in tables if t in DEFAULT_BLOCKS], list(DEFAULT_BLOCKS))
            doc = json.loads(self.show("c.toml", text, "--json"))
            self.assertNotIn("hit_for_pass", doc["cache"])
            self.assertEqual(list(doc["cache"]["eviction"].items()), [
                ("policy", "lru"), ("warning_threshold", 75), ("low_memory_threshold", 85),
                ("pass_threshold", 95), ("hot_entry_age", "1m")])
            self.assertEqual(doc["cache"]["compression"]["min_size"], "1.0 KiB")
            self.assertEqual(doc["cache"]["reflect"]["auto_disable_after"], "1day")
            self.assertEqual(doc["cache"]["ban_lurker"], {"enabled": True, "scan_interval": "30s",
                                                          "batch_size": 1000})

    def test_every_key_set_and_its_json_twin(self):
        from_toml = self.show("c.toml", EVERY_KEY_TOML)
        from_json = self.show("c.json", EVERY_KEY_JSON)
        self.assertEqual(from_toml, from_json)
        for name, block in EVERY_KEY_BLOCKS.items():
            self.assertEqual(cache_block(from_toml, name), block, name)
        # hit_for_pass is written right after refresh_negative_cache.
        tables = cache_sub_tables(from_toml)
        at = tables.index("refresh_negative_cache")
        self.assertEqual(tables[at + 1], "hit_for_pass")
        # The TOML shown loads back to the same configuration.
        self.assertEqual(self.show("again.toml", from_toml), from_toml)
        doc = json.loads(self.show("c.toml", EVERY_KEY_TOML, "--json"))
        cache = doc["cache"]
        keys = list(cache)
        self.assertEqual(keys[keys.index("refresh_negative_cache") + 1], "hit_for_pass")
        self.assertEqual(cache["hit_for_pass"], {"enabled": True, "redirect_ttl": "10s", "error_ttl": "30s"})
        self.assertEqual(cache["negative"]["status_codes"], [404, 404, 599, 0])
        self.assertEqual(cache["compression"]["algorithm"], "zstd")
        self.assertEqual(cache["compression"]["min_size"], "1.5 KiB")
        self.assertEqual(cache["coalesce"]["timeout"], "500ms")
        self.assertEqual(list(cache["reflect"])[-1], "state_file")
        self.assertEqual(cache["reflect"]["max_queued_purges"], 0)

    def test_json_file_errors_carry_line_and_column(self):
        cases = [
            ('"eviction": {\n      "policy": "LRU"}',
             ":4:21: unknown variant `LRU`, expected one of `lru`, `lfu`, `tinylfu`"),
            ('"stale_while_revalidate": true', ":3:42: invalid type: boolean `true`, "
             "expected struct StaleWhileRevalidateConfig"),
            ('"compression": {"min_size": 1024}', ":3:44: invalid type: integer `1024`, expected a string"),
            ('"reflect": {"state_file": 5}', ":3:39: invalid type: integer `5`, expected path string"),
            ('"ban_lurker": {"batch_size": -1}', ":3:43: invalid value: integer `-1`, expected usize"),
            ('"hit_for_pass": {"ttl": "1m"}', ":3:34: unknown field `ttl`, expected one of "
             "`enabled`, `redirect_ttl`, `error_ttl`"),
            ('"negative": {"status_codes": [404, 70000]}',
             ":3:52: invalid value: integer `70000`, expected u16"),
        ]
        for member, tail in cases:
            with self.subTest(member=member, tail=tail):
                text = '{\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},\n  "cache": {' + member + "}\n}\n"
                path = write_file(self.dir.name, "bad.json", text)
                r = run(["--config", path, "config.show"])
                self.assertEqual(r.returncode, 1, member)
                err = r.stderr.decode()
                self.assertIn(path + tail, err, member)

    def test_toml_errors_name_the_key_path(self):
        cases = [
            ("[cache.eviction]\npolicy = \"LRU\"\n",
             "unknown variant `LRU`, expected one of `lru`, `lfu`, `tinylfu`"),
            ("[cache]\nstale_while_revalidate = false\n",
             "invalid type: boolean `false`, expected struct StaleWhileRevalidateConfig"),
            ("[cache.coalesce]\nretries = 3\n",
             "unknown field `retries`, expected one of `enabled`, `timeout`, `replacement_attempts`"),
            ("[cache.compression]\nmin_size = \"10 XB\"\n",
             "couldn't parse \"XB\" into a known SI unit, Failed to parse unit \"XB\""),
            ("[cache.reflect]\nauto_disable_after = 86400\n",
             "invalid type: integer `86400`, expected a duration"),
        ]
        for snippet, message in cases:
            with self.subTest(snippet=snippet, message=message):
                path = write_file(self.dir.name, "bad.toml", SERVER + snippet)
                r = run(["--config", path, "config.show"])
                self.assertEqual(r.returncode, 1, snippet)
                self.assertIn(message, r.stderr.decode(), snippet)


if __name__ == "__main__":
    unittest.main()
