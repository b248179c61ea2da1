"""The tables of ban.list, backend.list and dns.list, and dns.refresh."""
import unittest

from fake_admin import Answer, FakeAdmin
from harness import admin_env as env, run

E = "\x1b["
RULE = "═" * 80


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
        # An answer that reports a failure is printed, and the command fails.
        cases = [
            ({"success": True, "addresses": ["10.0.0.1", "10.0.0.2"]}, 0,
             "OK DNS refreshed successfully\n  Addresses: 2 resolved addresses:\n    10.0.0.1\n    10.0.0.2\n\n"),
            ({"success": True, "addresses": ["10.0.0.1"]}, 0,
             "OK DNS refreshed successfully\n  Addresses: 1 resolved address:\n    10.0.0.1\n\n"),
            ({"success": True}, 0, "OK DNS refreshed successfully\n\n"),
            ({"success": False, "addresses": ["x"]}, 1, "ERROR DNS refresh failed: Unknown error\n\n"),
            ({"success": False, "error": "NXDOMAIN"}, 1, "ERROR DNS refresh failed: NXDOMAIN\n\n"),
        ]
        for body, status, want in cases:
            with self.subTest(body=body, want=want):
                r = self.fetch("POST /admin/discovery/refresh", Answer(200, body), ["dns.refresh", "api pool/1"])
                self.assertEqual((r.returncode, r.stdout.decode(), r.stderr),
                                 (status, "Refreshing DNS for: api pool/1\n" + want, b""))
        r = self.fetch("POST /admin/discovery/refresh", Answer(404, "unknown"), ["dns.refresh", "x"])
        self.assertEqual((r.returncode, r.stdout.decode(), r.stderr.decode()),
                         (1, "Refreshing DNS for: x\n", "Error: DNS refresh failed: 404 Not Found - unknown\n"))


if __name__ == "__main__":
    unittest.main()
