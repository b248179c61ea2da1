"""config.check: the verdict, the validator's refusals and warnings, the report.

One table: each case is a configuration (and files, environment) with the
exact output streams and exit status it must give. Keys and certificates are
made by the test with the openssl command."""
import os
import subprocess
import tempfile
import unittest

from harness import run, write_file

LISTENER = '[server]\n[[server.listeners]]\naddress = "127.0.0.1:8080"\n'
PREFIX = "Configuration error: Configuration validation failed: "
# A given admin URL keeps the start-up note about the configuration's out of the streams.
QUIET = {"CORVANE_ADMIN_URL": "http://127.0.0.1:9000"}
OK = "\nConfiguration OK.\n"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True, timeout=60)


class Keys:
    """Keys of each kind with a self-signed certificate each, made once."""

    def __init__(self, d):
        self.dir = d
        openssl("genrsa", "-traditional", "-out", "rsa1.key", "2048", cwd=d)              # PKCS#1
        openssl("genpkey", "-algorithm", "RSA", "-out", "rsa8.key", cwd=d)                # PKCS#8
        openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", "p256.key", cwd=d)  # SEC1
        openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384", "-out", "p384.key", cwd=d)
        openssl("genpkey", "-algorithm", "ed25519", "-out", "ed25519.key", cwd=d)
        openssl("ecparam", "-name", "secp256k1", "-genkey", "-noout", "-out", "k256.key", cwd=d)
        for k in ("rsa1", "rsa8", "p256", "p384", "ed25519", "k256"):
            openssl("req", "-x509", "-new", "-key", f"{k}.key", "-subj", f"/CN={k}", "-days", "2",
                    "-out", f"{k}.crt", cwd=d)
        with open(os.path.join(d, "combined.pem"), "w") as out:
            out.write(self.read("p256.key") + self.read("p256.crt") + self.read("rsa1.crt"))
        write_file(d, "unterminated.crt", self.read("rsa1.crt") + "-----BEGIN CERTIFICATE-----\nMIIB\n")
        write_file(d, "garbage.crt", "-----BEGIN CERTIFICATE-----\naGVsbG8gd29ybGQ=\n-----END CERTIFICATE-----\n")
        write_file(d, "empty.pem", "")

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.dir, name)


class ConfigCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.keydir = tempfile.TemporaryDirectory()
        cls.keys = Keys(cls.keydir.name)

    @classmethod
    def tearDownClass(cls):
        cls.keydir.cleanup()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def check(self, text, env=None, name="c.toml", args=None):
        path = write_file(self.dir.name, name, text)
        r = run(["--config", path, "config.check"] + (args or []), env={"NO_COLOR": "1", **QUIET, **(env or {})})
        return path, r.returncode, r.stdout.decode(), r.stderr.decode()

    def admin_tls(self, cert, key, ca=None):
        t = LISTENER + f'[admin.tls]\ncert_path = "{self.keys.path(cert)}"\nkey_path = "{self.keys.path(key)}"\n'
        return t + (f'client_ca_path = "{self.keys.path(ca)}"\n' if ca else "")

    def secret_file(self, mode, content="s3cret\n"):
        p = write_file(self.dir.name, "admin.secret", content)
        os.chmod(p, mode)
        return p

    def run_table(self, cases):
        for label, make, want_rc, want_out, want_err in cases:
            with self.subTest(label):
                text, env = make() if callable(make) else (make, None)
                path, rc, out, err = self.check(text, env)
                fill = lambda s: s.replace("{path}", path).replace("{keys}", self.keys.dir)
                self.assertEqual(rc, want_rc, err)
                if want_out is not None:
                    self.assertEqual(out, fill(want_out))
                if isinstance(want_err, tuple):  # a prefix: the rest is the TLS library's text
                    self.assertTrue(err.startswith(fill(want_err[0])), err)
                else:
                    self.assertEqual(err, fill(want_err))

    def refused(self, message):
        return f"Configuration error in {{path}}: {PREFIX}{message}\n"

    def test_listeners_and_tls_table(self):
        loads = "Configuration loads ({path}): 0 backends, 0 sites\n"
        tls = '[tls]\ncert_path = "/nonexistent/c.pem"\nkey_path = "/nonexistent/k.pem"\n'
        self.run_table([
            ("minimal", LISTENER, 0, loads + OK, ""),
            ("no listener", "[server]\nlisteners = []\n", 1, "", self.refused("At least one listener is required")),
            ("duplicate", LISTENER + '[[server.listeners]]\naddress = "127.0.0.1:8080"\n', 1, "",
             self.refused("Duplicate listener address: 127.0.0.1:8080")),
            ("tls without [tls]", '[[server.listeners]]\naddress = "[::1]:8443"\ntls = true\n', 1, "",
             self.refused("Listener [::1]:8443 has TLS enabled but no TLS configuration provided")),
            ("h2c on tls, missing files",
             '[[server.listeners]]\naddress = "127.0.0.1:443"\ntls = true\nhttp2 = { enable_h2c = true }\n' + tls,
             0, loads + OK,
             " WARN Listener 127.0.0.1:443: enable_h2c is ignored when TLS is active (H2C is cleartext only, ALPN "
             "negotiates HTTP/2 for TLS)\n"
             " WARN TLS cert_path does not exist — server will fail to start TLS path=/nonexistent/c.pem\n"
             " WARN TLS key_path does not exist — server will fail to start TLS path=/nonexistent/k.pem\n"),
            ("empty cert path", LISTENER + '[tls]\ncert_path = ""\nkey_path = "/k"\n', 1, "",
             self.refused("TLS cert_path cannot be empty")),
            ("cipher refused", LISTENER + f'[tls]\ncert_path = "{__file__}"\nkey_path = "{__file__}"\n'
             'ciphers = "AES256-GCM-SHA384"\n', 1, "",
             (f"Configuration error in {{path}}: {PREFIX}[tls].ciphers = \"AES256-GCM-SHA384\": \"AES256-GCM-SHA384\" "
              "is not a cipher name this build recognises.",)),
            ("cipher warning and 0-RTT", LISTENER.replace('8080"\n', '8080"\nhttp3 = { enable_0rtt = true }\n') +
             f'[tls]\ncert_path = "{__file__}"\nkey_path = "{__file__}"\nciphers = "DHE-RSA-AES256-GCM-SHA384"\n', 0,
             loads + "\n2 site or TLS warning(s):\n"
             "  - [tls].ciphers = \"DHE-RSA-AES256-GCM-SHA384\": no usable cipher is named, so the Intermediate "
             "default set is served instead (profiles are \"modern\", \"intermediate\" and \"old\"; TLS 1.2 names use "
             "the OpenSSL form, e.g. ECDHE-RSA-AES256-GCM-SHA384).\n"
             "  - [server.listeners][0].http3.enable_0rtt = true has no effect: this build never accepts 0-RTT early "
             "data (the TLS configuration leaves the early-data limit at zero), so no request is served before the "
             "handshake completes. The start-up line saying 0-RTT is enabled is wrong. Remove the setting.\n"
             "\nConfiguration loads, with 2 finding(s) above.\n",
             " WARN [tls].ciphers = \"DHE-RSA-AES256-GCM-SHA384\": no usable cipher is named, so the Intermediate "
             "default set is served instead (profiles are \"modern\", \"intermediate\" and \"old\"; TLS 1.2 names use "
             "the OpenSSL form, e.g. ECDHE-RSA-AES256-GCM-SHA384).\n"
             " WARN [server.listeners][0].http3.enable_0rtt = true has no effect: this build never accepts 0-RTT "
             "early data (the TLS configuration leaves the early-data limit at zero), so no request is served before "
             "the handshake completes. The start-up line saying 0-RTT is enabled is wrong. Remove the setting.\n"),
        ])

    def test_admin_table(self):
        loads = "Configuration loads ({path}): 0 backends, 0 sites\n"
        a15 = ("admin server is enabled at {} (non-loopback) with no `auth_token`. This exposes cache invalidation, "
               "config reload, and stats to any client that can reach the admin port. Either set `admin.auth_token = "
               "\"...\"` (or `admin.auth_tokens`), or move the bind to a loopback address (127.0.0.1 / [::1]) and front "
               "it with an external auth gateway.")
        a16 = ("admin server is enabled at 0.0.0.0:9000 (non-loopback) without TLS: its bearer tokens and signed "
               "requests would cross the network in clear. Set `[admin.tls] cert_path` and `key_path`, bind the admin "
               "API to a loopback address, or set `[admin] allow_plaintext_remote = true` if the network to this "
               "listener is trusted (for example a container port published to the host's loopback only).")

        def with_secret(mode, content="s3cret\n", extra=""):
            return lambda: (LISTENER + f'[admin]\nsecret_file = "{self.secret_file(mode, content)}"\n' + extra, None)

        def a13(mode):
            p = os.path.join(self.dir.name, "admin.secret")
            return self.refused(
                f"[admin].secret_file {p} has mode {mode}: it is writable by group or others, and anyone who can "
                "write it can set the admin token. The admin API is not started with a credential another local user "
                f"can replace. Fix it with `chmod 600 {p}` (and check who owns it), or set [admin].auth_token so the "
                "file is not used.")

        self.run_table([
            ("signing without secret", LISTENER + "[admin]\nrequire_signed_requests = true\n", 1, "",
             self.refused("[admin].require_signed_requests = true needs [admin].signing_secret: without a secret no "
                          "request signature can be verified. Set signing_secret (for example \"${ADMIN_HMAC_SECRET}\") "
                          "or remove require_signed_requests.")),
            ("empty tls path", LISTENER + '[admin.tls]\ncert_path = ""\n', 1, "",
             self.refused("[admin.tls] paths cannot be empty: remove the key to leave it unset")),
            ("ca alone", LISTENER + '[admin.tls]\nclient_ca_path = "/ca"\n', 1, "",
             self.refused("[admin.tls].client_ca_path is set without cert_path and key_path: a client certificate can "
                          "only be required on a TLS listener")),
            ("bad origin", LISTENER + '[admin]\ncors_allowed_origins = ["https://a.example/path"]\n', 1, "",
             self.refused("[admin].cors_allowed_origins entry \"https://a.example/path\" is not a bare origin (an "
                          "Origin header carries no path, query, credentials or wildcard). Use \"*\" for any origin, or "
                          "an origin as a browser sends it: scheme, host and optional port, for example "
                          "\"https://shop.example.com\".")),
            ("secret 0644", with_secret(0o644), 0, loads + OK, ""),
            ("secret 0664", with_secret(0o664), 1, "", a13("0664")),
            ("token 256", with_secret(0o600, " " + "t" * 256 + "\n"), 0, loads + OK, ""),
            ("token 257", LISTENER + '[admin]\nauth_token = "' + "t" * 257 + '"\n', 1, "",
             self.refused("admin token length 257 exceeds 256 bytes — reduce length or admin auth will silently "
                          "truncate")),
            ("127.1.2.3", LISTENER + '[admin]\naddress = "127.1.2.3:9000"\n', 0, loads + OK, ""),
            ("[::1]", LISTENER + '[admin]\naddress = "[::1]:9000"\n', 0, loads + OK, ""),
            ("mapped loopback", LISTENER + '[admin]\naddress = "[::ffff:127.0.0.1]:9000"\n', 1, "",
             self.refused(a15.format("[::ffff:127.0.0.1]:9000"))),
            ("public, token list only", LISTENER + '[admin]\naddress = "0.0.0.0:9000"\nauth_tokens = ["t"]\n', 1, "",
             self.refused(a15.format("0.0.0.0:9000"))),
            ("public, plain text", with_secret(0o600, extra='address = "0.0.0.0:9000"\n'), 1, "", self.refused(a16)),
            ("public, plain text allowed",
             with_secret(0o600, extra='address = "0.0.0.0:9000"\nallow_plaintext_remote = true\n'), 0, loads + OK, ""),
        ])

    def test_admin_tls_files_table(self):
        loads = "Configuration loads ({path}): 0 backends, 0 sites\n"
        unsupported = ("Unsupported private key type: unexpected error: failed to parse private key as RSA, ECDSA, or "
                       "EdDSA")
        k = self.keys.path
        self.run_table([
            ("rsa pkcs1", self.admin_tls("rsa1.crt", "rsa1.key"), 0, loads + OK, ""),
            ("rsa pkcs8", self.admin_tls("rsa8.crt", "rsa8.key"), 0, loads + OK, ""),
            ("p256 sec1", self.admin_tls("p256.crt", "p256.key"), 0, loads + OK, ""),
            ("p384 pkcs8", self.admin_tls("p384.crt", "p384.key"), 0, loads + OK, ""),
            ("ed25519", self.admin_tls("ed25519.crt", "ed25519.key"), 0, loads + OK, ""),
            ("combined file", self.admin_tls("combined.pem", "combined.pem"), 0, loads + OK, ""),
            ("with client ca", self.admin_tls("rsa1.crt", "rsa1.key", ca="combined.pem"), 0, loads + OK, ""),
            ("secp256k1", self.admin_tls("k256.crt", "k256.key"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load private key from {k('k256.key')}: {unsupported}")),
            ("mismatched pair", self.admin_tls("rsa1.crt", "p256.key"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load private key from {k('p256.key')}: the private key "
                          f"does not belong to the certificate in {k('rsa1.crt')}")),
            ("unterminated", self.admin_tls("unterminated.crt", "rsa1.key"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load certificate from {k('unterminated.crt')}: Failed to "
                          "parse PEM certificates: missing section end marker: [45, 45, 45, 45, 45, 69, 78, 68, 32, "
                          "67, 69, 82, 84, 73, 70, 73, 67, 65, 84, 69, 45, 45, 45, 45, 45]")),
            ("undecodable certificate", self.admin_tls("garbage.crt", "rsa1.key"), 1, "",
             (f"Configuration error in {{path}}: {PREFIX}[admin.tls]: TLS error: Failed to load certificate from "
              f"{k('garbage.crt')}: the certificate cannot be used: invalid peer certificate: ",)),
            ("empty certificate file", self.admin_tls("empty.pem", "rsa1.key"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load certificate from {k('empty.pem')}: No certificates "
                          "found in PEM file")),
            ("empty key file", self.admin_tls("rsa1.crt", "empty.pem"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load private key from {k('empty.pem')}: Failed to parse "
                          "private key: no items found")),
            ("both missing: the certificate first", self.admin_tls("none.crt", "none.key"), 1, "",
             self.refused(f"[admin.tls]: TLS error: Failed to load certificate from {k('none.crt')}: Failed to open "
                          "certificate file: No such file or directory (os error 2)")),
            ("missing client ca", self.admin_tls("rsa1.crt", "rsa1.key", ca="none.crt"), 1, "",
             self.refused(f"[admin.tls].client_ca_path: TLS error: Failed to load certificate from {k('none.crt')}: "
                          "Failed to open certificate file: No such file or directory (os error 2)")),
            ("unusable client ca", self.admin_tls("rsa1.crt", "rsa1.key", ca="garbage.crt"), 1, "",
             self.refused(f"[admin.tls].client_ca_path: no usable CA certificate in {k('garbage.crt')}")),
        ])

    def test_inert_settings_and_report_groups(self):
        loads = "Configuration loads ({path}): 0 backends, 0 sites\n"
        rate = ("[rate_limit] is accepted and validated but NOT ENFORCED by the cache proxy — there is no rate limiter "
                "in its request path, so this section provides no protection whatever it is set to. It belongs to the "
                "corvane-server HTTP-server product. For admin-API limits use [admin].rate_limit_rps / "
                "rate_limit_burst, which are enforced.")
        connect = ("[server.timeouts].connect has no reader — client-connection acceptance is not bounded by it. The "
                   "backend-side equivalent that IS honoured is [server.timeouts].backend_connect.")
        self.run_table([
            ("unacknowledged control", LISTENER + "[rate_limit]\n", 1, "",
             self.refused("1 security control(s) are configured but NOT enforced by this engine, so they protect "
                          f"nothing:\n  - {rate}\nRemove them, or set `[security].i_understand_inert_controls = true` "
                          "to start anyway with the exposure acknowledged.")),
            ("acknowledged control and an inert field",
             LISTENER + '[server.timeouts]\nconnect = "6s"\n[rate_limit]\n[security]\ni_understand_inert_controls = true\n',
             0,
             loads + f"\n1 configured field(s) parse but do nothing:\n  - {connect}\n"
             "\nConfiguration loads, with 2 finding(s) above (1 acknowledged inert security control(s)).\n",
             f" WARN {rate} finding=RateLimitSectionUnenforced\n"
             f" WARN {connect} finding=ServerConnectTimeoutInert\n"
             "\n1 inert security control(s) acknowledged with [security].i_understand_inert_controls — they protect "
             f"nothing:\n  - {rate}\n"),
        ])

    def test_front_end(self):
        # No file: the standard paths are listed.
        r = run(["config.check"], env=QUIET)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertEqual(r.stderr.decode(),
                         "No config file found. Specify one with --config or place it at:\n"
                         "  /etc/corvane/corvane.toml\n  /etc/corvane/corvane.json\n"
                         "  /etc/corvane/config.toml\n  /etc/corvane/config.json\n")
        # A given path that does not exist is not replaced.
        missing = os.path.join(self.dir.name, "gone.toml")
        r = run(["--config", missing, "config.check"], env=QUIET)
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertEqual(r.stderr.decode(), f"Configuration error in {missing}: Configuration error: Configuration "
                                            f"file not found: {missing}\n")
        # Colour unless NO_COLOR is non-empty, terminal or not.
        h2c = LISTENER + '[[server.listeners]]\naddress = "127.0.0.1:1"\ntls = true\nhttp2 = { enable_h2c = true }\n' \
            f'[tls]\ncert_path = "{__file__}"\nkey_path = "{__file__}"\n'
        for no_color, coloured in (("", True), ("1", False)):
            _, rc, _, err = self.check(h2c, env={"NO_COLOR": no_color})
            self.assertEqual(rc, 0, err)
            self.assertEqual(err.startswith("\x1b[33m WARN\x1b[0m Listener 127.0.0.1:1:"), coloured, repr(err))
        # config.show shows no events and refuses what config.check refuses.
        path = write_file(self.dir.name, "s.toml", h2c)
        r = run(["--config", path, "config.show"], env=QUIET)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        path = write_file(self.dir.name, "bad.toml", "[server]\nlisteners = []\n")
        r = run(["--config", path, "config.show"], env=QUIET)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), f"Configuration error in {path}: {PREFIX}At least one listener is required\n")


if __name__ == "__main__":
    unittest.main()
