"""`admin sign`: the secret's sources and messages, and signatures checked
against an independent HMAC-SHA256 computation."""
import hashlib
import hmac
import os
import tempfile
import unittest

from harness import run, write_file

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


def check_signature(self, r, secret, method, path, body):
    """Checks the four headers and notes of a run against Python's own HMAC-SHA256."""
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


class Signatures(unittest.TestCase):
    check = check_signature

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
            with self.subTest(method=method, path=path, body=body):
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
            path = write_file(d, "body.json", b'{"tag":"product:1"}\n\x00\xff')
            r = run(["admin", "sign", "--path", "/admin/purge/tag", "--body-file", path],
                    env={"CORVANE_SIGNING_SECRET": "k"})
            self.check(r, b"k", "POST", "/admin/purge/tag", b'{"tag":"product:1"}\n\x00\xff')
            missing = os.path.join(d, "missing")
            r = run(["admin", "sign", "--path", "/x", "--body-file", missing], env={"CORVANE_SIGNING_SECRET": "k"})
            self.assertEqual((r.returncode, r.stdout), (1, b""))
            self.assertEqual(r.stderr.decode(),
                             f"cannot read the request body from {missing}: No such file or directory (os error 2)\n")


if __name__ == "__main__":
    unittest.main()
