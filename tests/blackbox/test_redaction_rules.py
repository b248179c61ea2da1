"""The redaction rules of configuration files, one table of cases, driven
through the support bundle's redacted copy and through config.trace."""
import os
import tempfile
import unittest

from fake_admin import free_port
from harness import admin_env, run, write_file
from test_support_bundle import read_archive

# (table, TOML line, texts that must not be shown, texts that must be shown).
# Every secret is a distinct word, so that finding it anywhere is a leak.
CASES = [
    # Keys the schema does not declare, hidden when their names hold a secret word.
    ("admin", 'token = "s-admin-1"', ["s-admin-1"], []),
    ("admin", 'api_token = "s-admin-2"', ["s-admin-2"], []),
    ("logging", 'webhook_secret = "s-logging-3"', ["s-logging-3"], []),
    ("persistence.redis", 'auth = "s-redis-4"', ["s-redis-4"], []),
    ("admin.tls", 'Private_Key = "s-admin-tls-5"', ["s-admin-tls-5"], []),
    # Declared keys keep the exact list of names; ordinary stray keys stay.
    ("admin", 'secret_file = "/run/v-secret-file"', [], ["/run/v-secret-file"]),
    ("tls", 'key_path = "/etc/v-tls-key.pem"', [], ["/etc/v-tls-key.pem"]),
    ("cache", 'max_memroy = "1 GiB"', [], ["1 GiB"]),
    # URLs that parsers read with user information although "//" is missing.
    ("commerce", 'return_1 = "http:/u:s-url-6@shop"', ["s-url-6"], ["http:/u:[REDACTED]@shop"]),
    ("commerce", 'return_2 = "http:u:s-url-7@shop"', ["s-url-7"], ["http:u:[REDACTED]@shop"]),
    ("commerce", 'return_3 = "http:\\\\u:s-url-8@shop"', ["s-url-8"], ["@shop"]),
    ("commerce", 'return_4 = "http:\\t//u:s-url-9@shop"', ["s-url-9"], ["@shop"]),
    # Query names that carry tokens, and name=value pieces of a fragment.
    ("commerce", 'return_5 = "https://shop/cb?auth_token=s-q-10&client_secret=s-q-11&db=v-db&page=v-page"',
     ["s-q-10", "s-q-11"], ["auth_token=[REDACTED]", "db=v-db&page=v-page"]),
    ("commerce", 'return_6 = "https://s3/o?X-Amz-Credential=s-q-12&X-Amz-Signature=s-q-13&refresh_token=s-q-14"',
     ["s-q-12", "s-q-13", "s-q-14"], ["X-Amz-Signature=[REDACTED]"]),
    ("commerce", 'return_7 = "https://app/cb?page=v-page2#access_token=s-frag-15&state=s-frag-16"',
     ["s-frag-15", "s-frag-16"], ["page=v-page2#access_token=[REDACTED]"]),
]


def configuration():
    """The cases' lines under their tables, each table once."""
    tables = {}
    for table, line, _, _ in CASES:
        tables.setdefault(table, []).append(line)
    text = "[server]\nlisteners = []\n"
    for table, lines in tables.items():
        text += f"[{table}]\n" + "".join(line + "\n" for line in lines)
    return text


class RedactionRules(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.config = write_file(self.dir.name, "corvane.toml", configuration())

    def test_the_bundle_copy(self):
        out = os.path.join(self.dir.name, "b.tar.gz")
        r = run(["support-bundle", "--out", out, "--config", self.config],
                env=admin_env(f"http://127.0.0.1:{free_port()}"), cwd=self.dir.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        members = dict(read_archive(out))
        everything = b"\n".join(members.values()).decode() + r.stdout.decode() + r.stderr.decode()
        copy = members["config/corvane.toml.redacted"].decode()
        for table, line, hidden, shown in CASES:
            with self.subTest(line=line):
                for secret in hidden:
                    self.assertNotIn(secret, everything)
                for text in shown:
                    self.assertIn(text, copy)

    def test_config_trace(self):
        for table, line, hidden, shown in CASES:
            key = table + "." + line.split(" = ")[0]
            with self.subTest(key=key):
                r = run(["--config", self.config, "config.trace", key])
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode()
                self.assertIn(f"  1. {os.path.realpath(self.config)} = ", out)
                for secret in hidden:
                    self.assertNotIn(secret, out + r.stderr.decode())
                for text in shown:
                    self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
