"""cache.clear (without a terminal), config.reload and snapshot."""
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import admin_env as env, run

E = "\x1b["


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
        # An answer that reports a failure is printed, and the command fails.
        cases = [
            ({"success": True, "path": "/var/lib/corvane/snap.bin", "entry_count": 10, "file_size": 2048,
              "duration_ms": 250, "compressed": True}, 0,
             "OK Cache snapshot created\n  Path: /var/lib/corvane/snap.bin\n  Entries: 10\n  Size: 2.0 KB\n"
             "  Duration: 250ms\n  Compressed: Yes\n\n"),
            ({"success": True, "compressed": False}, 0, "OK Cache snapshot created\n\n"),
            ({"success": False}, 1, "ERROR Snapshot failed: Unknown error\n\n"),
            ({"success": False, "error": "disk full", "path": "/x"}, 1, "ERROR Snapshot failed: disk full\n\n"),
        ]
        with FakeAdmin({}) as api:
            for body, status, want in cases:
                with self.subTest(body=body, want=want):
                    api.set("POST /admin/snapshot", Answer(200, body))
                    r = run(["admin", "snapshot"], env=env(api.url))
                    self.assertEqual((r.returncode, r.stdout.decode(), r.stderr),
                                     (status, "Creating cache snapshot...\n" + want, b""))
            api.set("POST /admin/snapshot", Answer(507, "full"))
            r = run(["admin", "snapshot"], env=env(api.url))
            self.assertEqual(r.stderr.decode(), "Error: Snapshot failed: 507 Insufficient Storage - full\n")

    def test_closed_port_keeps_progress_line(self):
        r = run(["admin", "snapshot"], env=env(f"http://127.0.0.1:{free_port()}"))
        self.assertEqual((r.returncode, r.stdout.decode()), (1, "Creating cache snapshot...\n"))
        self.assertTrue(r.stderr.decode().startswith("Error: Failed to connect to admin server\n"))


if __name__ == "__main__":
    unittest.main()
