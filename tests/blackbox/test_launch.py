"""The launch commands against the scripted admin API."""
import json
import os
import tempfile
import unittest

from fake_admin import Answer, FakeAdmin
from harness import run, write_file

TOKEN = {"CORVANE_ADMIN_TOKEN": "secret-token"}


def env_for(api, **extra):
    env = {"CORVANE_ADMIN_URL": api.url, "NO_COLOR": "1", **TOKEN}
    env.update(extra)
    return env


def out(p):
    return p.stdout.decode()


def err(p):
    return p.stderr.decode()


RULE = "═" * 50


class LaunchStatus(unittest.TestCase):
    def test_full_report(self):
        answer = {"active": True, "state": "warming", "started_at": "2026-01-02T03:04:05Z",
                  "progress": {"total": 200, "completed": 75, "failed": 3, "percent": 37.5}, "extra": 1}
        with FakeAdmin({"GET /admin/launch/status": Answer(200, answer)}) as api:
            p = run(["launch", "status"], env=env_for(api))
        self.assertEqual(p.returncode, 0, err(p))
        bar = "[" + "█" * 15 + "░" * 25 + "]"
        self.assertEqual(out(p), "\nLaunch Mode Status\n" + RULE + "\n  State: warming\n  Active: Yes\n"
                         "  Started: 2026-01-02T03:04:05Z\n\nProgress\n" + "─" * 50 + "\n  " + bar +
                         " 37.5%\n\n  Completed: 75 / 200\n  Failed: 3\n\n")

    def test_without_progress_and_with_colour(self):
        answer = {"active": False, "state": "awaiting_approval", "started_at": None}
        with FakeAdmin({"GET /admin/launch/status": Answer(200, answer)}) as api:
            p = run(["launch", "status"], env={"CORVANE_ADMIN_URL": api.url, "CLICOLOR_FORCE": "1"})
        self.assertEqual(p.returncode, 0, err(p))
        self.assertEqual(out(p), "\n\x1b[1mLaunch Mode Status\x1b[0m\n" + RULE + "\n"
                         "  \x1b[2mState:\x1b[0m \x1b[1;36mawaiting_approval\x1b[0m\n"
                         "  \x1b[2mActive:\x1b[0m \x1b[2mNo\x1b[0m\n\n")

    def test_failures(self):
        cases = [
            (Answer(404, ""), "Error: Failed to get launch status: 404 Not Found - \n"),
            (Answer(200, {"state": "warming"}), "Error: Failed to parse response\n"),
        ]
        for answer, first_line in cases:
            with self.subTest(answer=answer, first_line=first_line):
                with FakeAdmin({"GET /admin/launch/status": answer}) as api:
                    p = run(["launch", "status"], env=env_for(api))
                self.assertEqual(p.returncode, 1)
                self.assertTrue(err(p).startswith(first_line), err(p))


class LaunchComplete(unittest.TestCase):
    def test_success_report(self):
        answer = {"success": True, "message": "Live", "urls_warmed": 0, "urls_failed": 0, "duration_seconds": 42}
        with FakeAdmin({"POST /admin/launch/complete": Answer(200, answer)}) as api:
            p = run(["launch", "complete"], env=env_for(api))
            self.assertEqual(api.requests[0].headers.get("authorization"), "Bearer secret-token")
        self.assertEqual(p.returncode, 0, err(p))
        self.assertEqual(out(p), "Completing launch mode...\n\nOK Live\n  → 0 URLs warmed\n  → 42s duration\n\n")

    def test_refused_answer_is_printed_and_fails(self):
        with FakeAdmin({"POST /admin/launch/complete": Answer(200, {"success": False, "message": "not warm"})}) as api:
            p = run(["launch", "complete"], env=env_for(api))
        self.assertEqual(out(p), "Completing launch mode...\nERROR not warm\n\n")
        self.assertEqual(p.returncode, 1)
        self.assertEqual(err(p), "")

    def test_busy_answers_are_asked_again_at_most_five_times(self):
        busy = Answer(429, {"error": "slow down", "retry_after_ms": 20})
        with FakeAdmin({"POST /admin/launch/complete": busy}) as api:
            p = run(["launch", "complete"], env=env_for(api))
            self.assertEqual(len(api.requests), 5)
        self.assertEqual(p.returncode, 1)
        notices = [l for l in err(p).splitlines() if l.startswith("Busy:")]
        self.assertEqual(notices, ["Busy: the admin API is limiting calls from this address; asking again in 20 ms"] * 4)
        self.assertIn("Error: Launch complete failed (429 Too Many Requests): slow down", err(p))

    def test_error_answers(self):
        cases = [
            (Answer(503, {"error": "down"}, headers={"Retry-After": "1"}), "(503 Service Unavailable): down", 1),
            (Answer(500, "<html>oops</html>"), "(500 Internal Server Error): Unknown error", 1),
            (Answer(200, {"success": True, "message": "x", "duration_seconds": 12.5}), None, 1),
        ]
        for answer, text, requests in cases:
            with self.subTest(answer=answer, text=text, requests=requests):
                with FakeAdmin({"POST /admin/launch/complete": answer}) as api:
                    p = run(["launch", "complete"], env=env_for(api))
                    self.assertEqual(len(api.requests), requests)
                self.assertEqual(p.returncode, 1)
                self.assertIn("Launch complete failed " + text if text else "Failed to parse response", err(p))

    def test_unreachable_server(self):
        p = run(["launch", "complete"], env={"CORVANE_ADMIN_URL": "http://127.0.0.1:1", **TOKEN})
        self.assertEqual(p.returncode, 1)
        self.assertTrue(err(p).startswith("Error: Failed to connect to admin server\n"), err(p))


class LaunchAbort(unittest.TestCase):
    def test_reason_given_or_not(self):
        for args, line, body in [([], "Manual abort via CLI", {"reason": None}),
                                 (["--reason", "bad deploy"], "bad deploy", {"reason": "bad deploy"})]:
            with FakeAdmin({"POST /admin/launch/abort": Answer(200, {"success": True, "message": "Aborted"})}) as api:
                p = run(["launch", "abort", *args], env=env_for(api))
                self.assertEqual(api.requests[0].json(), body)
                self.assertEqual(api.requests[0].headers.get("content-type"), "application/json")
            self.assertEqual(p.returncode, 0, err(p))
            self.assertEqual(out(p), f"Aborting launch mode: {line}\nOK Aborted\n\n")

    def test_refused(self):
        with FakeAdmin({"POST /admin/launch/abort": Answer(409, {"error": "no launch", "code": "x"})}) as api:
            p = run(["launch", "abort"], env=env_for(api))
        self.assertEqual(p.returncode, 1)
        self.assertIn("Error: Launch abort failed (409 Conflict): no launch", err(p))


class LaunchStart(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def file(self, name, data):
        return write_file(self.dir.name, name, data)

    def start(self, args, answer=None):
        answer = answer or Answer(200, {"success": True, "message": "ignored", "total_urls": 3})
        with FakeAdmin({"POST /admin/launch/start": answer}) as api:
            p = run(["launch", "start", *args], env=env_for(api))
            return p, [r.body for r in api.requests]

    def test_file_and_inline_list_are_combined(self):
        path = self.file("urls.txt", b"# warm these\r\nhttps://a/1\r\n \t# skipped\r\nhttps://a/#x # kept\r\n\r\n")
        p, bodies = self.start(["--urls-file", path, "--urls", " ,https://a/1, ,https://b/2,"])
        self.assertEqual(p.returncode, 0, err(p))
        self.assertEqual(bodies, [b'{"urls":["https://a/1","https://a/#x # kept","https://a/1","https://b/2"]}'])
        self.assertEqual(out(p), f"  ✓ Read 2 URLs from {path}\n\nStarting Launch Mode\n{RULE}\n"
                         "  Total URLs: 4\n  Auto-complete: Server default\n\n"
                         "OK Launch mode started successfully\n  → 3 URLs queued for warming\n\n"
                         "  Tip: Use 'corvane-cli launch watch' to monitor progress\n\n")

    def test_auto_complete(self):
        for flag, value, shown in [("--auto-complete", b"true", "Yes"), ("--auto-complete=false", b"false", "No")]:
            p, bodies = self.start(["--urls", "https://a/", flag])
            self.assertEqual(p.returncode, 0, err(p))
            self.assertEqual(bodies, [b'{"urls":["https://a/"],"auto_complete":' + value + b"}"])
            self.assertIn(f"  Auto-complete: {shown}\n", out(p))

    def test_refused_answer_is_printed_and_fails(self):
        p, _ = self.start(["--urls", "https://a/"], Answer(200, {"success": False, "message": "busy", "total_urls": 0}))
        self.assertTrue(out(p).endswith("ERROR busy\n\n"), out(p))
        self.assertEqual(p.returncode, 1)

    def test_busy_start_is_sent_again_with_the_same_body(self):
        answers = [Answer(429, "", headers={"Retry-After": "0"}),
                   Answer(200, {"success": True, "message": "m", "total_urls": 1})]
        p, bodies = self.start(["--urls", "https://a/"], answers)
        self.assertEqual(p.returncode, 0, err(p))
        self.assertEqual(bodies, [b'{"urls":["https://a/"]}'] * 2)
        self.assertIn("asking again in 0 ms", err(p))

    def test_nothing_to_send(self):
        path = self.file("blank.txt", b"\n   \n# only comments\n")
        p, bodies = self.start(["--urls-file", path])
        self.assertEqual(bodies, [])
        self.assertEqual(p.returncode, 1)
        self.assertEqual(out(p), f"  ✓ Read 0 URLs from {path}\n")
        self.assertIn("Error: No URLs provided. Use --urls-file, --sitemap, or --urls", err(p))

    def test_file_failures(self):
        latin1 = self.file("latin1.txt", b"https://a/caf\xe9\n")
        big = self.file("big.txt", b"")
        os.truncate(big, 104857601)
        cases = [
            (latin1, f"Error: Failed to read URLs file: {latin1}\n\nCaused by:\n"),
            (big, f"Error: URLs file validation failed: {big}\n\nCaused by:\n"),
            ("/nonexistent/urls.txt", "Error: URLs file validation failed: /nonexistent/urls.txt\n"),
        ]
        for path, start in cases:
            with self.subTest(path=path, start=start):
                p, bodies = self.start(["--urls-file", path])
                self.assertEqual(bodies, [])
                self.assertEqual(p.returncode, 1)
                self.assertTrue(err(p).startswith(start.split("\n\n")[0]), err(p))
        p, _ = self.start(["--urls-file", big])
        self.assertIn(f"File '{big}' is too large: 104857601 bytes (max: 104857600 bytes = 100 MB).", err(p))

    def test_sitemap_urls_refused_before_any_fetch(self):
        for url, text in [("ftp://example.com/s.xml", "Sitemap URL scheme 'ftp' not allowed"),
                          ("http://LOCALHOST:8080/s.xml", "SSRF protection: sitemap URL points to localhost"),
                          ("http://127.0.0.1/s.xml", "SSRF protection: sitemap URL points to private/internal IP 127.0.0.1"),
                          ("http://[::1]/s.xml", "SSRF protection: sitemap URL points to private/internal IP ::1"),
                          ("::bad", "Invalid sitemap URL: ::bad")]:
            p, bodies = self.start(["--sitemap", url, "--urls", "https://a/"])
            self.assertEqual(bodies, [])
            self.assertEqual(p.returncode, 1)
            self.assertIn(text, err(p))

    def test_sitemap_host_numbers_are_addresses(self):
        # The URL Standard reads every number form of a host as an IPv4 address.
        note = "\nFetching internal URLs is not allowed.\n"
        for url in ["http://0x7f000001/", "http://2130706433/s.xml", "http://0177.0.0.1/", "http://127.1/"]:
            p, bodies = self.start(["--sitemap", url])
            self.assertEqual(bodies, [])
            self.assertEqual(p.returncode, 1)
            self.assertIn("Error: SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
                          + url + note, err(p))
        p, _ = self.start(["--sitemap", "::bad"])
        self.assertIn("Invalid sitemap URL: ::bad\n\nCaused by:\n", err(p))
        self.assertIn("missing-scheme-non-relative-URL", err(p))

    def test_sitemap_whose_fetches_all_fail(self):
        # 100.64.0.1 passes the command's own check; the fetch guard refuses it.
        p, bodies = self.start(["--sitemap", "http://100.64.0.1/sitemap.xml"])
        self.assertEqual(bodies, [])
        self.assertEqual(p.returncode, 1)
        self.assertEqual(out(p), "  → Fetching sitemap: http://100.64.0.1/sitemap.xml\n")
        self.assertIn("Error: No URLs found in sitemap: http://100.64.0.1/sitemap.xml\n"
                      "Every sitemap document was refused: its host resolves to a private/reserved address.\n"
                      "Fetching internal URLs is not allowed.\n", err(p))

    def test_sitemap_url_is_echoed_without_its_secrets(self):
        # A password, a secret query value and control characters in the
        # sitemap URL: refused at once, or fetched and found empty.
        note = "\nFetching internal URLs is not allowed.\n"
        refusals = [
            ("http://u:SEKRET@127.0.0.1:1/s.xml?token=TOK3N",
             "Error: SSRF protection: sitemap URL points to private/internal IP 127.0.0.1: "
             "http://u:[REDACTED]@127.0.0.1:1/s.xml?token=[REDACTED]" + note),
            ("http:/u:SEKRET@[::1/s.xml", "Error: Invalid sitemap URL: http:/u:[REDACTED]@[::1/s.xml\n"),
            ("ftp://u:SEKRET@shop.example/s.xml",
             "Error: Sitemap URL scheme 'ftp' not allowed. Only http/https are permitted: "
             "ftp://u:[REDACTED]@shop.example/s.xml\n"),
            ("http://u:SEKRET@localhost/s\t.xml\x1b[2J",
             "Error: SSRF protection: sitemap URL points to localhost: "
             "http://u:[REDACTED]@localhost/s\\u{9}.xml\\u{1b}[2J" + note),
        ]
        for url, message in refusals:
            with self.subTest(url=url):
                p, bodies = self.start(["--sitemap", url])
                self.assertEqual((p.returncode, bodies, out(p)), (1, [], ""))
                self.assertTrue(err(p).startswith(message), err(p))
                for raw in ("SEKRET", "TOK3N", "\t", "\x1b"):
                    self.assertNotIn(raw, err(p))
        # 100.64.0.1 passes the command's own check; the fetch guard refuses it.
        p, bodies = self.start(["--sitemap", "http://u:SEKRET@100.64.0.1/s\t.xml?token=TOK3N"])
        shown = "http://u:[REDACTED]@100.64.0.1/s\\u{9}.xml?token=[REDACTED]"
        self.assertEqual((p.returncode, bodies), (1, []))
        self.assertEqual(out(p), f"  → Fetching sitemap: {shown}\n")
        self.assertTrue(err(p).startswith(f"Error: No URLs found in sitemap: {shown}\nEvery sitemap document was refused"),
                        err(p))
        for raw in ("SEKRET", "TOK3N", "\t"):
            self.assertNotIn(raw, out(p) + err(p))


if __name__ == "__main__":
    unittest.main()
