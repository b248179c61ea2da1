"""`top` against the fake admin API: requests, table and JSON output, failures."""
import json
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import run

RULE = "─" * 80 + "\n"


def url_stats(path, requests=1500, bytes_=2048, hits=1400, misses=100, errors=0, hit_ratio=93.3,
              avg=12):
    return {"path": path, "requests": requests, "bytes": bytes_, "hits": hits, "misses": misses,
            "errors": errors, "hit_ratio": hit_ratio, "avg_duration_ms": avg}


TOP = {"window_secs": 300, "tracked_urls": 42, "sort": "requests",
       "urls": [url_stats("/products/1"), url_stats("/api/\x1b[31mx", hit_ratio=50.0, errors=3)],
       "totals": url_stats("ignored", requests=3000, bytes_=4096, hit_ratio=71.25, errors=3)}


def top(args, answer, env=None):
    with FakeAdmin({"GET /admin/stats/top": answer}) as api:
        r = run(["top", *args], env={"CORVANE_ADMIN_URL": api.url, **(env or {})})
        return r, api.requests


class TopRequests(unittest.TestCase):
    def test_query_carries_limit_and_canonical_sort(self):
        cases = [([], "limit=20&sort=requests"), (["--sort", "latency", "-n", "5"], "limit=5&sort=duration"),
                 (["--sort", "Bytes"], "limit=20&sort=bytes"), (["--limit", "0"], "limit=0&sort=requests")]
        for args, query in cases:
            with self.subTest(args=args):
                r, reqs = top(args, Answer(200, TOP))
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual([(q.method, q.target) for q in reqs], [("GET", "/admin/stats/top?" + query)])

    def test_unknown_sort_sends_nothing(self):
        r, reqs = top(["--sort", " bytes"], Answer(200, TOP))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(reqs, [])
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"unknown sort field ' bytes'. Valid values: requests, bytes, misses, errors, duration",
                      r.stderr)


class TopOutput(unittest.TestCase):
    def test_table_golden(self):
        r, _ = top(["--sort", "LATENCY"], Answer(200, TOP))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(),
                         "\nTop 2 URLs by duration (last 5 min, 42 tracked)\n\n"
                         "  REQUESTS      BYTES    HIT%   MISSES   ERRORS   AVG MS  PATH\n" + RULE +
                         "      1500     2.0 KB   93.3%      100        0       12  /products/1\n"
                         "      1500     2.0 KB   50.0%      100        3       12  /api/\\u{1b}[31mx\n" + RULE +
                         "      3000     4.0 KB   71.2%      100        3       12  TOTAL\n\n")

    def test_json_golden_keeps_declaration_order_and_drops_extra_keys(self):
        answer = dict(TOP, generated_at="now", urls=[dict(url_stats("/a", hit_ratio=95), extra=[1])])
        r, _ = top(["--format", "json"], Answer(200, answer))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertTrue(out.startswith('{\n  "window_secs": 300,\n  "tracked_urls": 42,\n  "sort": "requests",\n'
                                       '  "urls": [\n    {\n      "path": "/a",\n'), out)
        self.assertIn('"hit_ratio": 95.0,', out)
        self.assertTrue(out.endswith("\n}\n"))
        self.assertEqual(list(json.loads(out)), ["window_secs", "tracked_urls", "sort", "urls", "totals"])
        self.assertNotIn("generated_at", out)
        self.assertNotIn("extra", out)

    def test_empty_list(self):
        empty = dict(TOP, urls=[])
        r, _ = top(["--format", "json"], Answer(200, empty))
        self.assertIn('"urls": [],', r.stdout.decode())
        r, _ = top(["--format", "JSON"], Answer(200, empty))
        self.assertIn("Top 0 URLs by requests", r.stdout.decode())
        self.assertIn("PATH\n" + RULE + RULE, r.stdout.decode())


class TopFailures(unittest.TestCase):
    def assert_parse_failure(self, body, cause):
        r, _ = top([], Answer(200, body))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertIn("Failed to parse response", err)
        self.assertIn(cause, err)

    def test_unreadable_answers(self):
        no_totals = {k: v for k, v in TOP.items() if k != "totals"}
        no_sort_urls = {k: v for k, v in TOP.items() if k not in ("sort", "urls")}
        cases = [
            (no_totals, "missing field `totals`"),
            (no_sort_urls, "missing field `sort`"),
            ('{"window_secs": 1, "window_secs": 2, "tracked_urls": 0, "sort": "", "urls": [], "totals": %s}'
             % json.dumps(url_stats("/")), "duplicate field `window_secs`"),
            (dict(TOP, urls=[url_stats("/a", avg=12.5)]), "invalid type"),
            ([300, 42, "requests"], "invalid length 3, expected struct TopUrlsResponse with 5 elements"),
            (json.dumps(TOP) + " x", "trailing characters"),
        ]
        for body, cause in cases:
            with self.subTest(cause=cause):
                self.assert_parse_failure(body, cause)

    def test_array_form_is_read(self):
        r, _ = top([], Answer(200, [60, 1, "bytes", [], url_stats("/")]))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("(last 1 min, 1 tracked)", r.stdout.decode())

    def test_error_status_and_transport_failure(self):
        r, _ = top([], Answer(503, "busy"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"Failed to get top URLs: 503 Service Unavailable - busy", r.stderr)
        r = run(["top"], env={"CORVANE_ADMIN_URL": f"http://127.0.0.1:{free_port()}"})
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"Failed to connect to admin server", r.stderr)


if __name__ == "__main__":
    unittest.main()
