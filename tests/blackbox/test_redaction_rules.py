"""The redaction rules of configuration files, one table of cases, driven
through the support bundle's redacted copy and through config.trace; and the
one rule for secret names, one table of names, driven through the bundle as
an undeclared key, a query parameter name and an error-log field name."""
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


# (name, hidden): one rule judges undeclared keys, query names and log fields.
NAMES = [
    ("privateKey", True), ("private-key", True), ("accessKey", True), ("access-key-id", True),
    ("pass_word", True), ("passphrase", True), ("bearer", True), ("apiKey", True),
    ("Api-Key", True), ("ACCESS_KEY_ID", True), ("api-key", True), ("auth", True),
    ("access_key", True), ("AWS_SECRET_ACCESS_KEY", True), ("SECRET_KEY", True),
    ("private_key", True), ("client_credential", True), ("x_auth", True),
    ("db", False), ("page", False), ("q", False), ("max_memroy", False), ("mode", False),
]


class SecretNames(unittest.TestCase):
    """Each name carries a distinct value in three places of one bundle: as a
    key of the free-form [commerce] table, as a query parameter of a URL in
    that table, and as a field of an error line in the proxy's log."""

    def test_one_rule_for_keys_query_names_and_log_fields(self):
        with tempfile.TemporaryDirectory() as d:
            log_lines, keys, urls = [], [], []
            for i, (name, _) in enumerate(NAMES):
                keys.append(f'"{name}" = "v-key-{i}-end"\n')
                urls.append(f'url_{i} = "https://shop/cb?page=1&{name}=v-query-{i}-end"\n')
                log_lines.append(f"x ERROR settings {name}=v-log-{i}-end retry=1\n")
            # Forms that only a query or a log line has.
            urls.append('enc = "https://shop/cb?%74oken=v-query-enc&q=kept-enc"\n')
            urls.append('semi = "redis://h/0?db=kept-semi;token=v-query-semi"\n')
            log_lines.append("x ERROR dump password = v-log-blanks user = kept-blanks\n")
            log = write_file(d, "proxy.log", "".join(log_lines))
            config = write_file(d, "corvane.toml", (
                '[server]\nlisteners = []\n'
                f'[logging]\noutput = "file"\nfile_path = "{log}"\n'
                "[commerce]\n" + "".join(keys) + "".join(urls)))
            out = os.path.join(d, "b.tar.gz")
            r = run(["support-bundle", "--out", out, "--config", config],
                    env=admin_env(f"http://127.0.0.1:{free_port()}"), cwd=d)
            self.assertEqual(r.returncode, 0, r.stderr)
            members = dict(read_archive(out))
            copy = members["config/corvane.toml.redacted"].decode()
            tail = members["logs/errors-tail.txt"].decode()
            everything = b"\n".join(members.values()).decode() + r.stdout.decode() + r.stderr.decode()
            for i, (name, hidden) in enumerate(NAMES):
                for place, value, text in (("key", f"v-key-{i}-end", copy),
                                           ("query", f"v-query-{i}-end", copy),
                                           ("log", f"v-log-{i}-end", tail)):
                    with self.subTest(name=name, place=place):
                        # Each value is a distinct word: found anywhere, it leaked.
                        self.assertEqual(value in everything, not hidden)
                        self.assertEqual(value in text, not hidden)
            for secret in ["v-query-enc", "v-query-semi", "v-log-blanks"]:
                self.assertNotIn(secret, everything)
            for kept in ["kept-enc", "db=kept-semi;token=[REDACTED]"]:
                self.assertIn(kept, copy)
            self.assertIn("user = kept-blanks", tail)


if __name__ == "__main__":
    unittest.main()
