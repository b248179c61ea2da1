"""`admin sign`: the secret's sources and messages, and signatures checked
against an independent HMAC-SHA256 computation."""
import hashlib
import hmac
import os
import re
import tempfile
import unittest

from harness import run

EMPTY_DIGEST = hashlib.sha256(b"").hexdigest()
WINDOW_NOTE = "# (signature window is 60 s by default — refresh before sending)\n"
BODY_NOTE = "# (the body is covered: send exactly the bytes that were signed)\n"
WARNING = ("warning: --secret puts the signing secret in `ps` output and shell history. Use "
           "CORVANE_SIGNING_SECRET, --signing-secret-file or --signing-secret-stdin.\n")
NO_SECRET = ("no signing secret: set CORVANE_SIGNING_SECRET, or pass --signing-secret-file or "
             "--signing-secret-stdin\n")


def parse(stdout):
    lines = stdout.decode().splitlines(keepends=True)
    headers = {}
    for line in lines[:4]:
        name, value = line.rstrip("\n").split(": ", 1)
        headers[name] = value
    return list(headers), headers, "".join(lines[4:])


class Signatures(unittest.TestCase):
    def check(self, r, secret, method, path, body):
        self.assertEqual(r.returncode, 0, r.stderr)
        names, h, notes = parse(r.stdout)
        self.assertEqual(names, ["X-Corvane-Timestamp", "X-Corvane-Nonce", "X-Corvane-Signature",
                                 "X-Corvane-Content-SHA256"])
        self.assertRegex(h["X-Corvane-Timestamp"], r"^[1-9][0-9]{12,}$")
        self.assertRegex(h["X-Corvane-Nonce"], r"^[0-9a-f]{32}$")
        digest = hashlib.sha256(body or b"").hexdigest()
        self.assertEqual(h["X-Corvane-Content-SHA256"], digest)
        canonical = "\n".join([method, path, h["X-Corvane-Timestamp"], h["X-Corvane-Nonce"], "sha256=" + digest])
        want = hmac.new(secret, canonical.encode(), hashlib.sha256).hexdigest()
        self.assertEqual(h["X-Corvane-Signature"], want)
        self.assertEqual(notes, WINDOW_NOTE + (BODY_NOTE if body is not None else ""))
        return h

    def test_signature_table(self):
        secret = "wren-fox ü"
        env = {"CORVANE_SIGNING_SECRET": secret}
        cases = [
            ("POST", "/admin/cache/clear", None),
            ("POST", "/admin/cache/clear", b'{"confirm":true}'),
            ("DELETE", "/admin/purge/url?url=%2Fa&x=1", b""),
            ("get", "/admin/discovery/refresh?name=api+pool", "ümlaut\n\ttab".encode()),
            ("PUT", "/", b"x" * 5000),
        ]
        for method, path, body in cases:
            args = ["admin", "sign", "--method", method, "--path", path]
            if body is not None:
                args += ["--body", body.decode()]
            r = run(args, env=env)
            self.assertEqual(r.stderr, b"")
            self.check(r, secret.encode(), method, path, body)

    def test_default_method_and_fresh_nonces(self):
        env = {"CORVANE_SIGNING_SECRET": "s"}
        a = self.check(run(["admin", "sign", "--path", "/x"], env=env), b"s", "POST", "/x", None)
        b = self.check(run(["admin", "sign", "--path", "/x"], env=env), b"s", "POST", "/x", None)
        self.assertEqual(a["X-Corvane-Content-SHA256"], EMPTY_DIGEST)
        self.assertNotEqual(a["X-Corvane-Nonce"], b["X-Corvane-Nonce"])
        self.assertNotEqual(a["X-Corvane-Signature"], b["X-Corvane-Signature"])

    def test_body_file_signs_every_byte(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "body.json")
            with open(path, "wb") as f:
                f.write(b'{"tag":"product:1"}\n\x00\xff')
            r = run(["admin", "sign", "--path", "/admin/purge/tag", "--body-file", path],
                    env={"CORVANE_SIGNING_SECRET": "k"})
            self.check(r, b"k", "POST", "/admin/purge/tag", b'{"tag":"product:1"}\n\x00\xff')
            missing = os.path.join(d, "missing")
            r = run(["admin", "sign", "--path", "/x", "--body-file", missing], env={"CORVANE_SIGNING_SECRET": "k"})
            self.assertEqual((r.returncode, r.stdout), (1, b""))
            self.assertEqual(r.stderr.decode(),
                             f"cannot read the request body from {missing}: No such file or directory (os error 2)\n")


class SecretSources(unittest.TestCase):
    def sign(self, extra, env=None, input=None):
        return run(["admin", "sign", "--path", "/p", *extra], env=env or {}, input=input)

    def test_file_stdin_option_and_environment(self):
        with tempfile.TemporaryDirectory() as d:
            def secret_file(content):
                path = os.path.join(d, "f%d" % len(os.listdir(d)))
                with open(path, "wb") as f:
                    f.write(content)
                return path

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
                r = self.sign(extra, env, stdin)
                self.assertEqual(r.stderr.decode(), stderr, extra)
                Signatures.check(self, r, secret, "POST", "/p", None)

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
                r = self.sign(extra, env, stdin if stdin is not None else b"")
                self.assertEqual((r.returncode, r.stdout, r.stderr.decode()), (1, b"", message), extra)

    def test_secret_never_printed(self):
        r = self.sign(["--secret", "hunter2-secret"])
        self.assertNotIn(b"hunter2-secret", r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
