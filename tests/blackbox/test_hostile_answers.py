"""Hostile admin answers: terminal-unsafe characters in every JSON output, and
redirects of the call client that try to carry the token elsewhere."""
import unittest

from fake_admin import Answer, FakeAdmin
from harness import run

UNSAFE = "a\u009bb\u0085c\u202ed"
ESCAPED = b"a\\u009bb\\u0085c\\u202ed"


class JsonOutputsEscapeTerminalControls(unittest.TestCase):
    def test_every_json_output(self):
        stats = {"path": UNSAFE, "requests": 1, "bytes": 1, "hits": 1, "misses": 0, "errors": 0,
                 "hit_ratio": 100.0, "avg_duration_ms": 1}
        top = {"window_secs": 300, "tracked_urls": 1, "sort": "requests", "urls": [stats], "totals": stats}
        cases = [
            (["stat", "--format", "json"], "GET /admin/stats", {UNSAFE: UNSAFE}),
            (["top", "--format", "json"], "GET /admin/stats/top", top),
            (["inspect", "--format", "json", "/p"], "GET /admin/cache/entry",
             {"found": True, "storage_key": UNSAFE, "tags": [UNSAFE]}),
        ]
        for args, route, body in cases:
            with self.subTest(args=args):
                with FakeAdmin({route: Answer(200, body)}) as api:
                    r = run(args, env={"CORVANE_ADMIN_URL": api.url})
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(ESCAPED, r.stdout)
                for raw in ("\u009b", "\u0085", "\u202e"):
                    self.assertNotIn(raw.encode(), r.stdout)


class CallClientRedirects(unittest.TestCase):
    def test_token_stays_with_the_admin_origin(self):
        with FakeAdmin({"GET /admin/stats": Answer(200, {"ok": 1})}) as other:
            hops = {"GET /admin/stats": Answer(302, headers={"Location": "/moved"}),
                    "GET /moved": Answer(307, headers={"Location": other.url + "/admin/stats"})}
            with FakeAdmin(hops) as admin:
                r = run(["stat", "--format", "json"],
                        env={"CORVANE_ADMIN_URL": admin.url, "CORVANE_ADMIN_TOKEN": "s3cret"})
                at_admin = admin.requests
            at_other = other.requests
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b'"ok": 1', r.stdout)
        self.assertEqual([q.headers.get("authorization") for q in at_admin], ["Bearer s3cret"] * 2)
        self.assertEqual(len(at_other), 1)
        self.assertNotIn("authorization", at_other[0].headers)


class PrintedUrlsHidePasswords(unittest.TestCase):
    def test_log_connection_lines(self):
        with FakeAdmin({"GET /admin/events/requests": Answer(404)}) as api:
            url = api.url.replace("http://", "http://ops:hunter2@")
            r = run(["log"], env={"CORVANE_ADMIN_URL": url}, timeout=20)
        self.assertIn(b"URL: http://ops:[REDACTED]@127.0.0.1:", r.stdout)
        self.assertNotIn(b"hunter2", r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
