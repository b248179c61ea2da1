"""The admin address taken from the proxy's configuration when no admin URL
is given: the first candidate file that loads, with its scheme and address."""
import os
import tempfile
import unittest

from harness import run, write_file

DIM, YELLOW, RESET = "\x1b[2m", "\x1b[33m", "\x1b[0m"
SERVER = '[server]\nlisteners = []\n'


class AdminAddressTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def config(self, text, name="corvane.toml"):
        return write_file(self.tmp.name, name, text)

    def stderr(self, args, env=None):
        r = run(args + ["config.trace", "server.workers"], env=env, cwd=self.tmp.name)
        return r.stderr.decode()

    def note(self, url, path):
        return f"{DIM}Using admin API at {url} (from {path}){RESET}\n"

    def test_address_and_scheme_from_the_admin_table(self):
        cases = [
            ('[admin]\naddress = "192.0.2.10:9000"\n', "http://192.0.2.10:9000", True),
            ('[admin]\naddress = "[::1]:9000"\n', "http://[::1]:9000", False),
            ('[admin]\naddress = "0.0.0.0:9000"\n[admin.tls]\ncert_path = "c.pem"\n', "http://0.0.0.0:9000", True),
            ('[admin]\naddress = "192.0.2.10:9443"\n[admin.tls]\ncert_path = "c.pem"\nkey_path = "k.pem"\n',
             "https://192.0.2.10:9443", False),
            ('', "http://127.0.0.1:9000", False),
        ]
        for text, url, warns in cases:
            with self.subTest(text=text, url=url, warns=warns):
                path = self.config(SERVER + text)
                err = self.stderr(["--config", path])
                self.assertTrue(err.startswith(self.note(url, path)), (text, err))
                self.assertEqual("WARNING: Using HTTP" in err, warns, (text, err))

    def test_json_configuration_and_environment_path(self):
        path = self.config('{"server": {"listeners": []}, "admin": {"address": "192.0.2.7:9100"}}', "c.json")
        err = self.stderr([], env={"CORVANE_CONFIG": path})
        self.assertTrue(err.startswith(self.note("http://192.0.2.7:9100", path)), err)

    def test_flag_wins_and_unusable_files_fall_back_silently(self):
        path = self.config(SERVER + '[admin]\naddress = "192.0.2.10:9000"\n')
        self.assertNotIn("Using admin API", self.stderr(["--config", path, "--admin-url", "http://localhost:1"]))
        for broken in (self.config("[server\n", "broken.toml"), os.path.join(self.tmp.name, "missing.toml"),
                       self.config('[admin]\naddress = "192.0.2.10:9000"\n', "no-server.toml")):
            err = self.stderr(["--config", broken])
            self.assertNotIn("Using admin API", err, broken)
            self.assertNotIn("WARNING", err, broken)


if __name__ == "__main__":
    unittest.main()
