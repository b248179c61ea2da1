"""config.check: the [admin.tls] files, loaded as the admin listener would
load them (keys and certificates made by the test with the openssl command)."""
import unittest

from test_config_check import OK, PREFIX, ConfigCheckBase


class ConfigCheckAdminTls(ConfigCheckBase):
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



if __name__ == "__main__":
    unittest.main()
