"""config.show: the loaded configuration printed as TOML or JSON."""
import json
import os
import tempfile
import unittest

from harness import run, write_file


class ConfigShow(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        return write_file(self.dir.name, name, text)

    def test_toml_output_is_a_complete_document(self):
        path = self.write("c.toml", '[server]\nlisteners = []\nworkers = 4\n[admin]\nauth_token = "t0k3n"\n')
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertTrue(out.startswith("backends = []\ndirectors = []\nacls = []\nsites = []\n\n[server]\n"), out)
        self.assertTrue(out.endswith("\n\n"), out)
        self.assertNotIn("[tls]", out)
        self.assertIn('auth_token = "[REDACTED]"', out)
        self.assertNotIn("t0k3n", out)

    def test_json_output(self):
        path = self.write("c.jsonc", '{\n  // comment\n  "server": {"listeners": [], "workers": 2,},\n}\n')
        r = run(["--config", path, "config.show", "--json"])
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(r.stdout)
        self.assertEqual(list(doc)[:4], ["include", "server", "tls", "cache"])
        self.assertIsNone(doc["tls"])
        self.assertEqual(doc["server"]["workers"], 2)
        self.assertEqual(doc["server"]["listeners"], [])
        self.assertTrue(r.stdout.decode().startswith('{\n  "include": null,\n'))

    def test_refused_configuration(self):
        path = self.write("bad.toml", "[server]\nbogus_top = 1\n[nope]\n")
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertTrue(err.startswith(f"Configuration error in {path}: "), err)
        self.assertIn("unknown field `nope`", err)

    def test_shipped_example_loads(self):
        example = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "corvane.toml")
        r = run(["--config", example, "config.show", "--json"])
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(r.stdout)
        self.assertEqual(len(doc["server"]["listeners"]), 2)
        self.assertEqual(doc["server"]["limits"]["max_body_size"], 26214400)
        self.assertEqual(doc["tls"]["certificates"][0]["host"], "shop.example.com")
        self.assertEqual(doc["admin"]["default_purge_mode"], "soft")
        cache = doc["cache"]
        self.assertEqual(cache["max_memory"], "2.0 GiB")
        self.assertEqual(list(cache["key"]["params"]), ["filter", "page", "utm_*"])
        self.assertEqual(cache["poisoning"]["host_aliases"], {"example.com": "www.example.com"})
        self.assertEqual(cache["tags"]["headers"], None)

    def test_missing_file_is_reported(self):
        path = os.path.join(self.dir.name, "absent.toml")
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 1)
        self.assertIn(f"Configuration error in {path}: ", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
