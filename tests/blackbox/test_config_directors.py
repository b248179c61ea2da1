"""config.show with [[directors]] (every strategy and hash key) and [backend_protection]."""
import json
import tempfile
import unittest

from harness import run, write_file

BACKENDS = """[server]
listeners = [{ address = "127.0.0.1:8080" }]

[[backends]]
name = "a"
host = "127.0.0.1"
port = 8080

[[backends]]
name = "b"
host = "127.0.0.1"
port = 8081
"""

DIRECTORS = """
[[directors]]
name = "default"
backends = ["a", "b"]

[[directors]]
name = "rnd"
backends = ["a"]
strategy = "random"

[[directors]]
name = "fb"
backends = ["b", "a"]
strategy = { fallback = {} }

"""

# Read and written by the unit tests; a loaded configuration refuses them
# (requests are never hashed to a backend).
HASH_DIRECTORS = """
[[directors]]
name = "ip"
backends = ["a"]
strategy = { hash = { key = "client_ip" } }

[[directors]]
name = "url"
backends = ["a"]
[directors.strategy.hash]
key = { url = [] }

[[directors]]
name = "hdr"
backends = ["a"]
strategy = { hash = [{ header = "X-User" }] }

[[directors]]
name = "ck"
backends = ["b"]
[directors.strategy.hash.key]
cookie = "sid"
"""

SHOWN_DIRECTORS = """[[directors]]
name = "default"
backends = [
    "a",
    "b",
]
strategy = "round_robin"

[[directors]]
name = "rnd"
backends = ["a"]
strategy = "random"

[[directors]]
name = "fb"
backends = [
    "b",
    "a",
]
strategy = "fallback"
"""

STRATEGIES = ["round_robin", "random", "fallback"]

STRATEGY_NAMES = "expected one of `round_robin`, `random`, `hash`, `fallback`"


class ConfigDirectors(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def show(self, name, text, *extra):
        r = run(["--config", write_file(self.dir.name, name, text), "config.show", *extra])
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.decode()

    def refused(self, name, text):
        path = write_file(self.dir.name, name, text)
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertTrue(err.startswith(f"Configuration error in {path}: "), err)
        return path, err

    def test_every_strategy_and_key_in_both_syntaxes(self):
        toml = self.show("c.toml", BACKENDS + DIRECTORS)
        self.assertIn("\n\n" + SHOWN_DIRECTORS + "\n", toml)
        doc = json.loads(self.show("c.toml", BACKENDS + DIRECTORS, "--json"))
        self.assertEqual([d["strategy"] for d in doc["directors"]], STRATEGIES)
        self.assertEqual(list(doc["directors"][0]), ["name", "backends", "strategy"])
        self.assertEqual(doc["directors"][2]["backends"], ["b", "a"])
        r = run(["--config", write_file(self.dir.name, "h.toml", BACKENDS + DIRECTORS + HASH_DIRECTORS), "config.show"])
        err = r.stderr.decode()
        self.assertEqual((r.returncode, r.stdout), (1, b""), err)
        self.assertIn("Configuration validation failed: 4 setting(s) select behaviour this engine does not have:\n"
                      "  - [[directors]] \"ip\": strategy = { hash = { key = \"client_ip\" } }", err)

    def test_show_output_loads_back_to_the_same_text(self):
        first = self.show("c.toml", BACKENDS + DIRECTORS)
        self.assertEqual(self.show("again.toml", first), first)

    def test_json_file_with_every_strategy(self):
        directors = [{"name": n, "backends": ["a"], "strategy": s}
                     for n, s in zip(["default", "r", "f"], STRATEGIES)]
        doc = {"server": {"listeners": [{"address": "127.0.0.1:8080"}]},
               "backends": [{"name": "a", "host": "127.0.0.1", "port": 8080}],
               "directors": directors}
        shown = json.loads(self.show("c.json", json.dumps(doc, indent=2), "--json"))
        self.assertEqual(shown["directors"], directors)

    def test_refusals_name_the_offending_shape(self):
        cases = [
            ('strategy = "hash"', "invalid type: unit variant, expected struct variant"),
            ('strategy = "Random"', "unknown variant `Random`, " + STRATEGY_NAMES),
            ("strategy = {}", "wanted exactly 1 element, found 0 elements"),
            ("strategy = 1", "wanted string or table"),
            ("strategy = { random = 1 }", "expected table, found integer"),
            ('strategy = { hash = { key = "url", zeta = 1, alpha = 2 } }',
             "unexpected keys in table: alpha, zeta, available keys: key"),
            ("strategy = { hash = {} }", "missing field `key`"),
            ("strategy = { hash = [] }",
             "invalid length 0, expected struct variant DirectorStrategy::Hash with 1 element"),
            ('strategy = { hash = { key = "cookie" } }', "invalid type: unit variant, expected newtype variant"),
            ("weight = 1", "unknown field `weight`, expected one of `name`, `backends`, `strategy`"),
        ]
        for line, message in cases:
            with self.subTest(line=line):
                _, err = self.refused("bad.toml", BACKENDS + f'[[directors]]\nname = "d"\nbackends = ["a"]\n{line}\n')
                self.assertIn(message, err)
        _, err = self.refused("short.toml", 'directors = [["d"]]\n' + BACKENDS)
        self.assertIn("invalid length 1, expected struct DirectorConfig with 3 elements", err)

    def test_json_file_error_has_line_and_column(self):
        text = ('{\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},\n  "directors": [\n'
                '    {"name": "d", "backends": [], "strategy": "Random"}\n  ]\n}\n')
        line = text.splitlines()[3]
        column = line.index('"Random"') + len('"Random"')
        path, err = self.refused("bad.json", text)
        self.assertIn(f"{path}:4:{column}: unknown variant `Random`, {STRATEGY_NAMES}", err)

    def test_json_file_hash_with_extra_members_is_refused(self):
        # Its values are read as TOML values, whose reader refuses the member.
        doc = {"server": {"listeners": [{"address": "127.0.0.1:8080"}]},
               "backends": [{"name": "a", "host": "127.0.0.1", "port": 8080}],
               "directors": [{"name": "default", "backends": ["a"],
                              "strategy": {"hash": {"key": "url", "spread": 2}}}]}
        _, err = self.refused("extra.json", json.dumps(doc))
        self.assertIn("unexpected keys in table: spread, available keys: key", err)

    def test_backend_protection_defaults_and_values(self):
        toml = self.show("c.toml", "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n")
        self.assertIn("\n\n[backend_protection]\nenabled = false\n\n", toml)
        self.assertEqual(json.loads(self.show("c.json", '{"server": {"listeners": [{"address": "127.0.0.1:8080"}]}}', "--json"))
                         ["backend_protection"], {"enabled": False})
        on = json.loads(self.show("on.toml", "backend_protection = [true]\n[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n", "--json"))
        self.assertEqual(on["backend_protection"], {"enabled": True})
        _, err = self.refused("bad.toml", "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n[backend_protection]\nenable = true\n")
        self.assertIn("unknown field `enable`, expected `enabled`", err)
        _, err = self.refused("bad.toml", "backend_protection = true\n[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n")
        self.assertIn("invalid type: boolean `true`, expected struct BackendProtectionConfig", err)


if __name__ == "__main__":
    unittest.main()
