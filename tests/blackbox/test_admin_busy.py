"""The busy retry of state-changing admin requests: counts, waits and notices."""
import time
import unittest

from fake_admin import Answer, FakeAdmin
from harness import admin_env as env, run

NOTICE = "Busy: the admin API is limiting calls from this address; asking again in {} ms\n"


class BusyRetry(unittest.TestCase):
    def run_timed(self, api, args):
        start = time.monotonic()
        r = run(["admin", *args], env=env(api.url), timeout=60)
        return r, time.monotonic() - start

    def test_five_requests_then_the_failure(self):
        with FakeAdmin({"POST /admin/purge/url": Answer(429, "slow down")}) as api:
            r, took = self.run_timed(api, ["purge", "/a"])
            self.assertEqual(len(api.requests), 5)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr.decode(), NOTICE.format(1000) * 4 +
                             "Error: Purge failed: 429 Too Many Requests - slow down\n")
            self.assertGreaterEqual(took, 3.9)

    def test_hints_and_caps(self):
        ok = Answer(200, {"purged": 1})
        # (busy answer, the wait its notice shows)
        cases = [
            (Answer(429, {"retry_after_ms": 250}), 250),
            (Answer(429, {"retry_after_ms": 0}), 0),
            (Answer(429, {"retry_after_ms": 1.5}, {"Retry-After": "2"}), 2000),
            (Answer(429, {"retry_after_ms": -3}, {"Retry-After": "0"}), 0),
            (Answer(429, "", {"Retry-After": "Wed, 21 Oct 2015 07:28:00 GMT"}), 1000),
            (Answer(429, {"retry_after_ms": 12000}), 5000),
        ]
        for busy, shown in cases:
            with self.subTest(busy=busy, shown=shown):
                with FakeAdmin({"POST /admin/purge/tag": [busy, ok]}) as api:
                    r, took = self.run_timed(api, ["ban", "t"])
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(r.stderr.decode(), NOTICE.format(shown))
                    self.assertEqual(len(api.requests), 2)
                    self.assertEqual(api.requests[0].body, api.requests[1].body)
                    self.assertGreaterEqual(took, shown / 1000 - 0.05)

    def test_every_state_changing_command_retries_and_reading_ones_do_not(self):
        busy = Answer(429, {"retry_after_ms": 10})
        cases = [
            (["dns.refresh", "a"], "POST /admin/discovery/refresh", Answer(200, {"success": True})),
            (["cache.clear", "--confirm"], "POST /admin/cache/clear",
             Answer(200, {"cleared": True, "entries_removed": 1, "bytes_freed": 1})),
            (["snapshot"], "POST /admin/snapshot", Answer(200, {"success": True})),
            (["config.reload"], "POST /admin/config/reload", Answer(200)),
        ]
        for args, route, ok in cases:
            with self.subTest(args=args, route=route, ok=ok):
                with FakeAdmin({route: [busy, busy, ok]}) as api:
                    r, _ = self.run_timed(api, args)
                    self.assertEqual((r.returncode, r.stderr.decode()), (0, NOTICE.format(10) * 2), args)
                    self.assertEqual(len(api.requests), 3, args)
        with FakeAdmin({"GET /admin/discovery": [busy, Answer(200, {"count": 0, "backends": []})]}) as api:
            r, _ = self.run_timed(api, ["dns.list"])
            self.assertEqual(r.returncode, 1)
            self.assertEqual(len(api.requests), 1)

    def test_reload_waits_for_another_reload(self):
        ok = Answer(200)
        with FakeAdmin({"POST /admin/config/reload": [Answer(503, "", {"Retry-After": "0"}),
                                                      Answer(503, "", {"Retry-After": " +0 "}), ok]}) as api:
            r, _ = self.run_timed(api, ["config.reload"])
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stderr.decode(), "Busy: another reload is running; asking again in 0 ms\n" * 2)
            self.assertEqual(len(api.requests), 3)
        # The 503's own header decides; its body is not consulted.
        with FakeAdmin({"POST /admin/config/reload": [Answer(503, {"retry_after_ms": 1}, {"Retry-After": "120"}),
                                                      ok]}) as api:
            r, took = self.run_timed(api, ["config.reload"])
            self.assertEqual(r.stderr.decode(), "Busy: another reload is running; asking again in 5000 ms\n")
            self.assertGreaterEqual(took, 4.9)
        with FakeAdmin({"POST /admin/config/reload": Answer(503, "still", {"Retry-After": "0"})}) as api:
            r, _ = self.run_timed(api, ["config.reload"])
            self.assertEqual(len(api.requests), 5)
            self.assertEqual(r.stderr.decode(), "Busy: another reload is running; asking again in 0 ms\n" * 4 +
                             "Error: Config reload failed: 503 Service Unavailable - still\n")
        # Other state-changing commands do not treat 503 as busy.
        with FakeAdmin({"POST /admin/snapshot": Answer(503, "x", {"Retry-After": "0"})}) as api:
            r, _ = self.run_timed(api, ["snapshot"])
            self.assertEqual((len(api.requests), r.stderr.decode()),
                             (1, "Error: Snapshot failed: 503 Service Unavailable - x\n"))


if __name__ == "__main__":
    unittest.main()
