"""The HTTP client over HTTP/2: ALPN "h2" then "http/1.1" on TLS, the request
and answer mapping, one pooled connection per origin with eviction and the
retry-once rule, the engine's error texts under "Caused by:", the exit drain,
and the 30 s time-out; against a scripted h2 peer, a Python TLS HTTP/1.1
server and a raw listener. Independent servers: test_http2_interop."""
import json
import socket
import threading
import time
import unittest

from fake_admin import Answer, FakeAdmin, sse
from h2_peer import H2Peer
from harness import run, write_file
from pki import PkiTestCase

STATS = '{"misses": 3, "entries": 5}'
STATS_OUT = '{\n  "entries": 5,\n  "misses": 3\n}\n'
OPENING = ["SETTINGS 2=0 4=2097152 5=16384 6=16384", "WINDOW_UPDATE 0 5177345"]


def answer_stats(conn, req):
    conn.respond(req.stream, 200, STATS, [("content-type", "application/json")])


class Http2Client(PkiTestCase):
    def stat(self, url, timeout=60):
        return run(["--admin-ca", self.pki.path("ca.pem"), "stat", "--format", "json"],
                   env={"CORVANE_ADMIN_URL": url, "CORVANE_ADMIN_TOKEN": "tok"}, timeout=timeout)

    def test_request_and_answer_mapping_and_the_exit_goaway(self):
        with H2Peer(self.pki, answer_stats) as peer:
            r = self.stat(peer.url)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(r.stdout.decode(), STATS_OUT)
            self.assertEqual(r.stderr, b"")
            self.assertEqual(peer.alpn_selected, ["h2"])
            self.assertTrue(peer.wait_for_frame(0, "EOF"))
            frames = peer.frames(0)
            self.assertEqual(frames[:2], OPENING)
            self.assertIn("HEADERS 1 es", frames)
            # Owed at the end: GOAWAY NO_ERROR, then the connection closes.
            self.assertEqual(frames[-2:], ["GOAWAY 0 NO_ERROR", "EOF"])
            [(conn, req)] = peer.requests
            self.assertEqual(req.headers[:4], [(":method", "GET"), (":scheme", "https"),
                                               (":authority", f"127.0.0.1:{peer.port}"), (":path", "/admin/stats")])
            names = [n for n, _ in req.headers]
            self.assertEqual(names, [n.lower() for n in names])
            self.assertNotIn("host", names)
            self.assertNotIn("connection", names)
            self.assertEqual(req.get("authorization"), "Bearer tok")
        # The same answer over HTTP/1.1 gives the same bytes.
        with FakeAdmin({"GET /admin/stats": Answer(200, STATS)}, tls_context=self.pki.server_context()) as api:
            r1 = self.stat(api.url)
            self.assertEqual((r1.returncode, r1.stdout), (0, r.stdout), r1.stderr.decode())

    def test_one_pooled_connection_per_origin_and_eviction_after_goaway(self):
        def redirect_then(goaway):
            def script(conn, req):
                if req.get(":path") == "/admin/stats":
                    conn.respond(req.stream, 307, b"", [("location", "/admin/stats?again")])
                    if goaway:
                        conn.goaway(req.stream, 0)
                else:
                    answer_stats(conn, req)
            return script

        for goaway, layout in ((False, [["HEADERS 1 es", "HEADERS 3 es"]]),
                               (True, [["HEADERS 1 es"], ["HEADERS 1 es"]])):
            with self.subTest(goaway=goaway), H2Peer(self.pki, redirect_then(goaway)) as peer:
                r = self.stat(peer.url)
                self.assertEqual((r.returncode, r.stdout.decode()), (0, STATS_OUT), r.stderr.decode())
                self.assertEqual(len(peer.log), len(layout), peer.log)
                for i, heads in enumerate(layout):
                    self.assertEqual([f for f in peer.frames(i) if f.startswith("HEADERS")], heads)
                self.assertEqual([req.get(":path") for _, req in peer.requests],
                                 ["/admin/stats", "/admin/stats?again"])

    def test_unprocessed_requests_are_sent_once_more_on_a_fresh_connection(self):
        def refuse(times, how):
            def script(conn, req):
                if conn.index < times:
                    if how == "refused":
                        conn.rst(req.stream, 7)
                    else:
                        conn.goaway(0, 0)
                else:
                    answer_stats(conn, req)
            return script

        cases = [
            ("refused", 1, 0, None),
            ("goaway", 1, 0, None),
            ("refused", 2, 1, "stream error received: refused stream before processing any application logic"),
        ]
        for how, times, status, cause in cases:
            with self.subTest(how=how, times=times), H2Peer(self.pki, refuse(times, how)) as peer:
                r = self.stat(peer.url)
                err = r.stderr.decode()
                self.assertEqual(r.returncode, status, err)
                self.assertEqual(len(peer.requests), 2)
                self.assertEqual(len(peer.log), 2)
                if cause:
                    self.assertIn("\n    0: http2 error\n    1: " + cause + "\n", err)
                else:
                    self.assertEqual(r.stdout.decode(), STATS_OUT)

    def test_engine_errors_show_under_caused_by_and_owed_frames_leave(self):
        def empty_frames(conn, req):
            conn.send(conn.head(req.stream, 200), *[conn.data(req.stream, b"") for _ in range(101)])

        def reset(conn, req):
            conn.send(conn.head(req.stream, 200))
            conn.rst(req.stream, 2)

        cases = [
            (empty_frames, "connection error detected: detected excessive load generating behavior "
                           '(b"too_many_data_frames")', "GOAWAY 0 ENHANCE_YOUR_CALM too_many_data_frames"),
            (reset, "stream error received: unexpected internal error encountered", "GOAWAY 0 NO_ERROR"),
        ]
        for script, cause, owed in cases:
            with self.subTest(cause=cause), H2Peer(self.pki, script) as peer:
                r = self.stat(peer.url)
                err = r.stderr.decode()
                self.assertEqual(r.returncode, 1, err)
                self.assertIn("\n    0: http2 error\n    1: " + cause + "\n", err)
                self.assertTrue(peer.wait_for_frame(0, owed), peer.frames(0))

    def test_statuses_keep_their_standard_phrase(self):
        def busy(conn, req):
            conn.respond(req.stream, 503, "busy")

        with H2Peer(self.pki, busy) as peer:
            r = self.stat(peer.url)
            self.assertEqual(r.returncode, 1)
            self.assertIn(b"admin API answered 503 Service Unavailable: busy", r.stderr)

    def test_log_reads_an_event_stream_over_http2(self):
        events = [sse("request", json.dumps({"request_id": rid, "timestamp": "2024-05-01T10:15:02.000Z",
                                             "method": "GET", "path": "/p", "host": "h", "client_ip": "10.0.0.1",
                                             "status": 200, "duration_ms": 5, "cache_status": "HIT"}))
                  for rid in ("a1", "b2")]
        served = []

        def script(conn, req):
            served.append(req.get(":path"))
            if len(served) == 1:
                conn.send(conn.head(req.stream, 200, [("content-type", "text/event-stream")]))
                for e in events:
                    conn.send(conn.data(req.stream, e.encode()))
                    time.sleep(0.05)
                conn.send(conn.data(req.stream, b"", end=True))
            else:
                conn.respond(req.stream, 404, "no")

        with H2Peer(self.pki, script) as peer:
            r = run(["--admin-ca", self.pki.path("ca.pem"), "log", "--format", "json"],
                    env={"CORVANE_ADMIN_URL": peer.url}, timeout=60)
            ids = [json.loads(line)["request_id"] for line in r.stdout.decode().splitlines() if line.startswith("{")]
            self.assertEqual(ids, ["a1", "b2"], r.stderr.decode())
            self.assertEqual(served, ["/admin/events/requests"] * 2)

    def test_http1_servers_with_http11_or_no_alpn(self):
        for alpn in (["http/1.1"], None):
            ctx = self.pki.server_context()
            if alpn:
                ctx.set_alpn_protocols(alpn)
            with self.subTest(alpn=alpn), FakeAdmin({"GET /admin/stats": Answer(200, STATS)}, tls_context=ctx) as api:
                r = self.stat(api.url)
                self.assertEqual((r.returncode, r.stdout.decode()), (0, STATS_OUT), r.stderr.decode())

    def test_plain_http_never_sends_the_preface(self):
        listener = socket.create_server(("127.0.0.1", 0))
        port = listener.getsockname()[1]
        received = []

        def serve():
            listener.settimeout(30)
            try:
                s, _ = listener.accept()
            except OSError:
                return
            with s:
                s.settimeout(10)
                data = b""
                while b"\r\n\r\n" not in data:
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    data += chunk
                received.append(data)
                body = STATS.encode()
                s.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(body) + body)

        t = threading.Thread(target=serve, daemon=True)
        t.start()
        r = self.stat(f"http://127.0.0.1:{port}")
        t.join(30)
        listener.close()
        self.assertEqual((r.returncode, r.stdout.decode()), (0, STATS_OUT), r.stderr.decode())
        self.assertTrue(received[0].startswith(b"GET /admin/stats HTTP/1.1\r\n"), received)

    def test_a_request_past_the_total_time_is_cancelled_with_rst_stream(self):
        # A request without a body, and one whose upload stalls on the peer's
        # initial windows (the body sender and the answer's waiter both
        # pending), side by side: each is cancelled at the 30 s mark.
        urls = "".join(f"https://example.com/page/{i:06d}\n" for i in range(6000))
        path = write_file(self.tmp.name, "stalled.txt", urls)
        ca = ["--admin-ca", self.pki.path("ca.pem")]
        commands = {"no body": [*ca, "stat", "--format", "json"],
                    "stalled upload": [*ca, "launch", "start", "--urls-file", path]}
        with H2Peer(self.pki, lambda conn, req: None) as p1, H2Peer(self.pki, lambda conn, req: None) as p2:
            peers = dict(zip(commands, (p1, p2)))
            results = {}

            def go(name):
                started = time.monotonic()
                results[name] = (run(commands[name], env={"CORVANE_ADMIN_URL": peers[name].url,
                                                          "CORVANE_ADMIN_TOKEN": "tok"}, timeout=90),
                                 time.monotonic() - started)

            threads = [threading.Thread(target=go, args=(name,)) for name in commands]
            for t in threads:
                t.start()
            for t in threads:
                t.join(120)
            for name, peer in peers.items():
                with self.subTest(name):
                    r, took = results[name]
                    err = r.stderr.decode()
                    self.assertEqual(r.returncode, 1, err)
                    self.assertIn("no answer within 30 s; the request may have taken effect", err)
                    self.assertGreater(took, 29)
                    self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
                    self.assertEqual(peer.frames(0)[-3:], ["RST_STREAM 1 CANCEL", "GOAWAY 0 NO_ERROR", "EOF"])


if __name__ == "__main__":
    unittest.main()
