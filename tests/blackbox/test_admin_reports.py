"""`admin status` and `admin backend.health` against the scripted admin API."""
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import admin_env, run

STATS = {"entries": 152, "memory_used": 512 << 20, "max_memory": 1 << 30, "evictions": 12,
         "evicted_bytes": 2048, "memory_usage_percent": 50.0, "compressions_total": 410,
         "current_compressed_entries": 800, "compression_ratio": 3.25,
         "compression_bytes_saved": 95 << 20, "uptime_secs": 7}

STATUS_PLAIN = (
    "\nCorvane Server Status\n" + "═" * 40 + "\n\n  Status: HEALTHY\n\n"
    "Cache Statistics\n" + "─" * 40 + "\n"
    "  Entries:          152\n  Memory Used:     512.0 MB\n  Max Memory:       1.0 GB\n"
    "  Usage:        50.0%\n\n  Evictions:           12\n  Evicted Bytes:       2.0 KB\n\n"
    "Compression\n" + "─" * 40 + "\n"
    "  Resident:          800\n  Ops (total):          410\n  Ratio:        3.25x\n"
    "  Saved:      95.0 MB\n\n")

E = "\x1b["
STATUS_COLOUR = (
    f"\n{E}1mCorvane Server Status{E}0m\n" + "═" * 40 + "\n\n"
    f"  {E}2mStatus:{E}0m {E}1;31mUNHEALTHY{E}0m\n\n"
    f"{E}1mCache Statistics{E}0m\n" + "─" * 40 + "\n"
    f"  {E}2mEntries:{E}0m          152\n  {E}2mMemory Used:{E}0m     512.0 MB\n"
    f"  {E}2mMax Memory:{E}0m       1.0 GB\n  {E}2mUsage:{E}0m {E}36m       50.0%{E}0m\n\n"
    f"  {E}2mEvictions:{E}0m           12\n  {E}2mEvicted Bytes:{E}0m       2.0 KB\n\n"
    f"{E}1mCompression{E}0m\n" + "─" * 40 + "\n"
    f"  {E}2mResident:{E}0m          800\n  {E}2mOps (total):{E}0m          410\n"
    f"  {E}2mRatio:{E}0m        3.25x\n  {E}2mSaved:{E}0m {E}32m     95.0 MB{E}0m\n\n")

DETAIL = {"name": "origin-eu", "host": "10.0.0.5", "port": 8080, "address": "10.0.0.5:8080",
          "status": "up", "healthy": True, "weight": 100, "max_connections": 512, "tls": False,
          "stats": {"total_requests": 900, "successful_requests": 890, "failed_requests": 10,
                    "error_rate": 1.11, "active_connections": 3, "bytes_sent": 70 << 20,
                    "bytes_received": 3 << 30},
          "latency": {"avg_ms": 12.5, "min_ms": 0.8, "max_ms": 950, "p50_ms": 8.25, "p95_ms": 41,
                      "p99_ms": 120.4}}

DETAIL_PLAIN = (
    "\nBackend: origin-eu\n" + "═" * 50 + "\n\nConnection\n" + "─" * 50 + "\n"
    "  Address: 10.0.0.5:8080\n  TLS: No\n  Weight: 100\n  Max Connections: 512\n\n"
    "Health\n" + "─" * 50 + "\n  Status: HEALTHY\n\nStatistics\n" + "─" * 50 + "\n"
    "  Requests:          900\n  Successful:          890\n  Failed:           10\n"
    "  Error Rate:        1.11%\n\n  Bytes Sent:      70.0 MB\n  Bytes Rcvd:       3.0 GB\n\n"
    "Latency\n" + "─" * 50 + "\n"
    "  Average:        12.50ms\n  Min:         0.80ms\n  Max:       950.00ms\n"
    "  p50:         8.25ms\n  p95:        41.00ms\n  p99:       120.40ms\n\n")


def env(api_url):
    return admin_env(api_url, token=None)


# A head that promises a longer body than the server sends before closing.
BROKEN_BODY = {"Content-Length": "100", "Connection": "close"}

class StatusReport(unittest.TestCase):
    def test_report_plain_and_coloured(self):
        with FakeAdmin({"GET /admin/stats": Answer(200, STATS),
                        "GET /admin/health": [Answer(204), Answer(500, "down")]}) as api:
            r = run(["admin", "status"], env=env(api.url))
            self.assertEqual((r.returncode, r.stderr.decode()), (0, ""))
            self.assertEqual(r.stdout.decode(), STATUS_PLAIN)
            r = run(["admin", "status"], env=admin_env(api.url, colour=True, token=None))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.decode(), STATUS_COLOUR)
            self.assertEqual([q.target for q in api.requests],
                             ["/admin/stats", "/admin/health"] * 2)

    def test_health_endpoint_unreachable_or_failing_means_unhealthy(self):
        minimal = {"entries": 1, "memory_used": 1023, "max_memory": 1024, "evictions": 0}
        for health in (Answer(404), Answer(close=True)):
            with FakeAdmin({"GET /admin/stats": Answer(200, minimal),
                            "GET /admin/health": health}) as api:
                r = run(["admin", "status"], env=env(api.url))
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode()
                self.assertIn("  Status: UNHEALTHY\n", out)
                self.assertIn("  Memory Used:       1023 B\n  Max Memory:       1.0 KB\n"
                              "  Usage:         0.0%\n", out)
                self.assertTrue(out.endswith("  Evicted Bytes:          0 B\n\n"))

    def test_failures(self):
        cases = [
            (Answer(503, "busy"), "Error: Failed to get stats: 503 Service Unavailable\n"),
            (Answer(200, {"entries": 5.0, "memory_used": 1, "max_memory": 1, "evictions": 0}),
             "Error: Failed to parse stats\n\nCaused by:\n    0: error decoding response body\n"
             "    1: invalid type: floating point `5.0`, expected usize at line 1 column 15\n"),
            # Read in order: the record is settled at its closing brace, before the rest.
            (Answer(200, "{\"entries\":1} trailing"),
             "Error: Failed to parse stats\n\nCaused by:\n    0: error decoding response body\n"
             "    1: missing field `memory_used` at line 1 column 13\n"),
            (Answer(200, "{\"entries\":1,\"memory_used\":1,\"max_memory\":1,\"evictions\":0} trailing"),
             "Error: Failed to parse stats\n\nCaused by:\n    0: error decoding response body\n"
             "    1: trailing characters at line 1 column 60\n"),
            (Answer(200, {"entries": 1, "memory_used": 1, "max_memory": 1, "evictions": 0,
                          "compressed_entries": 7, "compressions_total": 7}), "duplicate field `compressions_total`"),
            # The head promises more body than arrives before the server closes.
            (Answer(200, "{\"entries\":1", headers=BROKEN_BODY),
             "Error: Failed to parse stats\n\nCaused by:\n    0: error reading response body\n"),
        ]
        for answer, want in cases:
            with self.subTest(want=want), \
                    FakeAdmin({"GET /admin/stats": answer, "GET /admin/health": Answer(200)}) as api:
                r = run(["admin", "status"], env=env(api.url))
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertIn(want, r.stderr.decode())

    def test_closed_port(self):
        r = run(["admin", "status"], env=env(f"http://127.0.0.1:{free_port()}"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertTrue(r.stderr.decode().startswith("Error: Failed to connect to admin server\n\nCaused by:"),
                        r.stderr)


class BackendHealth(unittest.TestCase):
    def test_report_and_query(self):
        with FakeAdmin({"GET /admin/backends/detail": Answer(200, DETAIL)}) as api:
            r = run(["admin", "backend.health", "eu west/1"], env=env(api.url))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout.decode(), DETAIL_PLAIN)
            self.assertEqual(api.requests[0].target, "/admin/backends/detail?name=eu+west%2F1")
            coloured = dict(DETAIL, healthy=False, tls=True)
            coloured["stats"] = dict(DETAIL["stats"], failed_requests=0)
            api.set("GET /admin/backends/detail", Answer(200, coloured))
            r = run(["admin", "backend.health", "a.b-c_d*"], env=admin_env(api.url, colour=True, token=None))
            out = r.stdout.decode()
            self.assertEqual(api.requests[1].target, "/admin/backends/detail?name=a.b-c_d*")
            for line in (f"{E}1mBackend:{E}0m {E}1morigin-eu{E}0m\n",
                         f"  {E}2mTLS:{E}0m Yes\n",
                         f"  {E}2mStatus:{E}0m {E}1;31mUNHEALTHY{E}0m\n",
                         f"  {E}2mSuccessful:{E}0m {E}32m         890{E}0m\n",
                         f"  {E}2mFailed:{E}0m            0\n"):
                self.assertIn(line, out)

    def test_failures(self):
        no_stats = {k: v for k, v in DETAIL.items() if k != "stats"}
        cases = [
            (Answer(500, "overloaded"), "Error: Failed to get backend health: 500 Internal Server Error - overloaded\n"),
            (Answer(404, "no such backend\x1b[31m"),
             "Error: Failed to get backend health: 404 Not Found - no such backend\\u{1b}[31m\n"),
            (Answer(200, no_stats), "Error: Failed to parse response\n\nCaused by:\n"
                                    "    0: error decoding response body\n    1: missing field `stats`"),
            (Answer(200, dict(DETAIL, stats=None)), "invalid type: null, expected struct BackendStatsDetail"),
            (Answer(200, dict(DETAIL, port=70000)), "invalid value: integer `70000`, expected u16"),
            (Answer(200, "{\"name\":", headers=BROKEN_BODY),
             "Error: Failed to parse response\n\nCaused by:\n    0: error reading response body\n"),
            # The body of a failure that breaks off counts as empty.
            (Answer(500, "overloa", headers=BROKEN_BODY),
             "Error: Failed to get backend health: 500 Internal Server Error - \n"),
        ]
        for answer, want in cases:
            with self.subTest(want=want), FakeAdmin({"GET /admin/backends/detail": answer}) as api:
                r = run(["admin", "backend.health", "x"], env=env(api.url))
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertIn(want, r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
