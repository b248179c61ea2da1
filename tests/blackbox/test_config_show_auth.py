"""config.show of [auth], [security], [[acls]] and [rate_limit]: secrets
redacted whatever the input syntax, and a JWT claim that TOML cannot hold."""
import json
import tempfile
import unittest

from harness import run, write_file

SECRETS = ("jwt-key-5e1f", "hmac-key-0c9a")

TOML_CONFIG = """\
[server]
listeners = [{ address = "127.0.0.1:8080" }]

[security]
i_understand_inert_controls = true
public_ingress = "edge"

[[acls]]
name = "office"
ranges = ["192.168.0.0/16"]

[rate_limit]
[[rate_limit.rules]]
match = { path_prefix = "/api" }
limit = 100
window = "1m"

[auth]
enabled = true
default_type = "jwt"

[auth.jwt]
secret = "jwt-key-5e1f"
required_claims = { iss = "corvane", aud = ["a", "b"] }

[auth.hmac]
secret = "hmac-key-0c9a"
"""

JSON_CONFIG = """\
{
  // the same secrets in a JSON file
  "server": {"listeners": [{"address": "127.0.0.1:8080"}]},
  "security": {"i_understand_inert_controls": true},
  "auth": {"jwt": {"secret": "jwt-key-5e1f"}, "hmac": {"secret": "hmac-key-0c9a"}}
}
"""


class ConfigShowAuth(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def show(self, name, text, *extra):
        return run(["--config", write_file(self.dir.name, name, text), "config.show", *extra])

    def test_secrets_are_redacted_in_both_outputs(self):
        for name, text in (("c.toml", TOML_CONFIG), ("c.jsonc", JSON_CONFIG)):
            for extra in ((), ("--json",)):
                r = self.show(name, text, *extra)
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode()
                for secret in SECRETS:
                    self.assertNotIn(secret, out)
                if extra:
                    auth = json.loads(out)["auth"]
                    self.assertEqual(auth["jwt"]["secret"], "[REDACTED]")
                    self.assertEqual(auth["hmac"]["secret"], "[REDACTED]")
                else:
                    self.assertIn('[auth.jwt]\nalgorithms = ["HS256"]\nsecret = "[REDACTED]"\n', out)
                    self.assertIn('[auth.hmac]\nsecret = "[REDACTED]"\n', out)

    def test_typed_sections_in_the_toml_output(self):
        r = self.show("c.toml", TOML_CONFIG)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertIn('\n[[acls]]\nname = "office"\nranges = ["192.168.0.0/16"]\n', out)
        self.assertIn('\n[[rate_limit.rules]]\nlimit = 100\nwindow = "1m"\n\n[rate_limit.rules.match]\n'
                      'path_prefix = "/api"\n', out)
        self.assertIn('\n[auth.jwt.required_claims]\naud = [\n    "a",\n    "b",\n]\niss = "corvane"\n', out)
        # What config.show prints loads again and prints the same.
        again = self.show("again.toml", out)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.decode().replace('"[REDACTED]"', "x"), out.replace('"[REDACTED]"', "x"))

    def test_a_nan_claim_fails_the_toml_output_only(self):
        text = "[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n[auth.jwt.required_claims]\nscore = nan\n"
        r = self.show("c.toml", text)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        # The last line: the start-up note on the admin address may come first.
        self.assertEqual(r.stderr.decode().splitlines()[-1], "Failed to serialize config as TOML: unsupported unit type")
        j = self.show("c.toml", text, "--json")
        self.assertEqual(j.returncode, 0, j.stderr)
        self.assertEqual(json.loads(j.stdout)["auth"]["jwt"]["required_claims"], {"score": None})

    def test_bad_value_is_a_configuration_error(self):
        r = self.show("c.toml", '[server]\nlisteners = [{ address = \"127.0.0.1:8080\" }]\n[auth.hmac]\nalgorithm = "sha256"\n')
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertIn("unknown variant `sha256`, expected one of `SHA256`, `SHA384`, `SHA512`", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
