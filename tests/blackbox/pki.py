"""A test CA made with the openssl command, for TLS test servers."""
import os
import ssl
import subprocess
import tempfile
import unittest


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


class PkiTestCase(unittest.TestCase):
    """Test cases sharing one test CA, made once for the class in a temporary folder."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.pki = Pki(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()
