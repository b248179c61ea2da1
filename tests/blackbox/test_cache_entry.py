"""The cache-entry command against the fake admin API: request encoding, report and JSON output, failures."""
import json
import unittest
from urllib.parse import parse_qsl

from fake_admin import Answer, FakeAdmin
from harness import run

FULL = {"found": True, "storage_key": "k" * 41, "status": "fresh", "ttl_remaining": 3600, "age": 59,
        "tags": ["product"], "hits": 7, "status_code": 200, "content_length": 250, "vary": [],
        "etag": "\"v1\"", "last_modified": None, "content_type": "text/html", "compressed": True,
        "compression_algorithm": "gzip", "original_size": 1000, "grace_remaining": 0}
KEYS = ["found", "storage_key", "status", "ttl_remaining", "age", "tags", "hits", "status_code",
        "content_length", "vary", "etag", "last_modified", "content_type", "compressed",
        "compression_algorithm", "original_size", "grace_remaining"]


def look_up(args, answer, colour=False):
    with FakeAdmin({"GET /admin/cache/entry": answer}) as api:
        env = {"CORVANE_ADMIN_URL": api.url}
        if colour:
            env["CLICOLOR_FORCE"] = "1"
        r = run(["inspect", *args], env=env)
        return r, api.requests


def row(label, value):
    return f"{label:<20} {value}\n"


class InspectRequest(unittest.TestCase):
    def test_query_is_form_encoded_in_order(self):
        r, reqs = look_up(["-m", "post", "--scheme", "http", "--host", "localhost:8080", "/a b/ü?x=1&y"],
                          Answer(200, {"found": False}))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(reqs), 1)
        self.assertEqual(reqs[0].method, "GET")
        self.assertEqual(reqs[0].target, "/admin/cache/entry?url=%2Fa+b%2F%C3%BC%3Fx%3D1%26y"
                                         "&host=localhost%3A8080&method=post&scheme=http")

    def test_defaults(self):
        _, reqs = look_up(["/products/123"], Answer(200, {"found": False}))
        self.assertEqual(parse_qsl(reqs[0].query), [("url", "/products/123"), ("host", "localhost:28120"),
                                                     ("method", "GET"), ("scheme", "https")])


class InspectOutput(unittest.TestCase):
    def test_report_golden(self):
        r, _ = look_up(["/p"], Answer(200, FULL))
        self.assertEqual(r.returncode, 0, r.stderr)
        rule40 = "─" * 40 + "\n"
        self.assertEqual(r.stdout.decode(),
                         "\nCache Entry: GET localhost:28120/p\n" + "─" * 60 + "\n" +
                         row("Status:", "FRESH") + row("HTTP Status:", "200") +
                         "\nTiming\n" + rule40 + row("Age:", "59s") + row("TTL Remaining:", "1h 0m") +
                         row("Grace Remaining:", "expired") + row("Hit Count:", "7") +
                         "\nContent\n" + rule40 + row("Content-Type:", "text/html") + row("Size:", "250 B") +
                         row("Compression:", "gzip (1000 B → 250 B, 75.0% saved)") +
                         "\nCache Tags\n" + rule40 + "  • product\n" +
                         "\nValidation\n" + rule40 + row("ETag:", "\"v1\"") +
                         "\nInternal\n" + rule40 + row("Storage Key:", "k" * 40 + "...") + "\n")

    def test_colour_writes_one_sequence_per_style(self):
        E = "\x1b["
        cases = [
            (FULL, [f"{E}1mCache Entry: GET localhost:28120/p{E}0m\n",
                    f"{E}2mStatus:             {E}0m {E}1;32mFRESH{E}0m\n",
                    f"{E}2mHTTP Status:        {E}0m {E}32m200{E}0m\n",
                    f"\n{E}1;36mTiming{E}0m\n",
                    f"{E}2mGrace Remaining:    {E}0m {E}31mexpired{E}0m\n"]),
            (dict(FULL, status="stale"), [f"{E}1;33mSTALE{E}0m\n"]),
            (dict(FULL, status="expired"), [f"{E}1;31mEXPIRED{E}0m\n"]),
            ({"found": False}, [f"{E}1;31mNOT FOUND{E}0m\n"]),
        ]
        for body, lines in cases:
            with self.subTest(status=body.get("status", "not found")):
                r, _ = look_up(["/p"], Answer(200, body), colour=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode()
                for line in lines:
                    self.assertIn(line, out)
                # An attribute and a colour are never two sequences in a row.
                self.assertNotRegex(out, "\x1b\\[[1-9][0-9;]*m\x1b\\[")

    def test_json_golden(self):
        r, _ = look_up(["--format", "json", "/p"], Answer(200, dict(FULL, extra={"x": 1})))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout.decode()
        self.assertEqual(list(json.loads(out)), KEYS)
        self.assertIn('  "vary": [],\n', out)
        self.assertIn('  "last_modified": null,\n', out)
        self.assertIn('  "tags": [\n    "product"\n  ],\n', out)
        self.assertTrue(out.startswith('{\n  "found": true,\n') and out.endswith("}\n"))
        self.assertEqual(r.stderr, b"")

    def test_not_found_explains_the_lookup(self):
        answer = Answer(200, {"found": False, "status": "fresh"})
        r, _ = look_up(["--host", "shop:1", "--scheme", "http", "/x"], answer)
        out = r.stdout.decode()
        self.assertIn("NOT FOUND\n\nThe URL is not currently in the cache.\n", out)
        self.assertNotIn("Status:", out)
        self.assertTrue(out.endswith("--scheme http\n\n"), out[-60:])
        self.assertIn('Looked up with host "shop:1" and scheme "http".', out)
        r, _ = look_up(["--format", "json", "/x"], answer)
        self.assertEqual(json.loads(r.stdout)["status"], "fresh")
        self.assertIn(b'Looked up with host "localhost:28120" and scheme "https".', r.stderr)
        self.assertNotIn(b"Looked up", r.stdout)
        r, _ = look_up(["--format", "Json", "/x"], answer)
        self.assertIn(b"NOT FOUND", r.stdout)


class InspectFailures(unittest.TestCase):
    def test_unreadable_answers(self):
        cases = [({"status": "fresh"}, "missing field `found`"),
                 ('{"found": true, "found": false}', "duplicate field `found`"),
                 ({"found": True, "status_code": 70000}, "invalid value"),
                 ({"found": True, "age": -1}, "invalid value"),
                 ("[]", "invalid length 0, expected struct CacheEntryResponse with 17 elements")]
        for body, cause in cases:
            with self.subTest(cause=cause):
                r, _ = look_up(["/x"], Answer(200, body))
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertIn(b"Failed to parse response", r.stderr)
                self.assertIn(cause.encode(), r.stderr)

    def test_admin_url_that_is_no_url(self):
        r = run(["inspect", "/x"], env={"CORVANE_ADMIN_URL": "http://bad host"})
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"Invalid admin URL", r.stderr)
        self.assertIn(b"domain-invalid-code-point", r.stderr)

    def test_admin_url_read_by_the_url_standard(self):
        # A host number is the loopback address; the extra slash and the dot
        # segment are what a browser would make of them too.
        with FakeAdmin({"GET /admin/cache/entry": Answer(200, {"found": False})}) as api:
            port = api.url.rsplit(":", 1)[1]
            r = run(["inspect", "/x"], env={"CORVANE_ADMIN_URL": f"http:///0x7f000001:{port}/."})
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual([q.target.split("?")[0] for q in api.requests], ["/admin/cache/entry"])

    def test_error_status(self):
        r, _ = look_up(["/x"], Answer(404, "no \x1b]0;title\x07such"))
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"Failed to inspect cache entry: 404 Not Found - no \\u{1b}]0;title\\u{7}such", r.stderr)
        r, _ = look_up(["/x"], Answer(599, "odd"))
        self.assertIn(b"Failed to inspect cache entry: 599 <unknown status code> - odd", r.stderr)


if __name__ == "__main__":
    unittest.main()
