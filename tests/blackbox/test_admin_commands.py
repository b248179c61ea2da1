"""The admin sub-commands: exact requests sent, exact outputs, failure texts."""
import json
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import run

E = "\x1b["
RULE = "═" * 80


def env(api_url, colour=False):
    e = {"CORVANE_ADMIN_URL": api_url, "CORVANE_ADMIN_TOKEN": "tok"}
    e.update({"CLICOLOR_FORCE": "1"} if colour else {"NO_COLOR": "1"})
    return e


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


class Tables(unittest.TestCase):
    def fetch(self, route, answer, args, colour=False):
        with FakeAdmin({route: answer}) as api:
            return run(["admin", *args], env=env(api.url, colour))

    def test_ban_list(self):
        bans = {"total": 3, "active": 1, "next": None, "bans": [
            {"ban_type": "tag", "pattern": "p" * 28, "affected": 4, "created_at": "t", "age_secs": 59, "active": True},
            {"ban_type": "soft-purge-x", "pattern": "q" * 29, "affected": 12, "created_at": "t",
             "age_secs": 200000, "active": False, "extra": [1]}]}
        r = self.fetch("GET /admin/bans", Answer(200, bans), ["ban.list"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(),
                         f"\nActive Bans (Soft Purges)\n{RULE}\n  3 total, 1 active\n\n"
                         "  TYPE       PATTERN                          AFFECTED          AGE   STATUS\n"
                         "  " + "─" * 75 + "\n"
                         "  tag        " + "p" * 28 + "            4          59s   active\n"
                         "  soft-purge-x " + "q" * 25 + "...           12           2d  expired\n\n")
        r = self.fetch("GET /admin/bans", Answer(200, dict(bans, bans=[])), ["ban.list"], colour=True)
        self.assertEqual(r.stdout.decode(),
                         f"\n{E}1mActive Bans (Soft Purges){E}0m\n{RULE}\n  {E}1m3{E}0m total, {E}32m1{E}0m active\n\n"
                         f"  {E}2mNo active bans{E}0m\n\n")
        r = self.fetch("GET /admin/bans", Answer(429, {"retry_after_ms": 0}), ["ban.list"])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), 'Error: Failed to get bans: 429 Too Many Requests - {"retry_after_ms": 0}\n')

    def test_backend_list(self):
        backends = {"total": 3, "healthy": 2, "unhealthy": 1, "backends": [
            {"name": "api", "host": "h", "port": 1, "status": "up", "healthy": True, "total_requests": 100,
             "total_errors": 5, "active_connections": 0, "avg_response_ms": 12.25},
            {"name": "a-very-long-backend-name", "host": "h", "port": 1, "status": "down", "healthy": False,
             "total_requests": 100, "total_errors": 6, "active_connections": 0, "avg_response_ms": 3},
            {"name": "idle", "host": "h", "port": 1, "status": "up", "healthy": True, "total_requests": 0,
             "total_errors": 4, "active_connections": 0, "avg_response_ms": 0}]}
        header = (f"\nBackends\n{RULE}\n  3 / 2 healthy, 1 unhealthy\n\n"
                  "  NAME            STATUS         REQUESTS     ERRORS  AVG LATENCY\n  " + "─" * 65 + "\n")
        r = self.fetch("GET /admin/backends", Answer(200, backends), ["backend.list"])
        self.assertEqual(r.stdout.decode(), header +
                         "  api             ● healthy                   100        5 (5.0%)       12.2ms\n"
                         "  a-very-long-backend-name ○ unhealthy                 100        6 (6.0%)        3.0ms\n"
                         "  idle            ● healthy                     0               4        0.0ms\n\n")
        r = self.fetch("GET /admin/backends", Answer(200, backends), ["backend.list"], colour=True)
        out = r.stdout.decode()
        self.assertIn(f"  api             {E}32m● healthy           {E}0m        100 {E}33m       5 (5.0%){E}0m", out)
        self.assertIn(f"{E}31m○ unhealthy         {E}0m", out)
        self.assertIn(f"  {E}2mNAME           {E}0m {E}2mSTATUS      {E}0m", out)
        r = self.fetch("GET /admin/backends", Answer(500, ""), ["backend.list"])
        self.assertEqual(r.stderr.decode(), "Error: Failed to get backends: 500 Internal Server Error - \n")
        r = self.fetch("GET /admin/backends", Answer(204), ["backend.list"])
        self.assertEqual(r.stderr.decode(), "Error: Failed to parse response\n\nCaused by:\n"
                                            "    0: error decoding response body\n"
                                            "    1: EOF while parsing a value at line 1 column 0\n")

    def test_dns_list(self):
        listing = {"count": 2, "backends": [
            {"backend_name": "api", "hostname": "h" * 24, "port": 443, "method": "a",
             "addresses": ["10.0.0.1", "10.0.0.2"], "primary": "10.0.0.2",
             "stats": {"attempts": 5, "successes": 0, "failures": 1, "changes": 2}},
            {"backend_name": "bare", "hostname": "db.internal", "method": "srv"}]}
        r = self.fetch("GET /admin/discovery", Answer(200, listing), ["dns.list"])
        self.assertEqual(r.stdout.decode(),
                         f"\nDNS Discovery Backends\n{RULE}\n  2 backends with DNS discovery\n\n"
                         "  BACKEND              HOSTNAME                      METHOD        IPS\n  " + "─" * 70 + "\n"
                         "  api                  " + "h" * 20 + "...            a          2\n"
                         "  bare                 db.internal                      srv          0\n\n"
                         "  Backend: api\n  Target: " + "h" * 24 + ":443\n  Resolved IPs:\n"
                         "    ● 10.0.0.1\n    ● 10.0.0.2 (primary)\n"
                         "  Stats:\n    Resolves: 5\n    Successes: 0\n    Failures: 1\n    Changes: 2\n\n"
                         "  Backend: bare\n  Target: db.internal:0\n\n")
        r = self.fetch("GET /admin/discovery", Answer(200, listing), ["dns.list"], colour=True)
        out = r.stdout.decode()
        self.assertIn(f"    {E}32m●{E}0m 10.0.0.2 {E}2m(primary){E}0m\n", out)
        self.assertIn(f"    {E}2mSuccesses:{E}0m {E}32m0{E}0m\n    {E}2mFailures:{E}0m {E}31m1{E}0m\n", out)
        r = self.fetch("GET /admin/discovery", Answer(200, {"count": 4, "backends": []}), ["dns.list"])
        self.assertEqual(r.stdout.decode(), f"\nDNS Discovery Backends\n{RULE}\n  4 backends with DNS discovery\n\n"
                                            "  No backends configured with DNS discovery\n\n")
        r = self.fetch("GET /admin/discovery", Answer(403, "no"), ["dns.list"])
        self.assertEqual(r.stderr.decode(), "Error: Failed to get DNS discovery list: 403 Forbidden - no\n")

    def test_dns_refresh(self):
        cases = [
            ({"success": True, "addresses": ["10.0.0.1", "10.0.0.2"]},
             "OK DNS refreshed successfully\n  Addresses: 2 resolved addresses:\n    10.0.0.1\n    10.0.0.2\n\n"),
            ({"success": True}, "OK DNS refreshed successfully\n\n"),
            ({"success": False, "addresses": ["x"]}, "ERROR DNS refresh failed: Unknown error\n\n"),
            ({"success": False, "error": "NXDOMAIN"}, "ERROR DNS refresh failed: NXDOMAIN\n\n"),
        ]
        for body, want in cases:
            r = self.fetch("POST /admin/discovery/refresh", Answer(200, body), ["dns.refresh", "api pool/1"])
            self.assertEqual((r.returncode, r.stdout.decode()), (0, "Refreshing DNS for: api pool/1\n" + want))
        r = self.fetch("POST /admin/discovery/refresh", Answer(404, "unknown"), ["dns.refresh", "x"])
        self.assertEqual((r.returncode, r.stdout.decode(), r.stderr.decode()),
                         (1, "Refreshing DNS for: x\n", "Error: DNS refresh failed: 404 Not Found - unknown\n"))


class CacheReloadSnapshot(unittest.TestCase):
    def test_cache_clear(self):
        with FakeAdmin({"POST /admin/cache/clear":
                        Answer(200, {"cleared": True, "entries_removed": 12, "bytes_freed": 1536})}) as api:
            r = run(["admin", "cache.clear"], env=env(api.url), input=b"yes\n")
            self.assertEqual((r.returncode, r.stdout, r.stderr.decode()),
                             (1, b"", "Error: refusing to clear the entire cache without --confirm\n"))
            # Not a terminal: the flag alone lets it go ahead, whatever the input holds.
            r = run(["admin", "cache.clear", "--confirm"], env=env(api.url), input=b"no\n")
            self.assertEqual((r.returncode, r.stdout.decode(), r.stderr),
                             (0, "Clearing cache...\nOK Cleared 12 entries, freed 1.5 KB\n", b""))
            self.assertEqual(len(api.requests), 1)
            api.set("POST /admin/cache/clear", Answer(200, {"cleared": True}))
            r = run(["admin", "cache.clear", "--confirm"], env=env(api.url))
            self.assertIn("missing field `entries_removed`", r.stderr.decode())
            api.set("POST /admin/cache/clear", Answer(409, "locked"))
            r = run(["admin", "cache.clear", "--confirm"], env=env(api.url))
            self.assertEqual(r.stderr.decode(), "Error: Cache clear failed: 409 Conflict - locked\n")

    def test_reload(self):
        with FakeAdmin({"POST /admin/config/reload": Answer(204)}) as api:
            r = run(["admin", "config.reload"], env=env(api.url, colour=True))
            self.assertEqual(r.stdout.decode(), f"{E}2mReloading configuration...{E}0m\n{E}1;32mOK{E}0m Configuration reloaded\n")
            api.set("POST /admin/config/reload", Answer(200, "not json"))  # the body is not read
            r = run(["admin", "config.reload"], env=env(api.url))
            self.assertEqual((r.returncode, r.stdout.decode()), (0, "Reloading configuration...\nOK Configuration reloaded\n"))
            for answer, want in ((Answer(503, "reloading"), "503 Service Unavailable - reloading"),
                                 (Answer(503, "x", {"Retry-After": "Wed, 21 Oct 2015 07:28:00 GMT"}),
                                  "503 Service Unavailable - x"),
                                 (Answer(400, "bad rules"), "400 Bad Request - bad rules")):
                api.set("POST /admin/config/reload", answer)
                before = len(api.requests)
                r = run(["admin", "config.reload"], env=env(api.url))
                self.assertEqual(len(api.requests), before + 1)
                self.assertEqual((r.returncode, r.stderr.decode()), (1, f"Error: Config reload failed: {want}\n"))

    def test_snapshot(self):
        cases = [
            ({"success": True, "path": "/var/lib/corvane/snap.bin", "entry_count": 10, "file_size": 2048,
              "duration_ms": 250, "compressed": True},
             "OK Cache snapshot created\n  Path: /var/lib/corvane/snap.bin\n  Entries: 10\n  Size: 2.0 KB\n"
             "  Duration: 250ms\n  Compressed: Yes\n\n"),
            ({"success": True, "compressed": False}, "OK Cache snapshot created\n\n"),
            ({"success": False}, "ERROR Snapshot failed: Unknown error\n\n"),
            ({"success": False, "error": "disk full", "path": "/x"}, "ERROR Snapshot failed: disk full\n\n"),
        ]
        with FakeAdmin({}) as api:
            for body, want in cases:
                api.set("POST /admin/snapshot", Answer(200, body))
                r = run(["admin", "snapshot"], env=env(api.url))
                self.assertEqual((r.returncode, r.stdout.decode()), (0, "Creating cache snapshot...\n" + want))
            api.set("POST /admin/snapshot", Answer(507, "full"))
            r = run(["admin", "snapshot"], env=env(api.url))
            self.assertEqual(r.stderr.decode(), "Error: Snapshot failed: 507 Insufficient Storage - full\n")

    def test_closed_port_keeps_progress_line(self):
        r = run(["admin", "snapshot"], env=env(f"http://127.0.0.1:{free_port()}"))
        self.assertEqual((r.returncode, r.stdout.decode()), (1, "Creating cache snapshot...\n"))
        self.assertTrue(r.stderr.decode().startswith("Error: Failed to connect to admin server\n"))


if __name__ == "__main__":
    unittest.main()
