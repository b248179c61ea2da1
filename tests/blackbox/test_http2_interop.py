"""The client against independent HTTP/2 servers started on loopback for the
test: nghttpd (padding, trailers, a push it may not send, one stream at a
time, a decoder table of 0, an upload through small windows), nginx (h2, TLS without h2, plain HTTP,
keepalive_requests 1, a 3 MB upload passed on to an upstream) and h2o. Each
run prints exactly what the HTTP/1.1 run of the same command prints. The
answer is 3 MiB of JSON, so that the servers' flow control meets the client's
2 MiB stream window."""
import json
import os
import shutil
import socket
import subprocess
import time
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from h2_cases import STATS_OUT, stat_args, stat_env
from harness import run, write_file
from pki import PkiTestCase

BIG_STATS = '{"misses": 3,' + " " * (3 << 20) + '"entries": 5}'
LAUNCH_ANSWER = {"success": True, "message": "queued", "total_urls": 80000}


def wait_for_port(port, server, log):
    end = time.monotonic() + 15
    while time.monotonic() < end:
        if server.poll() is not None:
            raise AssertionError(f"server ended at start: {open(log).read()}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise AssertionError(f"server did not listen on {port}: {open(log).read()}")


class Server:
    """A server process on loopback, stopped at the end; its log for checks."""

    def __init__(self, args, ports, log):
        self.log = log
        with open(log, "w") as out:
            self.proc = subprocess.Popen(args, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            for p in ports:
                wait_for_port(p, self.proc, log)
        except AssertionError:
            self.stop()
            raise

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Interop(PkiTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.htdocs = os.path.join(cls.tmp.name, "htdocs")
        os.makedirs(os.path.join(cls.htdocs, "admin", "stats"))
        # /admin/stats is a folder: nghttpd answers 301 to /admin/stats/ (a second request on the connection).
        write_file(os.path.join(cls.htdocs, "admin", "stats"), "index.html", BIG_STATS)
        write_file(os.path.join(cls.htdocs, "admin"), "stats.json", BIG_STATS)
        os.makedirs(os.path.join(cls.htdocs, "admin", "launch"))
        write_file(os.path.join(cls.htdocs, "admin", "launch"), "start", json.dumps(LAUNCH_ANSWER))
        urls = "".join(f"https://example.com/catalogue/item/{i:07d}\n" for i in range(80000))  # 3.3 MB
        cls.urls_file = write_file(cls.tmp.name, "urls.txt", urls)
        # The HTTP/1.1 run every other run is compared with.
        with FakeAdmin({"GET /admin/stats": Answer(200, BIG_STATS)}, tls_context=cls.pki.server_context()) as api:
            r = run(stat_args(cls.pki), env=stat_env(api.url))
        assert (r.returncode, r.stdout.decode()) == (0, STATS_OUT), r.stderr
        cls.http1_out = r.stdout.decode()

    def stat(self, url):
        r = run(stat_args(self.pki), env=stat_env(url), timeout=60)
        self.assertEqual((r.returncode, r.stderr.decode()), (0, ""), url)
        return r.stdout.decode()

    def launch(self, url):
        r = run(["--admin-ca", self.pki.path("ca.pem"), "launch", "start", "--urls-file", self.urls_file],
                env=stat_env(url), timeout=90)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        return r.stdout.decode()

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def require_peer(self, program, package):
        # The set-up installs every peer: one missing is a broken set-up, not a reason to pass.
        self.assertTrue(shutil.which(program), f"{program} (package {package}) is not installed: run scripts/setup")

    def test_nghttpd(self):
        self.require_peer("nghttpd", "nghttp2-server")
        cases = [
            ("padding, trailers, a push attempt", ["-b", "255", "--trailer", "x-checksum: abc",
                                                   "-p", "/admin/stats/=/admin/stats.json"]),
            ("one stream at a time and a decoder table of 0", ["-m", "1", "-c", "0", "--no-content-length"]),
        ]
        for name, options in cases:
            port = free_port()
            with self.subTest(name), Server(["nghttpd", "-v", "-d", self.htdocs, *options, str(port),
                                             self.pki.path("server.key"), self.pki.path("server.pem")],
                                            [port], self.path("nghttpd.log")) as server:
                self.assertEqual(self.stat(f"https://127.0.0.1:{port}"), self.http1_out)
                server.stop()
                log = server.text()
                self.assertIn("SETTINGS_ENABLE_PUSH(0x02):0", log)
                # The 301 and the answer came on one connection, and the client said goodbye.
                self.assertEqual(log.count("recv HEADERS frame"), 2, log[-3000:])
                self.assertIn("recv GOAWAY frame", log)
                self.assertNotIn("PUSH_PROMISE", log)
                self.assertNotIn("error_code=PROTOCOL_ERROR", log)
                self.assertNotIn("error_code=COMPRESSION_ERROR", log)
        # A 3.3 MB upload into windows of 16 KiB per stream and 32 KiB per connection.
        port = free_port()
        with FakeAdmin({"POST /admin/launch/start": Answer(200, LAUNCH_ANSWER)}) as api:
            http1_out = self.launch(api.url)
        with Server(["nghttpd", "-v", "-w", "14", "-W", "15", "-d", self.htdocs, str(port),
                     self.pki.path("server.key"), self.pki.path("server.pem")], [port], self.path("nghttpd.log")) as server:
            self.assertEqual(self.launch(f"https://127.0.0.1:{port}"), http1_out)
            server.stop()
            log = server.text()
            self.assertGreater(log.count("recv DATA frame"), 200)
            self.assertIn("END_STREAM", log)

    def test_nginx(self):
        self.require_peer("nginx", "nginx-light")
        ports = {k: free_port() for k in ("h2", "tls", "plain", "once")}
        tls = f"ssl_certificate {self.pki.path('server.pem')}; ssl_certificate_key {self.pki.path('server.key')};"
        with FakeAdmin({"POST /admin/launch/start": Answer(200, LAUNCH_ANSWER)}) as upstream:
            base = f"""root {self.htdocs}; default_type application/json; {tls}
                location /admin/launch/ {{ proxy_pass {upstream.url}; client_max_body_size 64m; }}"""
            common = base + "location = /admin/stats { try_files /admin/stats.json =404; }"
            # A redirect first, so that the command makes two requests.
            redirected = base + """location = /admin/stats { if ($arg_again = "") { return 307 /admin/stats?again=1; }
                                                             try_files /admin/stats.json =404; }"""
            conf = f"""
                daemon off; master_process off; worker_processes 1; pid {self.path('nginx.pid')};
                error_log {self.path('nginx-error.log')} info;
                events {{ worker_connections 64; }}
                http {{
                  log_format peers '$server_port $server_protocol $connection $connection_requests $request';
                  access_log {self.path('nginx-access.log')} peers;
                  client_body_temp_path {self.path('body')}; proxy_temp_path {self.path('proxy')};
                  fastcgi_temp_path {self.path('fcgi')}; uwsgi_temp_path {self.path('uwsgi')};
                  scgi_temp_path {self.path('scgi')};
                  server {{ listen 127.0.0.1:{ports['h2']} ssl http2; {common} }}
                  server {{ listen 127.0.0.1:{ports['tls']} ssl; {common} }}
                  server {{ listen 127.0.0.1:{ports['plain']}; {common.replace(tls, '')} }}
                  server {{ listen 127.0.0.1:{ports['once']} ssl http2; keepalive_requests 1; {redirected} }}
                }}"""
            conf_path = write_file(self.tmp.name, "nginx.conf", conf)
            with Server(["nginx", "-e", self.path("nginx-error.log"), "-p", self.tmp.name, "-c", conf_path],
                        list(ports.values()), self.path("nginx.log")):
                for kind in ("h2", "tls", "plain"):
                    scheme = "http" if kind == "plain" else "https"
                    with self.subTest(kind):
                        self.assertEqual(self.stat(f"{scheme}://127.0.0.1:{ports[kind]}"), self.http1_out)
                # One request per connection: nginx ends the first with GOAWAY, the
                # redirect goes out on a second connection.
                with self.subTest("keepalive_requests 1"):
                    r = run(["--admin-ca", self.pki.path("ca.pem"), "stat", "--format", "json"],
                            env=stat_env(f"https://127.0.0.1:{ports['once']}"), timeout=60)
                    self.assertEqual((r.returncode, r.stdout.decode()), (0, self.http1_out), r.stderr.decode())
                # The upload, through nginx over h2 and straight to the upstream over HTTP/1.1.
                self.assertEqual(self.launch(f"https://127.0.0.1:{ports['h2']}"), self.launch(upstream.url))
                with open(self.path("nginx-access.log")) as f:
                    log = [line.split(" ", 4) for line in f.read().splitlines()]
                protocols = {(int(port), proto) for port, proto, *_ in log}
                self.assertEqual(protocols, {(ports["h2"], "HTTP/2.0"), (ports["tls"], "HTTP/1.1"),
                                             (ports["plain"], "HTTP/1.1"), (ports["once"], "HTTP/2.0")})
                once = [(conn, n, req) for port, _, conn, n, req in log if int(port) == ports["once"]]
                self.assertEqual([(n, req) for _, n, req in once],
                                 [("1", "GET /admin/stats HTTP/2.0"), ("1", "GET /admin/stats?again=1 HTTP/2.0")])
                self.assertNotEqual(once[0][0], once[1][0])
                bodies = [rq.body for rq in upstream.requests if rq.path == "/admin/launch/start"]
                self.assertEqual(len(bodies), 2)
                self.assertGreater(len(bodies[0]), 3 << 20)
                self.assertEqual(bodies[0], bodies[1])

    def test_h2o(self):
        self.require_peer("h2o", "h2o")
        port, plain = free_port(), free_port()
        # h2o refuses to run as root unless told which user to be.
        user = "user: root\n" if os.geteuid() == 0 else ""
        conf = user + f"""
pid-file: {self.path('h2o.pid')}
error-log: {self.path('h2o-error.log')}
access-log:
  path: {self.path('h2o-access.log')}
  format: "%p %H %r"
listen:
  host: 127.0.0.1
  port: {port}
  ssl:
    certificate-file: {self.pki.path('server.pem')}
    key-file: {self.pki.path('server.key')}
listen:
  host: 127.0.0.1
  port: {plain}
hosts:
  default:
    paths:
      /admin/stats:
        file.file: {os.path.join(self.htdocs, 'admin', 'stats.json')}
"""
        conf_path = write_file(self.tmp.name, "h2o.conf", conf)
        with Server(["h2o", "-c", conf_path], [port, plain], self.path("h2o.log")):
            self.assertEqual(self.stat(f"https://127.0.0.1:{port}"), self.http1_out)
            self.assertEqual(self.stat(f"http://127.0.0.1:{plain}"), self.http1_out)
        with open(self.path("h2o-access.log")) as f:
            self.assertEqual(f.read().splitlines(), [f"{port} HTTP/2 GET /admin/stats HTTP/2",
                                                     f"{plain} HTTP/1.1 GET /admin/stats HTTP/1.1"])


if __name__ == "__main__":
    unittest.main()
