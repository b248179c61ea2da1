"""`stat --format json`: one snapshot of /admin/stats as sorted pretty JSON."""
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import run


def stat(args, answer):
    with FakeAdmin({"GET /admin/stats": answer}) as api:
        r = run(["stat", *args], env={"CORVANE_ADMIN_URL": api.url})
        return r, api.requests


class StatJson(unittest.TestCase):
    def test_members_sorted_at_every_level_and_last_repeat_wins(self):
        body = '{"misses": 2, "entries": 5, "nested": {"b": [1, {"z": 1, "a": 2.5}], "a": {}}, "misses": 3, "l": []}'
        r, reqs = stat(["--format", "json"], Answer(200, body))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(),
                         '{\n  "entries": 5,\n  "l": [],\n  "misses": 3,\n  "nested": {\n    "a": {},\n'
                         '    "b": [\n      1,\n      {\n        "a": 2.5,\n        "z": 1\n      }\n    ]\n'
                         '  }\n}\n')
        self.assertEqual(r.stderr, b"")
        self.assertEqual([q.target for q in reqs], ["/admin/stats"])

    def test_interval_warning_compares_the_text(self):
        for args, warned in ((["-i", "5s"], True), (["-i", "1s"], False), (["-i", "1000ms"], True), ([], False)):
            with self.subTest(args=args):
                r, _ = stat(["--format", "json", *args], Answer(200, [1]))
                self.assertEqual(r.returncode, 0)
                self.assertEqual(b"Warning: --interval is ignored in JSON mode (single output)\n" in r.stderr,
                                 warned)

    def test_failures(self):
        r, _ = stat(["--format", "json"], Answer(503, "busy"))
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertIn(b"admin API answered 503 Service Unavailable: busy", r.stderr)
        r, _ = stat(["--format", "json"], Answer(200, '{"a": 1} trailing'))
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        r = run(["stat", "--format", "json"], env={"CORVANE_ADMIN_URL": f"http://127.0.0.1:{free_port()}"})
        self.assertEqual(r.returncode, 1)
        self.assertNotIn(b"Failed to connect to admin server", r.stderr)


if __name__ == "__main__":
    unittest.main()
