"""config.check: the [admin] checks and the [admin.tls] files (keys and
certificates made by the test with the openssl command)."""
import os
import unittest

from test_config_check import LISTENER, OK, PREFIX, ConfigCheckBase


class ConfigCheckAdmin(ConfigCheckBase):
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


if __name__ == "__main__":
    unittest.main()
