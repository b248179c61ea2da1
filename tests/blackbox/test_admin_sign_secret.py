"""`admin sign`: where the signing secret comes from, and its messages."""
import os
import tempfile
import unittest

from harness import run, write_file
from test_admin_sign import NO_SECRET, WARNING, check_signature


class SecretSources(unittest.TestCase):
    def sign(self, extra, env=None, input=None):
        return run(["admin", "sign", "--path", "/p", *extra], env=env or {}, input=input)

    def test_file_stdin_option_and_environment(self):
        with tempfile.TemporaryDirectory() as d:
            def secret_file(content):
                return write_file(d, "f%d" % len(os.listdir(d)), content)

            ok_cases = [
                (["--signing-secret-file", secret_file(b"file-secret\n\n")], None, None, b"file-secret", ""),
                (["--signing-secret-file", secret_file(b"sp \r\n")], None, None, b"sp ", ""),
                (["--signing-secret-stdin"], None, b"piped\r\n", b"piped", ""),
                (["--signing-secret-stdin"], None, b" \xc3\xbc ", " ü ".encode(), ""),
                (["--secret", "typed"], None, None, b"typed", WARNING),
                (["--secret=joined"], None, None, b"joined", ""),
                ([], {"CORVANE_SIGNING_SECRET": "from-env"}, None, b"from-env", ""),
                (["--secret", "typed"], {"CORVANE_SIGNING_SECRET": "from-env"}, None, b"typed", WARNING),
            ]
            for extra, env, stdin, secret, stderr in ok_cases:
                with self.subTest(extra=extra, env=env, stdin=stdin, secret=secret, stderr=stderr):
                    r = self.sign(extra, env, stdin)
                    self.assertEqual(r.stderr.decode(), stderr, extra)
                    check_signature(self, r, secret, "POST", "/p", None)

            empty_file = secret_file(b"\r\n\n")
            bad_utf8 = secret_file(b"\xff\xfe")
            missing = os.path.join(d, "missing")
            fail_cases = [
                (["--signing-secret-file", empty_file], None, None, f"the signing secret in {empty_file} is empty\n"),
                (["--signing-secret-file", missing], None, None,
                 f"cannot read the signing secret from {missing}: No such file or directory (os error 2)\n"),
                (["--signing-secret-file", d], None, None,
                 f"cannot read the signing secret from {d}: Is a directory (os error 21)\n"),
                (["--signing-secret-file", bad_utf8], None, None,
                 f"cannot read the signing secret from {bad_utf8}: stream did not contain valid UTF-8\n"),
                (["--signing-secret-stdin"], None, b"\n", "the signing secret read from stdin is empty\n"),
                (["--signing-secret-stdin"], None, b"\xff",
                 "cannot read the signing secret from stdin: stream did not contain valid UTF-8\n"),
                ([], None, None, NO_SECRET),
                (["--secret", ""], None, None, NO_SECRET),
                ([], {"CORVANE_SIGNING_SECRET": ""}, None, NO_SECRET),
            ]
            for extra, env, stdin, message in fail_cases:
                with self.subTest(extra=extra, env=env, stdin=stdin, message=message):
                    r = self.sign(extra, env, stdin if stdin is not None else b"")
                    self.assertEqual((r.returncode, r.stdout, r.stderr.decode()), (1, b"", message), extra)

    def test_secret_never_printed(self):
        r = self.sign(["--secret", "hunter2-secret"])
        self.assertNotIn(b"hunter2-secret", r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
