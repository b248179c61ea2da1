"""`log`: the request-log stream through filters and both output formats, the
reconnect rules, the buffer cap, and Ctrl+C at every stage."""
import json
import socket
import threading
import unittest
from concurrent.futures import ThreadPoolExecutor

from fake_admin import Answer, FakeAdmin, free_port, sse
from harness import Running, run

STREAM = "GET /admin/events/requests"
NOT_THERE = "the admin server answered 404: this endpoint does not exist there; reconnecting cannot change that"


def event(rid, path="/p", query=None, status=200, cache="HIT", method="GET", ms=10,
          ip="10.0.0.1", backend=None, **extra):
    e = {"request_id": rid, "timestamp": "2024-05-01T10:15:02.000Z", "method": method,
         "path": path, "host": "example.com", "client_ip": ip, "status": status,
         "duration_ms": ms, "cache_status": cache}
    if query is not None:
        e["query"] = query
    if backend is not None:
        e["backend"] = backend
    e.update(extra)
    return sse("request", json.dumps(e, ensure_ascii=False))


def split_everywhere(text, size=7):
    """The stream cut into small chunks, so that boundaries, line ends and
    multi-byte characters fall across chunks."""
    data = text.encode()
    return [(0, data[i:i + size]) for i in range(0, len(data), size)]


EVENTS = "".join([
    ": keep-alive\n\n",
    event("a1", "/api/users", status=200, cache="HIT", ms=5),
    event("b2", "/shop/api", query="q=1", status=404, cache="MISS", method="POST", ms=150,
          backend="web"),
    sse("requests", json.dumps({"request_id": "ignored"})),     # another event name
    sse("request", json.dumps({"request_id": "no-fields"})),    # does not read
    # blanks around the name and CRLF line ends
    event("c3", "/s/site.css", cache="PASS", ip="192.168.1.9")
    .replace("\n", "\r\n").replace("event: request\r\n", "event:  request \t\r\n"),
    event("d4", "/caf\u00e9", cache="pass", ms=100, backend="Web"),
])


def run_log(args, answers, timeout=40):
    """Runs `log` against a stream that ends, followed by 404 (which ends the run)."""
    with FakeAdmin({STREAM: answers}) as api:
        r = run(["log", *args], env={"CORVANE_ADMIN_URL": api.url}, timeout=timeout)
        return r.returncode, r.stdout.decode(), r.stderr.decode(), api


def request_ids(stdout):
    return [json.loads(line)["request_id"] for line in stdout.splitlines() if line.startswith("{")]


class LogStreamTest(unittest.TestCase):
    def test_filters_select_events(self):
        cases = [
            ([], ["a1", "b2", "c3", "d4"]),
            (["--url", "/api"], ["a1", "b2"]),
            (["--url", "/api/*"], ["a1"]),
            (["-u", "/shop/apiq=1"], ["b2"]),
            (["--url", "*.css"], ["c3"]),
            (["-s", "404"], ["b2"]),
            (["-c", "pass"], ["c3", "d4"]),
            (["-m", "post"], ["b2"]),
            (["--min-duration", "100"], ["b2", "d4"]),
            (["--client-ip", "192.168"], ["c3"]),
            (["-b", "WEB"], ["b2", "d4"]),
            (["--exclude-pass"], ["a1", "b2"]),
            (["-r", "d"], ["d4"]),
            (["-s", "200", "-c", "HIT"], ["a1"]),
        ]

        def one(args):
            rc, out, err, _ = run_log(["--format", "json", *args], [Answer(chunks=split_everywhere(EVENTS)), Answer(404)])
            return args, rc, out, err

        with ThreadPoolExecutor(len(cases)) as pool:
            results = list(pool.map(one, [c[0] for c in cases]))
        for (args, expected), (_, rc, out, err) in zip(cases, results):
            with self.subTest(args=args):
                self.assertEqual(rc, 1, err)
                self.assertEqual(request_ids(out), expected, out)

    def test_pretty_output_and_messages(self):
        rc, out, err, api = run_log(["--headers"], [
            Answer(chunks=split_everywhere(
                event("x1", "/evil\x1b[2J", query="a=1", cache_age=30, cache_ttl=270,
                      cache_tags=["t1", "t2", "t3", "t4"],
                      request_headers={"b": "2", "a": "1\x07"}, response_headers=None)
                + event("x2", "/caf\u00e9"), size=5)),
            Answer(404)])
        self.assertEqual(rc, 1)
        self.assertEqual(api.requests[0].headers.get("accept"), "text/event-stream")
        url = api.url + "/admin/events/requests"
        self.assertEqual(out.splitlines(), [
            "Connecting to event stream...",
            "URL: " + url,
            "",
            "Connected! Streaming request events...",
            "(Press Ctrl+C to stop)",
            "",
            "10:15:02    GET " + "/evil\\u{1b}[2J?a=1".ljust(50) + " 200 HIT   10ms age:30s ttl:270s [t1,t2,t3,+1]",
            "  Request Headers (2)",
            "    a: 1\\u{7}",
            "    b: 2",
            "",
            "10:15:02    GET " + "/caf\u00e9".ljust(50) + " 200 HIT   10ms",
            "",
        ])
        self.assertNotIn("\x1b", out)
        self.assertEqual(err.splitlines()[-4:], [
            "Connection lost.",
            "Reconnecting in 1s...",
            "Error: admin server returned 404 Not Found",
            "Error: " + NOT_THERE,
        ])

    def test_admin_url_is_shown_without_secrets_or_control_characters(self):
        with FakeAdmin() as api:  # every path answers 404, which ends the run
            url = api.url.replace("://", "://op:hunter2@") + "/\x1b[2J?token=TOK3N"
            p = run(["log"], env={"CORVANE_ADMIN_URL": url})
        shown = api.url.replace("://", "://op:[REDACTED]@") + "/\\u{1b}[2J?token=[REDACTED]"
        self.assertEqual(p.returncode, 1)
        self.assertIn("URL: " + shown + "\n", p.stdout.decode())  # the path is part of the value
        for raw in (b"hunter2", b"TOK3N", b"\x1b[2J"):
            self.assertNotIn(raw, p.stdout + p.stderr)

    def test_json_output(self):
        rc, out, _, _ = run_log(["--format", "json"], [
            Answer(chunks=split_everywhere(event("j1", "/a", query="b=2", backend="web", bytes_sent=7))),
            Answer(404)])
        self.assertEqual(rc, 1)
        objects = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
        self.assertEqual(len(objects), 1)
        self.assertEqual(list(objects[0]), [
            "request_id", "timestamp", "method", "path", "query", "host", "client_ip", "status",
            "duration_ms", "cache_status", "cache_age", "cache_ttl", "cache_tags", "backend",
            "backend_duration_ms", "bytes_sent", "request_headers", "response_headers"])
        self.assertEqual((objects[0]["query"], objects[0]["backend"], objects[0]["bytes_sent"],
                          objects[0]["cache_age"]), ("b=2", "web", 7, None))

    def test_buffer_cap_warns_once_and_reading_goes_on(self):
        big = "data: " + "x" * (1536 * 1024)
        chunks = [(0, big[i:i + 65536]) for i in range(0, len(big), 65536)]
        chunks += [(0, "\n\n"), (0, event("after"))]
        rc, out, err, _ = run_log(["--format", "json"], [Answer(chunks=chunks), Answer(404)])
        self.assertEqual(rc, 1)
        self.assertEqual(err.count("Warning: SSE buffer exceeded 1MB, draining"), 1, err)
        self.assertIn("after", out)


class LogReconnectTest(unittest.TestCase):
    def test_final_statuses_end_at_once(self):
        for status, message in ((404, NOT_THERE),
                                (401, "the admin server rejected the credentials; reconnecting cannot change that")):
            with self.subTest(status=status):
                rc, out, err, api = run_log([], [Answer(status)])
                self.assertEqual(rc, 1)
                self.assertEqual(len(api.requests), 1)
                self.assertNotIn("Reconnecting", err)
                self.assertTrue(err.rstrip().endswith("Error: " + message), err)

    def test_closed_connection_and_503_are_retried_with_growing_waits(self):
        rc, out, err, api = run_log([], [Answer(close=True), Answer(503), Answer(503), Answer(404)])
        self.assertEqual(rc, 1)
        self.assertEqual(len(api.requests), 4)
        lines = err.splitlines()
        self.assertTrue(lines[0].startswith("Error: Failed to connect to admin server: "), lines)
        self.assertEqual(lines[1:], [
            "Reconnecting in 1s...",
            "Error: admin server returned 503 Service Unavailable",
            "Reconnecting in 2s...",
            "Error: admin server returned 503 Service Unavailable",
            "Reconnecting in 4s...",
            "Error: admin server returned 404 Not Found",
            "Error: " + NOT_THERE,
        ])

    def test_closed_port_gives_up_after_five_failures(self):
        port = free_port()
        r = run(["log"], env={"CORVANE_ADMIN_URL": f"http://127.0.0.1:{port}"}, timeout=60)
        err = r.stderr.decode()
        self.assertEqual(r.returncode, 1)
        self.assertEqual(err.count("Error: Failed to connect to admin server"), 5, err)
        self.assertEqual([l for l in err.splitlines() if l.startswith("Reconnecting")],
                         ["Reconnecting in 1s...", "Reconnecting in 2s...", "Reconnecting in 4s...",
                          "Reconnecting in 8s..."])
        self.assertTrue(err.rstrip().endswith(
            "Error: the admin server could not be reached in 5 consecutive attempts"), err)


class LogCtrlCTest(unittest.TestCase):
    def test_ctrl_c_while_streaming(self):
        with FakeAdmin({STREAM: Answer(chunks=[(0, event("s1"))], hold_open=30)}) as api:
            p = Running(["log", "--format", "json"], env={"CORVANE_ADMIN_URL": api.url})
            self.assertTrue(p.wait_for('"s1"', stream="stdout"))
            p.interrupt()
            rc, out, err = p.finish()
        self.assertEqual(rc, 0, err)
        self.assertTrue(out.endswith("\n\n"), out)
        self.assertNotIn("Error", err)

    def test_ctrl_c_while_waiting_to_reconnect(self):
        with FakeAdmin({STREAM: Answer(503)}) as api:
            p = Running(["log"], env={"CORVANE_ADMIN_URL": api.url})
            self.assertTrue(p.wait_for("Reconnecting in 4s..."))
            p.interrupt()
            # Generous for a loaded machine: an ignored Ctrl+C would still show,
            # as a fourth request after the 4 s wait or as a process killed.
            rc, out, err = p.finish(timeout=20)
            self.assertEqual(len(api.requests), 3)
        self.assertEqual(rc, 0, err)
        self.assertTrue(out.endswith("\n\n"), out)

    def test_ctrl_c_while_connecting_to_a_server_that_never_answers(self):
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        accepted = []
        threading.Thread(target=lambda: accepted.append(listener.accept()), daemon=True).start()
        try:
            port = listener.getsockname()[1]
            p = Running(["log"], env={"CORVANE_ADMIN_URL": f"http://127.0.0.1:{port}"})
            self.assertTrue(p.wait_for("Connecting to event stream", stream="stdout"))
            for _ in range(100):
                if accepted:
                    break
                threading.Event().wait(0.05)
            self.assertTrue(accepted)
            p.interrupt()
            rc, out, err = p.finish(timeout=5)
        finally:
            for conn, _ in accepted:
                conn.close()
            listener.close()
        self.assertEqual(rc, 0, err)
        self.assertNotIn("Error", err)


if __name__ == "__main__":
    unittest.main()
