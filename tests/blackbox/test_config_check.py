"""config.check: the verdict, the validator's refusals and warnings, the report.

One table: each case is a configuration (and files, environment) with the
exact output streams and exit status it must give. Keys and certificates are
made by the test with the openssl command."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import CLI, clean_env, run, write_file

# A known host name keeps the poisoning guard's Host-check warning (logged for
# any configuration without one) out of the cases that are not about it.
LISTENER = ('[server]\n[[server.listeners]]\naddress = "127.0.0.1:8080"\n'
            '[cache.poisoning]\nknown_hosts = ["shop.example.com"]\n')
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


class ConfigCheckBase(unittest.TestCase):
    """Helpers shared by the config.check tables (no tests of its own)."""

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


class ConfigCheck(ConfigCheckBase):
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
             " WARN TLS key_path does not exist — server will fail to start TLS path=/nonexistent/k.pem\n"
             # No known host name in this fixture: the poisoning guard's Host check is off.
             " WARN Cache poisoning: the HOST CHECK IS INACTIVE — cache.poisoning.known_hosts is empty, so any Host "
             "header is accepted and a spoofed Host can key a cache entry. Set `cache.poisoning.known_hosts = "
             "[\"shop.example.com\", ...]` (or per-site `server_name`, which populates it automatically) to turn "
             "the check on. Vary limits, the header allowlist and header stripping are active regardless.\n"),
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


    def test_reading_kept_from_start_up(self):
        # Without an admin URL given, start-up reads the configuration for it
        # and config.check/config.show finish that reading: the streams and
        # status must be those of a reading of their own (the start-up note
        # aside), warnings raised while reading, read errors and check
        # refusals included.
        write_file(self.dir.name, "part.toml", '[logging]\nlevel = "debug"\n')
        cases = [
            ("valid with a fragment", LISTENER + 'include = ["part.toml"]\n'),
            ("pattern matching nothing", LISTENER + 'include = ["none-*.toml"]\n'),
            ("invalid pattern", LISTENER + 'include = ["a**b.toml"]\n'),
            ("invalid pattern, then refused", 'include = ["a**b.toml"]\n[server]\nlisteners = []\n'),
            ("parse error", LISTENER + "[server\n"),
            ("unknown key", LISTENER + "[cache]\nmax_memroy = 1\n"),
            ("refused by the checks", "[server]\nlisteners = []\n"),
            ("secret in a refused file", LISTENER + '[admin]\nauth_token = "s3cret-token"\n[cache]\nbogus = 1\n'),
        ]
        for label, text in cases:
            path = write_file(self.dir.name, "c.toml", text)
            for command in ("config.check", "config.show"):
                with self.subTest(label, command=command):
                    args = ["--config", path, command]
                    own = run(args, env={"NO_COLOR": "1", **QUIET})
                    kept = run(args, env={"NO_COLOR": "1"})
                    first, _, rest = kept.stderr.decode().partition("\n")
                    err = rest if f"Using admin API at http://127.0.0.1:9000 (from {path})" in first else first + _ + rest
                    self.assertEqual((kept.returncode, kept.stdout.decode(), err),
                                     (own.returncode, own.stdout.decode(), own.stderr.decode()))
                    self.assertNotIn(b"s3cret-token", kept.stdout + kept.stderr)


if __name__ == "__main__":
    unittest.main()


class UnreadableFragment(unittest.TestCase):
    """An included file the user may not read is named in the error, not only the main file."""

    def test_the_fragment_is_named(self):
        with tempfile.TemporaryDirectory() as d:
            os.chmod(d, 0o755)
            os.mkdir(os.path.join(d, "conf.d"))
            main = write_file(d, "main.toml", 'include = ["conf.d/*.toml"]\n' + LISTENER)
            fragment = write_file(os.path.join(d, "conf.d"), "a.toml", '[logging]\nlevel = "debug"\n')
            os.chmod(fragment, 0)
            cli, prefix = CLI, []
            if os.geteuid() == 0:
                # Root reads any file: the program runs as an ordinary user, from a copy
                # that user may execute wherever the build lies.
                cli = shutil.copy(CLI if os.sep in CLI else shutil.which(CLI), os.path.join(d, "cli"))
                os.chmod(cli, 0o755)
                prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]
            p = subprocess.run([*prefix, cli, "--config", main, "config.check"], env=clean_env(QUIET),
                               capture_output=True, timeout=60)
            self.assertEqual(p.returncode, 1, p.stderr.decode())
            self.assertIn("I/O error: Permission denied (os error 13)\n  --> " + fragment + "\n",
                          p.stderr.decode())
