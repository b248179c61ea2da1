"""The admin sub-commands send exactly their requests; purge and ban outputs and failures."""
import unittest

from fake_admin import Answer, FakeAdmin
from harness import admin_env as env, run

E = "\x1b["


class Requests(unittest.TestCase):
    def test_each_sub_command_sends_its_request(self):
        ok = {
            "POST /admin/purge/url": Answer(200, {"purged": 1}),
            "POST /admin/purge/tag": Answer(200, {"purged": 1}),
            "GET /admin/bans": Answer(200, {"total": 0, "active": 0, "bans": []}),
            "GET /admin/backends": Answer(200, {"total": 0, "healthy": 0, "unhealthy": 0, "backends": []}),
            "GET /admin/discovery": Answer(200, {"count": 0, "backends": []}),
            "POST /admin/discovery/refresh": Answer(200, {"success": True}),
            "POST /admin/cache/clear": Answer(200, {"cleared": True, "entries_removed": 0, "bytes_freed": 0}),
            "POST /admin/config/reload": Answer(204),
            "POST /admin/snapshot": Answer(200, {"success": True}),
        }
        # (arguments, method, target, body bytes or None for no body)
        cases = [
            (["purge", 'https://x/a?b=1&c="q"'], "POST", "/admin/purge/url",
             b'{"url":"https://x/a?b=1&c=\\"q\\"","mode":"hard"}'),
            (["purge", ""], "POST", "/admin/purge/url", b'{"url":"","mode":"hard"}'),
            (["ban", "product:123 é"], "POST", "/admin/purge/tag", '{"tag":"product:123 é","mode":"hard"}'.encode()),
            (["ban.list"], "GET", "/admin/bans", None),
            (["backend.list"], "GET", "/admin/backends", None),
            (["dns.list"], "GET", "/admin/discovery", None),
            (["dns.refresh", "api pool/1"], "POST", "/admin/discovery/refresh?name=api+pool%2F1", None),
            (["dns.refresh", ""], "POST", "/admin/discovery/refresh?name=", None),
            (["cache.clear", "--confirm"], "POST", "/admin/cache/clear", b'{"confirm":true}'),
            (["config.reload"], "POST", "/admin/config/reload", None),
            (["snapshot"], "POST", "/admin/snapshot", b"{}"),
        ]
        with FakeAdmin(ok) as api:
            for args, method, target, body in cases:
                with self.subTest(args=args, method=method, target=target, body=body):
                    before = len(api.requests)
                    r = run(["admin", *args], env=env(api.url), input=b"")
                    self.assertEqual(r.returncode, 0, (args, r.stderr))
                    self.assertEqual(len(api.requests), before + 1, args)
                    req = api.requests[-1]
                    self.assertEqual((req.method, req.target), (method, target), args)
                    self.assertEqual(req.body, body or b"", args)
                    self.assertEqual(req.headers.get("content-type"), "application/json" if body else None, args)
                    self.assertEqual(req.headers.get("authorization"), "Bearer tok", args)


class Purge(unittest.TestCase):
    def run_purge(self, answer, url="/products/1", sub="purge", colour=False):
        route = "POST /admin/purge/url" if sub == "purge" else "POST /admin/purge/tag"
        with FakeAdmin({route: answer}) as api:
            return run(["admin", sub, url], env=env(api.url, colour))

    def test_results(self):
        cases = [
            ({"purged": 3}, "Purging: /products/1\nOK Purged 3 entries\n"),
            ({"purged": 1, "mode": "hard", "message": "m"}, "Purging: /products/1\nOK Purged 1 entries\n"),
            ({"purged": 0}, "Purging: /products/1\nNO MATCH Nothing was cached under /products/1; 0 entries purged\n"),
            ({"purged": 2, "warning": ""}, "Purging: /products/1\nOK Purged 2 entries\n  warning: \n"),
        ]
        for body, want in cases:
            with self.subTest(body=body, want=want):
                r = self.run_purge(Answer(200, body))
                self.assertEqual((r.returncode, r.stdout.decode(), r.stderr), (0, want, b""))
        r = self.run_purge(Answer(200, {"purged": 2, "warning": "slow\x1b]0;x"}), colour=True)
        self.assertEqual(r.stdout.decode(), f"{E}2mPurging:{E}0m /products/1\n{E}1;32mOK{E}0m Purged 2 entries\n"
                                            f"  {E}33mwarning:{E}0m slow\\u{{1b}}]0;x\n")

    def test_refusals(self):
        host_required = {"code": "HOST_REQUIRED", "message": "use an absolute URL"}
        cases = [
            ("/products/1", Answer(400, host_required),
             "Error: Purge refused: /products/1 names no host. Pass the full URL, for example "
             "https://www.example.com/products/1.\n  server: use an absolute URL\n"),
            ("products/1", Answer(400, {"code": "HOST_REQUIRED"}),
             "Error: Purge refused: products/1 names no host. Pass the full URL, for example "
             "https://www.example.com/path.\n  server: the server could not tell which host is meant\n"),
            ("/a", Answer(400, '{"code":"HOST_REQUIRED"} extra'),
             'Error: Purge failed: 400 Bad Request - {"code":"HOST_REQUIRED"} extra\n'),
            ("/a", Answer(200, {"purged": -1}),
             "Error: Failed to parse response\n\nCaused by:\n    0: error decoding response body\n"
             "    1: invalid value: integer `-1`, expected usize at line 1 column 13\n"),
            ("/a", Answer(200, {"mode": "hard"}), "    1: missing field `purged` at line 1 column 16\n"),
        ]
        for url, answer, want in cases:
            with self.subTest(url=url, answer=answer, want=want):
                r = self.run_purge(answer, url)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout.decode(), f"Purging: {url}\n")
                self.assertIn(want, r.stderr.decode())

    def test_ban(self):
        r = self.run_purge(Answer(200, {"purged": 0, "warning": "w"}), "product:1", "ban")
        self.assertEqual((r.returncode, r.stdout.decode()),
                         (0, "Invalidating tag: product:1\nOK Purged 0 entries with tag 'product:1'\n"))
        r = self.run_purge(Answer(404, "<html>\n<p>nope</p>"), "product:1", "ban")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), "Error: Tag purge failed: 404 Not Found - <html>\\u{a}<p>nope</p>\n")
        r = self.run_purge(Answer(400, {"code": "HOST_REQUIRED"}), "t", "ban")
        self.assertIn("Error: Tag purge failed: 400 Bad Request - ", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
