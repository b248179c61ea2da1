"""config.trace: which configuration files set a key, in load order."""
import os
import tempfile
import unittest

from harness import run, write_file


class ConfigTrace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.root = os.path.realpath(self.dir.name)

    def write(self, name, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, name)), exist_ok=True)
        return write_file(self.root, name, text)

    def test_lists_every_file_that_sets_the_key(self):
        main = self.write("main.toml", 'include = ["conf.d/*.toml"]\n[cache]\nmax_memory = "1G"\n'
                                       '[admin]\nauth_token = "s3cret"\n')
        self.write("conf.d/b.toml", "[cache]\nmax_memory = 4\n")
        self.write("conf.d/a.toml", '[cache]\nmax_memory = "2G"\n[admin]\nauth_token = "other"\n')
        link = os.path.join(self.root, "link.toml")
        os.symlink(main, link)
        r = run(["--config", link, "config.trace", "cache.max_memory"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(),
                         "Load order for `cache.max_memory` (last write wins for scalars):\n"
                         f'  1. {main} = "1G"\n'
                         f'  2. {self.root}/conf.d/a.toml = "2G"\n'
                         f"  3. {self.root}/conf.d/b.toml = 4\n")
        r = run(["--config", main, "config.trace", "admin.auth_token"])
        self.assertEqual(r.stdout.decode().splitlines()[1:],
                         [f'  1. {main} = "[REDACTED]"', f'  2. {self.root}/conf.d/a.toml = "[REDACTED]"'])

    def test_secret_keys_are_hidden_whatever_their_shape(self):
        main = self.write("main.toml", (
            '[telemetry]\nheaders = "Authorization: Bearer s-hdr-1"\n'
            '[commerce]\nstripe_api_key = "s-stripe-2"\nmode = "live"\n'
            '[cache.warmer]\nproxy_url = "http://op:s-proxy-3@proxy:3128/?password=s-proxy-3"\n'))
        cases = [
            ("telemetry.headers", '"[REDACTED]"'),
            ("commerce.stripe_api_key", '"[REDACTED]"'),
            ("commerce", 'mode = "live" stripe_api_key = "[REDACTED]" '),
            ("cache.warmer.proxy_url", '"http://op:[REDACTED]@proxy:3128/?password=[REDACTED]"'),
        ]
        for key, shown in cases:
            with self.subTest(key=key):
                r = run(["--config", main, "config.trace", key])
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.decode().splitlines()[1:], [f"  1. {main} = {shown}"])

    def test_a_key_set_nowhere(self):
        main = self.write("c.json", '{"cache": {"max_memory": "1G"}}')
        missing = os.path.join(self.root, "missing.toml")
        for path in (main, missing):
            with self.subTest(path=path):
                r = run(["--config", path, "config.trace", "cache.max_memory"])
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.decode(),
                                 f"Key `cache.max_memory` not set in {path} or any included fragment.\n")

    def test_no_configuration_file(self):
        if any(os.path.exists(p) for p in ("/etc/corvane/corvane.toml", "/etc/corvane/corvane.json",
                                           "/etc/corvane/config.toml", "/etc/corvane/config.json")):
            self.skipTest("a standard configuration file exists on this host")
        r = run(["config.trace", "cache.max_memory"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertTrue(r.stderr.decode().startswith(
            "No config file found. Specify one with --config or place it at:\n  /etc/corvane/corvane.toml\n"))


if __name__ == "__main__":
    unittest.main()
