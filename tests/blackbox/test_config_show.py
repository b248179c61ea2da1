"""config.show: the loaded configuration printed as TOML or JSON."""
import json
import os
import re
import tempfile
import unittest

from harness import run, write_file

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
# The variables the examples refer to; a given admin URL keeps the start-up
# note out of the streams.
EXAMPLE_ENV = {"REDIS_PASSWORD": "example-secret", "OTEL_API_KEY": "example-secret",
               "CORVANE_ADMIN_URL": "http://127.0.0.1:9"}


class ConfigShow(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text):
        return write_file(self.dir.name, name, text)

    def test_toml_output_is_a_complete_document(self):
        path = self.write("c.toml", '[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\nworkers = 4\n[admin]\nauth_token = "t0k3n"\n')
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertTrue(out.startswith("backends = []\ndirectors = []\nacls = []\nsites = []\n\n[server]\n"), out)
        self.assertTrue(out.endswith("\n\n"), out)
        self.assertNotIn("[tls]", out)
        self.assertIn('auth_token = "[REDACTED]"', out)
        self.assertNotIn("t0k3n", out)

    def test_json_output(self):
        path = self.write("c.jsonc", '{\n  // comment\n  "server": {"listeners": [{"address": "127.0.0.1:8080"}], "workers": 2,},\n}\n')
        r = run(["--config", path, "config.show", "--json"])
        self.assertEqual(r.returncode, 0, r.stderr)
        doc = json.loads(r.stdout)
        self.assertEqual(list(doc)[:4], ["include", "server", "tls", "cache"])
        self.assertIsNone(doc["tls"])
        self.assertEqual(doc["server"]["workers"], 2)
        self.assertEqual([l["address"] for l in doc["server"]["listeners"]], ["127.0.0.1:8080"])
        self.assertTrue(r.stdout.decode().startswith('{\n  "include": null,\n'))

    def test_refused_configuration(self):
        path = self.write("bad.toml", "[server]\nbogus_top = 1\n[nope]\n")
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertTrue(err.startswith(f"Configuration error in {path}: "), err)
        self.assertIn("unknown field `nope`", err)

    def test_every_example_passes_check(self):
        names = sorted(os.listdir(EXAMPLES))
        self.assertIn("corvane.toml", names)
        for name in names:
            with self.subTest(example=name):
                path = os.path.join(EXAMPLES, name)
                r = run(["--config", path, "config.check"], env=EXAMPLE_ENV)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(b"Configuration loads", r.stdout)
                # Placeholders have the one form there is: another form
                # stays in the loaded text as written.
                with open(path, encoding="utf-8") as f:
                    code = [line for line in f if not line.lstrip().startswith("#")]
                placeholders = re.findall(r"\$\{[^}]*\}", "".join(code))
                for p in placeholders:
                    self.assertRegex(p, r"^\$\{\w+\}$")
                # Without its variables, an example is refused.
                if placeholders:
                    r = run(["--config", path, "config.check"], env={"CORVANE_ADMIN_URL": "http://127.0.0.1:9"})
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(b"Environment variable not found: ", r.stderr)

    def test_shipped_example_loads(self):
        example = os.path.join(EXAMPLES, "corvane.toml")
        r = run(["--config", example, "config.show", "--json"], env=EXAMPLE_ENV)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn(b"example-secret", r.stdout)
        doc = json.loads(r.stdout)
        self.assertEqual(len(doc["server"]["listeners"]), 2)
        self.assertEqual(doc["server"]["limits"]["max_body_size"], 26214400)
        self.assertEqual(doc["tls"]["certificates"][0]["host"], "shop.example.com")
        self.assertEqual(doc["admin"]["default_purge_mode"], "soft")
        self.assertEqual(doc["persistence"]["redis"]["url"], "redis://corvane:[REDACTED]@cache.internal:6379/0")
        self.assertEqual(doc["stream_delivery"]["min_size"], "256.0 KiB")
        cache = doc["cache"]
        self.assertEqual(cache["max_memory"], "2.0 GiB")
        self.assertEqual(list(cache["key"]["params"]), ["filter", "page", "utm_*"])
        self.assertEqual(cache["poisoning"]["host_aliases"], {"example.com": "www.example.com"})
        self.assertEqual(cache["tags"]["headers"], None)

    def test_redis_credentials_reach_neither_output(self):
        url = "redis://app:pw-9f2c/x@cache:6379/0?password=pw-9f2c"
        shown = "redis://app:[REDACTED]@cache:6379/0?password=[REDACTED]"
        files = {
            "c.toml": f'[server]\nlisteners = [{{ address = \"127.0.0.1:8080\" }}]\n[persistence.redis]\nurl = "{url}"\n',
            "c.json": json.dumps({"server": {"listeners": [{"address": "127.0.0.1:8080"}]}, "persistence": {"redis": {"url": url}}}),
        }
        for name, text in files.items():
            for fmt in ([], ["--json"]):
                with self.subTest(file=name, args=fmt):
                    r = run(["--config", self.write(name, text), "config.show", *fmt])
                    self.assertEqual(r.returncode, 0, r.stderr)
                    out = r.stdout.decode()
                    self.assertNotIn("9f2c", out)
                    self.assertIn(shown, out)

    def test_url_fields_hide_their_credentials(self):
        """One planted secret per URL-valued field, as user information and as a query value."""
        def url(base, n):
            return f"https://op:s{n}-pw@{base}?token=s{n}-tok&x=1"
        server = '[server]\nlisteners = [{ address = "127.0.0.1:8080" }]\n'
        common = (server +
                  f'[auth.jwt]\njwks_url = "{url("idp/jwks", 1)}"\n'
                  f'[cache.warmer]\nproxy_url = "{url("proxy:3128/", 2)}"\n'
                  f'source = [{{ type = "sitemap", url = "{url("site/sitemap.xml", 3)}" }},'
                  f' {{ type = "static", urls = ["{url("site/a", 4)}"] }}]\n'
                  f'[error_pages]\nsupport_url = "{url("help/", 5)}"\n')
        files = {
            "page.toml": (common + f'[launch.maintenance]\ntype = "url"\nurl = "{url("status/page", 6)}"\n', 6),
            "template.toml": (server + f'[launch.maintenance]\ntype = "template"\nlogo_url = "{url("cdn/logo.png", 7)}"\n',
                              None),
        }
        for name, (text, _) in files.items():
            for fmt in ([], ["--json"]):
                with self.subTest(file=name, args=fmt):
                    r = run(["--config", self.write(name, text), "config.show", *fmt])
                    self.assertEqual(r.returncode, 0, r.stderr)
                    out = r.stdout.decode()
                    self.assertNotRegex(out, r"s\d-(pw|tok)")
                    self.assertIn("https://op:[REDACTED]@", out)
                    self.assertIn("?token=[REDACTED]&x=1", out)
        r = run(["--config", self.write("page.toml", files["page.toml"][0]), "config.show", "--json"])
        doc = json.loads(r.stdout)
        shown = "https://op:[REDACTED]@idp/jwks?token=[REDACTED]&x=1"
        self.assertEqual(doc["auth"]["jwt"]["jwks_url"], shown)
        self.assertEqual(doc["launch"]["maintenance"]["url"],
                         "https://op:[REDACTED]@status/page?token=[REDACTED]&x=1")

    def test_commerce_is_kept_whole(self):
        text = ('commerce = "plain"\n[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n')
        r = run(["--config", self.write("plain.toml", text), "config.show"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('commerce = "plain"\n', r.stdout.decode().split("\n\n[")[0])
        text = ('[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n[commerce]\nzeta = inf\nalpha = "tok-visible"\n'
                '[commerce.rest]\ncache_key_cookies = ["Session", 5]\n[[commerce.graphql.rules]]\n'
                'at = 1979-05-27T07:32:00Z\n[[commerce.graphql.rules]]\nday = 1979-05-27\n')
        first = run(["--config", self.write("c.toml", text), "config.show"])
        self.assertEqual(first.returncode, 0, first.stderr)
        out = first.stdout.decode()
        self.assertIn('[commerce]\nalpha = "tok-visible"\nzeta = inf\n\n[[commerce.graphql.rules]]\n'
                      'at = 1979-05-27T07:32:00Z\n', out)
        again = run(["--config", self.write("again.toml", out), "config.show"])
        self.assertEqual(again.stdout.decode(), out)
        doc = json.loads(run(["--config", self.write("c.toml", text), "config.show", "--json"]).stdout)
        self.assertIsNone(doc["commerce"]["zeta"])
        self.assertEqual(doc["commerce"]["graphql"]["rules"][0]["at"],
                         {"$__toml_private_datetime": "1979-05-27T07:32:00Z"})

    def test_repeated_json_key_is_refused(self):
        def at(text, key):
            first = text.index(key)
            second = text.index(key, first + 1)
            line = text.count("\n", 0, second) + 1
            return f"line {line} column {second - text.rfind(chr(10), 0, second)}"
        root = '{\n  "server": {"listeners": []},\n  "server": {"listeners": []}\n}\n'
        nested = '{\n  "server": {"listeners": [], "workers": 2, "workers": 4}\n}\n'
        included = '{"backends": [{"name": "a", "host": "h", "port": 80, "port": 81}]}\n'
        cases = [
            ("root", "root.json", root, '"server"', "server"),
            ("nested", "nested.jsonc", nested, '"workers"', "workers"),
        ]
        for name, file, text, key, bare in cases:
            with self.subTest(name):
                path = self.write(file, text)
                r = run(["--config", path, "config.show"])
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertIn(f"{path}: duplicate key: `{bare}` at {at(text, key)}", r.stderr.decode())
        inc = self.write("inc.json", included)
        main = self.write("main.toml", 'include = ["inc.json"]\n[server]\nlisteners = []\n')
        r = run(["--config", main, "config.show"])
        self.assertEqual(r.returncode, 1)
        where = at(included, '"port"')
        self.assertIn(f"{inc}: duplicate key: `port` at {where}", r.stderr.decode())

    def test_missing_file_is_reported(self):
        path = os.path.join(self.dir.name, "absent.toml")
        r = run(["--config", path, "config.show"])
        self.assertEqual(r.returncode, 1)
        self.assertIn(f"Configuration error in {path}: ", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
