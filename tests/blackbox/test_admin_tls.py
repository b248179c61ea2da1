"""The admin TLS options through the program: PEM files and their messages,
verification against --admin-ca, client certificates and --admin-insecure."""
import os
import ssl
import subprocess
import tempfile
import unittest

from fake_admin import Answer, FakeAdmin
from harness import run, write_file


def openssl(args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True, timeout=60)


class Pki:
    """A test CA with a server certificate for 127.0.0.1, a self-signed one,
    and a client identity, made with the openssl command."""

    def __init__(self, d):
        self.dir = d
        ca = ["-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"]
        openssl(["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
                 "-keyout", "ca.key", "-out", "ca.pem", *ca], d)
        with open(os.path.join(d, "server.ext"), "w") as f:
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
        openssl(["req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=server",
                 "-keyout", "server.key", "-out", "server.csr"], d)
        openssl(["x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                 "-days", "2", "-out", "server.pem", "-extfile", "server.ext"], d)
        openssl(["req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=client",
                 "-keyout", "client.key", "-out", "client.csr"], d)
        openssl(["x509", "-req", "-in", "client.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                 "-days", "2", "-out", "client.pem"], d)
        openssl(["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=self",
                 "-keyout", "self.key", "-out", "self.pem", "-addext", "subjectAltName=IP:127.0.0.1"], d)

    def path(self, name):
        return os.path.join(self.dir, name)

    def server_context(self, cert="server", require_client=False):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(self.path(cert + ".pem"), self.path(cert + ".key"))
        if require_client:
            ctx.load_verify_locations(self.path("ca.pem"))
            ctx.verify_mode = ssl.CERT_REQUIRED
        return ctx


class AdminTlsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.pki = Pki(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def write(self, name, text):
        return write_file(self.tmp.name, name, text)

    def backends(self, api, *options):
        return run(["--admin-url", api.url, *options, "admin", "backend.list"],
                   env={"CORVANE_ADMIN_TOKEN": "tok"}, timeout=60)

    def test_option_files_are_read_and_reported_before_any_request(self):
        missing = os.path.join(self.tmp.name, "missing.pem")
        key_only = self.write("key-only.pem", open(self.pki.path("client.key")).read())
        broken = self.write("broken.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n")
        cert, key = self.pki.path("client.pem"), self.pki.path("client.key")
        cases = [
            (["--admin-ca", missing], ["--admin-ca: cannot read " + missing,
                                       "No such file or directory (os error 2)"]),
            (["--admin-ca", broken], ["--admin-ca: " + broken + " is not PEM certificate data"]),
            (["--admin-ca", key_only], ["--admin-ca: no certificate found in " + key_only]),
            (["--admin-cert", missing, "--admin-key", key], ["--admin-cert: cannot read " + missing]),
            (["--admin-cert", cert, "--admin-key", missing], ["--admin-key: cannot read " + missing]),
            (["--admin-cert", cert, "--admin-key", cert],
             [f"--admin-cert / --admin-key: {cert} and {cert} are not a PEM certificate and its private key",
              "private key or certificate not found"]),
        ]
        with FakeAdmin({"GET /admin/backends": Answer(200, [])}) as api:
            for options, lines in cases:
                with self.subTest(options=options):
                    r = self.backends(api, *options)
                    err = r.stderr.decode()
                    self.assertEqual(r.returncode, 1, err)
                    self.assertTrue(err.startswith("Error: " + lines[0] + "\n"), err)
                    for cause in lines[1:]:
                        self.assertIn("\n    " + cause + "\n", err)
            # Files are read even for a plain-HTTP admin URL, and nothing is sent.
            self.assertEqual(api.requests, [])

    def test_verification_against_the_given_ca(self):
        with FakeAdmin({"GET /admin/backends": Answer(200, [])}, tls_context=self.pki.server_context()) as api:
            r = self.backends(api, "--admin-ca", self.pki.path("ca.pem"))
            self.assertEqual(len(api.requests), 1, r.stderr.decode())
            self.assertEqual(api.requests[0].headers.get("authorization"), "Bearer tok")
            # With the system roots the test CA is unknown: nothing reaches the server.
            r = self.backends(api)
            err = r.stderr.decode()
            self.assertEqual(r.returncode, 1, err)
            self.assertIn("Failed to connect to admin server", err)
            self.assertIn("certificate verify failed", err)
            self.assertEqual(len(api.requests), 1)

    def test_insecure_accepts_a_self_signed_server(self):
        with FakeAdmin({"GET /admin/backends": Answer(200, [])},
                       tls_context=self.pki.server_context(cert="self")) as api:
            r = self.backends(api, "--admin-ca", self.pki.path("ca.pem"))
            self.assertEqual(r.returncode, 1)
            self.assertEqual(api.requests, [])
            r = self.backends(api, "--admin-insecure")
            self.assertEqual(len(api.requests), 1, r.stderr.decode())

    def test_client_certificate_for_a_server_that_asks(self):
        ctx = self.pki.server_context(require_client=True)
        with FakeAdmin({"GET /admin/backends": Answer(200, [])}, tls_context=ctx) as api:
            r = self.backends(api, "--admin-ca", self.pki.path("ca.pem"),
                              "--admin-cert", self.pki.path("client.pem"), "--admin-key", self.pki.path("client.key"))
            self.assertEqual(len(api.requests), 1, r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
