"""The admin TLS options through the program: PEM files and their messages,
verification against --admin-ca, client certificates and --admin-insecure."""
import os
import unittest

from fake_admin import Answer, FakeAdmin
from harness import run, write_file
from pki import PkiTestCase


class AdminTlsTest(PkiTestCase):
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
