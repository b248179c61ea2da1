"""The live dashboard of `stat` in a real pseudo-terminal against the fake admin API."""
import re
import signal
import tempfile
import time
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import CLI, clean_env, run
from pty_session import PtySession

STATS = {"entries": 1234567, "memory_used": 1536, "max_memory": 1 << 30, "hits": 900,
         "misses": 100, "evictions": 4, "hit_ratio": 0.95}
LATENCY = {"latency": {"count": 10, "avg_ms": 1.25, "p50_ms": 1.0, "p95_ms": 3.5, "p99_ms": 9.0}}
ERRORS = {"total_requests": 10, "total_errors": 1, "error_rate": 0.1}
BACKENDS = {"total": 2, "healthy": 1, "unhealthy": 1, "backends": [
    {"name": "origin-a", "status": "up", "healthy": True, "total_requests": 5000,
     "total_errors": 2, "avg_response_ms": 12.5, "host": "ignored"},
    {"name": "origin-b", "status": "down", "healthy": False, "total_requests": 7,
     "total_errors": 7, "avg_response_ms": 0.0}]}


def routes(**over):
    r = {"GET /admin/stats": Answer(200, STATS), "GET /admin/stats/latency": Answer(200, LATENCY),
         "GET /admin/stats/errors": Answer(200, ERRORS), "GET /admin/backends": Answer(200, BACKENDS)}
    r.update(over)
    return r


def live(text):
    return "Press 'q' to quit, 'r' to refresh" in text and "origin-b" in text


def dashboard(args, api_url, env=None, rows=32, cols=100, **kw):
    return PtySession([CLI, "stat", *args], env=clean_env({"CORVANE_ADMIN_URL": api_url, **(env or {})}),
                      rows=rows, cols=cols, **kw)


class DashboardCase(unittest.TestCase):
    def show(self, s, predicate, timeout=15.0):
        """Waits until the screen matches; fails with the screen otherwise."""
        text = s.wait_for(predicate, timeout)
        self.assertTrue(predicate(text), "the screen shows:\n" + text)
        return text

    def ends(self, s, status):
        self.assertEqual(s.wait_exit(), status, "the screen shows:\n" + s.text())
        self.assertEqual(s.stty_before, s.stty_g())


class DashboardKeys(DashboardCase):
    def test_draws_and_each_ending_key_restores_the_terminal(self):
        for key in ("q", "\x1b", "\x03"):
            with self.subTest(key=repr(key)), FakeAdmin(routes()) as api, \
                    dashboard(["-i", "1h"], api.url) as s:
                screen = self.show(s, live)
                self.assertIn("Corvane v1.9.0 - Live Statistics Dashboard", screen)
                self.assertIn("Entries:    1,234,567", screen)
                self.assertIn("95.0%", screen)
                self.assertIn("Backends (1/2 healthy)", screen)
                self.assertIn("● origin-a", screen)
                self.assertIn("○ origin-b", screen)
                self.assertIn(b"\x1b[?1049h", s.raw)
                s.send(key)
                self.ends(s, 0)
                self.assertTrue(s.raw.endswith(b"\x1b[?1049l"), s.raw[-40:])

    def test_r_refreshes_at_once_and_other_keys_only_redraw(self):
        with FakeAdmin(routes()) as api, \
                dashboard(["-i", "1h"], api.url) as s:
            self.show(s, live)
            for key in ("x", "c", "Q", "R", "\x1b[A"):
                s.send(key)
            time.sleep(0.5)
            s.pump(0.1)
            self.assertEqual(len(api.requests_to("/admin/stats")), 1)
            self.assertIsNone(s.proc.poll())
            api.set("GET /admin/stats", Answer(200, dict(STATS, entries=42)))
            s.send("r")
            self.show(s, lambda t: "Entries:           42" in t)
            self.assertEqual(len(api.requests_to("/admin/stats")), 2)
            s.send("q")
            self.ends(s, 0)

    def test_interval_refresh_and_stale_notice_until_all_answer(self):
        with FakeAdmin(routes()) as api, \
                dashboard(["-i", "300ms"], api.url) as s:
            self.show(s, live)
            api.set("GET /admin/backends", Answer(503, "busy"))
            self.show(s, lambda t: "NOT LIVE — /admin/backends: HTTP 503  ('r' retry, 'q' quit)" in t)
            # The last good backends stay on screen.
            self.assertIn("origin-b", s.text())
            api.set("GET /admin/backends", Answer(200, BACKENDS))
            self.show(s, live)
            s.send("q")
            self.ends(s, 0)

    def test_no_color_keeps_bold_only(self):
        colour = re.compile(rb"\x1b\[[0-9;]*(3[0-9]|4[0-9]|9[0-7])m")
        for env, coloured in (({}, True), ({"NO_COLOR": "1"}, False), ({"NO_COLOR": ""}, True)):
            with self.subTest(env=env), FakeAdmin(routes()) as api, dashboard(["-i", "1h"], api.url, env) as s:
                self.show(s, live)
                self.assertEqual(bool(colour.search(s.raw)), coloured)
                self.assertIn(b"\x1b[0;1", s.raw)
                s.send("q")
                self.ends(s, 0)

    def test_any_key_postpones_the_timed_refresh(self):
        with FakeAdmin(routes()) as api, dashboard(["-i", "1s"], api.url) as s:
            self.show(s, live)
            for _ in range(6):
                s.send("x")
                s.pump(0.4)
            self.assertEqual(len(api.requests_to("/admin/stats")), 1)
            self.show(s, lambda t: len(api.requests_to("/admin/stats")) == 2, timeout=5)
            s.send("q")
            self.ends(s, 0)

    def test_zero_interval_refreshes_continuously_and_still_reads_keys(self):
        with FakeAdmin(routes()) as api, dashboard(["-i", "0s"], api.url) as s:
            self.show(s, live)
            self.show(s, lambda t: len(api.requests_to("/admin/stats")) >= 5)
            s.send("q")
            self.ends(s, 0)

    def test_partial_failures_at_start_and_unreadable_answers(self):
        start = routes(**{"GET /admin/stats": Answer(503, "busy"), "GET /admin/backends": Answer(503, "busy")})
        with FakeAdmin(start) as api, dashboard(["-i", "1h"], api.url) as s:
            # The first failure in endpoint order is shown; parts never read stay at zero.
            self.show(s, lambda t: "NOT LIVE — /admin/stats: HTTP 503  ('r' retry" in t)
            self.assertIn("Backends (0/0 healthy)", s.text())
            self.assertIn("Entries:            0", s.text())
            self.assertIn("p99", s.text())
            self.assertIn("9.0ms", s.text())
            api.set("GET /admin/stats", Answer(200, STATS))
            api.set("GET /admin/backends", Answer(200, BACKENDS))
            s.send("r")
            self.show(s, live)
            broken = dict(BACKENDS, backends=[{"name": "x", "status": "up", "healthy": True,
                                               "total_requests": 1, "total_errors": 0}])
            api.set("GET /admin/backends", Answer(200, broken))
            s.send("r")
            self.show(s, lambda t: "NOT LIVE — /admin/backends: unreadable response  ('r' retry" in t)
            self.assertIn("origin-b", s.text())
            s.send("q")
            self.ends(s, 0)

    def test_resize_redraws_at_the_new_size_without_a_refresh(self):
        with FakeAdmin(routes()) as api, \
                dashboard(["-i", "1h"], api.url) as s:
            self.show(s, live)
            s.resize(40, 60)
            self.show(s, lambda t: t.splitlines()[38].strip().startswith("Press 'q'"))
            self.assertEqual(len(api.requests_to("/admin/stats")), 1)
            s.send("q")
            self.ends(s, 0)

    def test_a_common_small_terminal_lists_backends_and_a_short_notice(self):
        with FakeAdmin(routes()) as api, dashboard(["-i", "1h"], api.url, rows=24, cols=80) as s:
            self.show(s, live)
            api.set("GET /admin/backends", Answer(503, "busy"))
            s.send("r")
            screen = self.show(s, lambda t: "NOT LIVE — /admin/backends: HTTP 503  ('r' retry, 'q' quit)" in t)
            self.assertIn("● origin-a", screen)
            self.assertIn("○ origin-b", screen)
            self.assertNotIn(api.url, screen)
            s.send("q")
            self.ends(s, 0)


class DashboardWhileARefreshWaits(DashboardCase):
    """The admin API takes a request and stays silent: the ending keys still work."""
    STALL = 25.0  # the server's silence; the client would wait 30 s for an answer

    def test_ending_keys_cancel_a_refresh_that_gets_no_answer(self):
        for key, trigger in (("q", "r"), ("\x1b", "interval"), ("\x03", "r")):
            with self.subTest(key=repr(key), trigger=trigger), FakeAdmin(routes()) as api, \
                    dashboard(["-i", "1h" if trigger == "r" else "500ms"], api.url) as s:
                self.show(s, live)
                api.set("GET /admin/stats", Answer(200, STATS, stall=self.STALL))
                if trigger == "r":
                    s.send("r")
                self.show(s, lambda t: len(api.requests_to("/admin/stats")) == 2)
                asked = time.monotonic()
                s.send(key)
                self.ends(s, 0)
                # Generous for a loaded machine, far below the server's silence.
                self.assertLess(time.monotonic() - asked, self.STALL / 3)
                self.assertTrue(s.raw.endswith(b"\x1b[?1049l"), s.raw[-40:])

    def test_ctrl_c_ends_the_first_refresh_before_the_terminal_is_taken(self):
        with FakeAdmin(routes(**{"GET /admin/stats": Answer(200, STATS, stall=self.STALL)})) as api, \
                dashboard(["-i", "1h"], api.url) as s:
            self.show(s, lambda t: len(api.requests_to("/admin/stats")) == 1)
            asked = time.monotonic()
            s.send("\x03")  # the terminal is still as the shell left it: Ctrl+C is SIGINT
            self.ends(s, -signal.SIGINT)
            self.assertLess(time.monotonic() - asked, self.STALL / 3)
            self.assertNotIn(b"\x1b[?1049h", s.raw)

    def test_other_keys_wait_for_the_refresh_and_a_resize_redraws_meanwhile(self):
        with FakeAdmin(routes()) as api, dashboard(["-i", "1h"], api.url) as s:
            self.show(s, live)
            api.set("GET /admin/stats", [Answer(200, dict(STATS, entries=42), stall=1.5), Answer(200, STATS)])
            s.send("r")
            self.show(s, lambda t: len(api.requests_to("/admin/stats")) == 2)
            s.send("r")  # held until the refresh under way has ended, then handled
            s.resize(40, 60)
            self.show(s, lambda t: t.splitlines()[38].strip().startswith("Press 'q'"))
            self.assertEqual(len(api.requests_to("/admin/stats")), 2)
            self.show(s, lambda t: len(api.requests_to("/admin/stats")) == 3)
            self.assertIsNone(s.proc.poll())
            s.send("q")
            self.ends(s, 0)


class DashboardExits(DashboardCase):
    def test_terminating_signals_restore_the_terminal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(sig=sig.name), FakeAdmin(routes()) as api, \
                    dashboard(["-i", "1h"], api.url) as s:
                self.show(s, live)
                s.signal(sig)
                self.ends(s, -sig)
                self.assertIn(b"\x1b[?1049l", s.raw)

    def test_admin_api_down_fails_before_touching_the_terminal(self):
        port = free_port()
        url = f"http://127.0.0.1:{port}"
        with dashboard([], url) as s:
            self.ends(s, 1)
            self.assertNotIn(b"\x1b[?1049h", s.raw)
            self.assertIn(f"admin API at {url} is not answering: {url}/admin/stats: ".encode(), s.raw)
        # An admin URL with a password is named without it, in both places.
        with dashboard([], f"http://op:hunter2@127.0.0.1:{port}") as s:
            self.ends(s, 1)
            self.assertIn(f"admin API at http://op:[REDACTED]@127.0.0.1:{port} is not answering: "
                          f"http://op:[REDACTED]@127.0.0.1:{port}/admin/stats: ".encode(), s.raw)
            self.assertNotIn(b"hunter2", s.raw)
        # A control character in it is shown escaped, never sent to the terminal.
        with dashboard([], f"http://127.0.0.1:{port}/\x1b[2J") as s:
            self.ends(s, 1)
            self.assertIn(f"admin API at {url}/\\u{{1b}}[2J is not answering: "
                          f"{url}/\\u{{1b}}[2J/admin/stats: ".encode(), s.raw)
            self.assertNotIn(b"\x1b[2J", s.raw)

    def test_keys_come_from_the_terminal_when_stdin_is_a_file(self):
        with FakeAdmin(routes()) as api, tempfile.NamedTemporaryFile() as f, \
                dashboard(["-i", "banana"], api.url, stdin_file=f.name) as s:
            self.show(s, live)
            s.send("q")
            self.ends(s, 0)

    def test_no_terminal_at_all_is_an_error(self):
        with FakeAdmin(routes()) as api:
            r = run(["stat"], env={"CORVANE_ADMIN_URL": api.url}, input=b"", start_new_session=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"/dev/tty", r.stderr)
        self.assertIn(b"`stat --format json` prints the statistics once", r.stderr)
        self.assertEqual(r.stdout, b"")


if __name__ == "__main__":
    unittest.main()
