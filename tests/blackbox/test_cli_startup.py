"""Start-up as the user meets it: `--output`, the admin URL and its warning,
the admin token from flag, environment or secret file, and the gate that
refuses state-changing commands without a token."""
import os
import stat
import tempfile
import unittest

from fake_admin import Answer, FakeAdmin
from harness import CLI, run, write_file

YELLOW, RED, DIM, RESET = "\x1b[33m", "\x1b[31m", "\x1b[2m", "\x1b[0m"
GATE = (b"Error: Auth token required for mutating commands.\n"
        b"Set CORVANE_ADMIN_TOKEN, use --admin-token, or create /var/run/corvane/admin.secret\n")
NO_CONFIG = "/nonexistent/corvane.toml"  # keeps the standard configuration paths out of the way


def yellow(line):
    return YELLOW + line + RESET + "\n"


def outside_parent():
    """A writable directory outside /tmp and /var/tmp, wherever the checkout lies."""
    candidates = ["/dev/shm", "/run", os.path.dirname(os.path.abspath(CLI))]
    for c in candidates:
        real = os.path.realpath(c)
        if any(real == d or real.startswith(d + "/") for d in ("/tmp", "/var/tmp")):
            continue
        if os.path.isdir(real) and os.access(real, os.W_OK):
            return real
    raise unittest.SkipTest("no writable directory outside the allowed ones")


class Dirs(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.home = os.path.join(self.tmp.name, "home")
        self.cwd = os.path.join(self.tmp.name, "work")
        os.makedirs(self.home)
        os.makedirs(self.cwd)
        # A place outside every allowed directory (home, /tmp, /var/tmp, the working directory).
        self.outside = tempfile.TemporaryDirectory(dir=outside_parent())
        self.addCleanup(self.outside.cleanup)

    def secret(self, content, mode):
        path = write_file(self.tmp.name, "admin.secret", content)
        os.chmod(path, mode)
        return path

    def cli(self, args, env=None):
        base = {"HOME": self.home, "CORVANE_CONFIG": NO_CONFIG}
        base.update(env or {})
        return run(args, env=base, cwd=self.cwd)


class SecretFileTest(Dirs):
    def purge(self, secret_file, extra_env=None):
        env = {"CORVANE_SECRET_FILE": secret_file}
        env.update(extra_env or {})
        return self.cli(["admin", "purge", "/x"], env=env)

    def block(self, path, mode):
        return (RED + f"ERROR: Secret file '{path}' has insecure permissions {mode}." + RESET + "\n" +
                RED + "       Group or world readable secret files are rejected." + RESET + "\n" +
                YELLOW + f"       Fix with: chmod 600 {path}" + RESET + "\n\n").encode()

    def test_private_file_gives_the_token(self):
        r = self.purge(self.secret(b"  tok\n", 0o600))
        self.assertNotIn(b"Auth token required", r.stderr)
        self.assertNotIn(b"Secret file", r.stderr)

    def test_open_permissions_print_the_block_and_give_no_token(self):
        for mode, text in ((0o640, "0640"), (0o604, "0604"), (0o601, "0601")):
            path = self.secret(b"tok", mode)
            r = self.purge(path)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr, self.block(path, text) + GATE)

    def test_status_runs_without_token_after_the_block(self):
        path = self.secret(b"tok", 0o640)
        r = self.cli(["admin", "status", "--admin-url", "http://127.0.0.1:9"], env={"CORVANE_SECRET_FILE": path})
        self.assertTrue(r.stderr.startswith(self.block(path, "0640")))
        self.assertNotIn(b"Auth token required", r.stderr)

    def test_symlink_is_judged_by_its_target(self):
        target = self.secret(b"tok", 0o600)
        link = os.path.join(self.tmp.name, "link.secret")
        os.symlink(target, link)
        r = self.purge(link)
        self.assertNotIn(b"Auth token required", r.stderr)

    def test_unusable_files_mean_no_token_silently(self):
        directory = os.path.join(self.tmp.name, "dir.secret")
        os.mkdir(directory, 0o700)
        cases = {
            "missing": os.path.join(self.tmp.name, "missing.secret"),
            "directory": directory,
            "blank": self.secret(b" \n\t\r\n", 0o600),
            "too large": self.secret(b"a" * (64 * 1024 + 1), 0o600),
        }
        for name, path in cases.items():
            with self.subTest(name=name, path=path):
                r = self.purge(path)
                self.assertEqual(r.returncode, 1, name)
                self.assertEqual(r.stderr, GATE, name)
        r = self.purge(self.secret(b"a" * (64 * 1024), 0o600))
        self.assertNotIn(b"Auth token required", r.stderr)

    def test_gate_names_the_default_file_whatever_file_was_tried(self):
        r = self.cli(["admin", "snapshot", "--secret-file", "/tmp/other.secret.missing"])
        self.assertEqual(r.stderr, GATE)
        for args in (["launch", "start"], ["launch", "complete"], ["launch", "abort"], ["admin", "cache.clear"],
                     ["admin", "ban", "t"], ["admin", "dns.refresh", "b"], ["admin", "config.reload"]):
            self.assertEqual(self.cli(args, env={"CORVANE_SECRET_FILE": "/missing"}).stderr, GATE, args)

    def test_reading_commands_need_no_token(self):
        for args in (["admin", "sign", "--path", "/x", "--body", ""], ["launch", "status"],
                     ["completions", "bash"]):
            r = self.cli(args, env={"CORVANE_SECRET_FILE": "/missing"})
            self.assertNotIn(b"Auth token required", r.stderr, args)

    def test_flag_token_warns_unless_it_equals_the_environment(self):
        warning = (yellow("WARNING: Admin token passed via --admin-token flag is visible in process listings.") +
                   yellow("         Prefer using CORVANE_ADMIN_TOKEN env var or secret file instead.") + "\n").encode()
        r = self.cli(["admin", "purge", "/x", "--admin-token", "t1"])
        self.assertTrue(r.stderr.startswith(warning), r.stderr)
        r = self.cli(["admin", "purge", "/x", "--admin-token", "t1"], env={"CORVANE_ADMIN_TOKEN": "t2"})
        self.assertTrue(r.stderr.startswith(warning), r.stderr)
        r = self.cli(["admin", "purge", "/x", "--admin-token", "t1"], env={"CORVANE_ADMIN_TOKEN": "t1"})
        self.assertNotIn(b"WARNING", r.stderr)
        r = self.cli(["admin", "purge", "/x"], env={"CORVANE_ADMIN_TOKEN": "t1"})
        self.assertNotIn(b"WARNING", r.stderr)
        r = self.cli(["admin", "purge", "/x", "--admin-token", ""], env={"CORVANE_ADMIN_TOKEN": ""})
        self.assertNotIn(b"Auth token required", r.stderr)


class TokenHeaderTest(Dirs):
    """The resolved token travels only as the Authorization header of the admin clients."""

    def header_sent(self, env):
        with FakeAdmin({"GET /admin/events/requests": Answer(404, {"error": "none"})}) as api:
            base = {"CORVANE_ADMIN_URL": api.url}
            base.update(env)
            self.cli(["log"], env=base)
            self.assertTrue(api.requests)
            return api.requests[0].headers.get("authorization")

    def test_header_follows_the_resolved_token(self):
        self.assertEqual(self.header_sent({"CORVANE_SECRET_FILE": self.secret(b"\n file-tok \n", 0o600)}),
                         "Bearer file-tok")
        self.assertEqual(self.header_sent({"CORVANE_ADMIN_TOKEN": "env-tok",
                                           "CORVANE_SECRET_FILE": self.secret(b"file-tok", 0o600)}), "Bearer env-tok")
        self.assertIsNone(self.header_sent({"CORVANE_SECRET_FILE": self.secret(b"file-tok", 0o640)}))
        # A token that cannot be a header value is dropped without a message.
        self.assertIsNone(self.header_sent({"CORVANE_SECRET_FILE": self.secret(b"two\nlines", 0o600)}))


class AdminUrlTest(Dirs):
    WARNING = (yellow("WARNING: Using HTTP for admin API connection.") +
               yellow("         Auth tokens may be intercepted by network attackers.") +
               yellow("         Consider using HTTPS in production: https://...") + "\n").encode()

    def test_invalid_schemes_are_refused(self):
        for url, shown in (("HTTP://192.0.2.10:9000", "HTTP://192.0.2.10:9000"), ("/", ""), ("ftp://x//", "ftp://x"),
                           ("192.0.2.10:9000", "192.0.2.10:9000")):
            r = self.cli(["--admin-url", url, "config.check"])
            self.assertEqual(r.returncode, 1, url)
            self.assertEqual(r.stderr, f"Error: Invalid admin URL '{shown}': must start with http:// or "
                                       f"https://\n".encode(), url)

    def test_an_unusable_admin_url_is_echoed_without_its_password(self):
        for url in ("ftp://op:s3cr3t@h:9000", "http://op:s3cr3t@[bad:9000", "http://op:s3cr3t@exa mple:9000",
                    "http://op:s3cr3t@127.0.0.1:99999", "http://op:pw@127.0.0.1:1/?password=s3cr3t"):
            for args in (["admin", "status"], ["inspect", "/a"]):
                with self.subTest(url=url, args=args):
                    r = self.cli(["--admin-url", url, *args])
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertNotIn(b"s3cr3t", r.stdout + r.stderr)

    def test_a_url_without_two_slashes_is_refused_without_its_password(self):
        # What URL parsers read as user information after "http:" whatever
        # slashes, backslashes, tabs or line breaks follow; also a token in
        # the query or the fragment.
        cases = [
            ("http:/u:PW@host", "http:/u:[REDACTED]@host"),
            ("http:u:PW@host", "http:u:[REDACTED]@host"),
            ("http:\\u:PW@host", "http:\\u:[REDACTED]@host"),
            ("http:\t//u:PW@host", "http:\\u{9}//u:[REDACTED]@host"),
            ("https:\n//u:PW@host", "https:\\u{a}//u:[REDACTED]@host"),
            ("h:/x?auth_token=PW&db=1#access_token=PW", "h:/x?auth_token=[REDACTED]&db=1#access_token=[REDACTED]"),
        ]
        for url, shown in cases:
            refusal = f"Error: Invalid admin URL '{shown}': must start with http:// or https://\n".encode()
            # The refusal comes before any command runs: one URL goes through several.
            commands = [["config.check"]]
            if url == cases[3][0]:
                commands += [["completions", "bash"], ["support-bundle", "--out", "b.tar.gz"],
                             ["stat", "--format", "json"]]
            for args in commands:
                with self.subTest(url=url, args=args):
                    r = self.cli(args, env={"CORVANE_ADMIN_URL": url})
                    self.assertEqual((r.returncode, r.stderr), (1, refusal))
                    self.assertNotIn(b"PW", r.stdout)
            with self.subTest(url=url, args="--help"):
                r = self.cli(["--help"], env={"CORVANE_ADMIN_URL": url})
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(f"[env: CORVANE_ADMIN_URL={shown}]".encode(), r.stdout)
                self.assertNotIn(b"PW", r.stdout + r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "b.tar.gz")))

    def test_plain_http_to_a_remote_host_warns(self):
        r = self.cli(["--admin-url", "http://192.0.2.10:9000/", "config.check"])
        self.assertTrue(r.stderr.startswith(self.WARNING), r.stderr)
        for url in ("https://192.0.2.10:9000", "http://localhost:9000", "http://127.0.0.1:9000", "http://[::1]:9000",
                    "http://192.0.2.10:9000/?next=://localhost"):
            r = self.cli(["--admin-url", url, "config.check"])
            self.assertNotIn(b"WARNING", r.stderr, url)

    def test_default_url_prints_nothing(self):
        r = self.cli(["config.check"])
        self.assertNotIn(b"WARNING", r.stderr)
        self.assertNotIn(b"Using admin API", r.stderr)


class OutputTest(Dirs):
    def test_relative_file_receives_stdout_and_is_truncated(self):
        path = os.path.join(self.cwd, "out.txt")
        with open(path, "w") as f:
            f.write("old content that is longer than nothing\n" * 1000)
        r = self.cli(["--output", "out.txt", "completions", "bash"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, b"")
        with open(path) as f:
            self.assertTrue(f.read().startswith("# bash completion"))

    def test_new_file_mode_follows_the_umask(self):
        path = os.path.join(self.home, "new.txt")
        old = os.umask(0o022)
        try:
            r = self.cli(["--output", path, "completions", "fish"])
        finally:
            os.umask(old)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o644)

    def test_refused_locations(self):
        cases = [
            ("../out.txt", "Path traversal not allowed in output path: '../out.txt'\n"
                           "The path contains '..' which could escape the intended directory."),
            ("/tmp/../etc/out.txt", "Path traversal not allowed in output path: '/tmp/../etc/out.txt'\n"
                                    "The path contains '..' which could escape the intended directory."),
            ("/etc/out.txt", "Output path '/etc/out.txt' is not in a safe directory.\n"
                             "Allowed directories: home directory, /tmp, /var/tmp, or current working directory."),
        ]
        for path, message in cases:
            with self.subTest(path=path, message=message):
                r = self.cli(["--output", path, "completions", "bash"])
                self.assertEqual(r.returncode, 1, path)
                self.assertEqual(r.stderr.decode(), "Error: " + message + "\n", path)

    def test_symlink_to_an_outside_file_is_refused_and_the_file_untouched(self):
        target = os.path.join(self.outside.name, "precious")
        with open(target, "w") as f:
            f.write("keep me")
        link = os.path.join(self.cwd, "out.txt")
        os.symlink(target, link)
        r = self.cli(["--output", link, "completions", "bash"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), f"Error: Output path '{link}' resolves to '{os.path.realpath(target)}' "
                                            "which is outside safe directories.\nThis may indicate a symlink attack.\n")
        with open(target) as f:
            self.assertEqual(f.read(), "keep me")

    def test_dangling_symlink_is_not_followed(self):
        target = os.path.join(self.outside.name, "created-through-link")
        link = os.path.join(self.cwd, "out.txt")
        os.symlink(target, link)
        r = self.cli(["--output", "out.txt", "completions", "bash"])
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.startswith(b"Error: Failed to create output file: out.txt\n\nCaused by:\n    "))
        self.assertFalse(os.path.exists(target))

    def test_directory_through_symlink_outside_is_refused(self):
        link = os.path.join(self.cwd, "sub")
        os.symlink(self.outside.name, link)
        r = self.cli(["--output", "sub/new.txt", "completions", "bash"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), f"Error: Output path parent 'sub' resolves to "
                                            f"'{os.path.realpath(self.outside.name)}' which is outside safe "
                                            "directories.\n")
        self.assertEqual(os.listdir(self.outside.name), [])

    def test_missing_directory_fails_with_the_system_cause(self):
        r = self.cli(["--output", "/tmp/corvane-no-such-dir-4711/out.txt", "completions", "bash"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"Error: Failed to create output file: /tmp/corvane-no-such-dir-4711/out.txt\n\n"
                                   b"Caused by:\n    No such file or directory (os error 2)\n")

    def test_later_failure_leaves_the_file_created_and_empty(self):
        r = self.cli(["--output", "out.txt", "--admin-url", "bad", "completions", "bash"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(os.path.getsize(os.path.join(self.cwd, "out.txt")), 0)


if __name__ == "__main__":
    unittest.main()
