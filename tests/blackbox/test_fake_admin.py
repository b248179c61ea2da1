"""The scripted admin API that the command tests stand on."""
import json
import unittest
import urllib.request

from fake_admin import Answer, FakeAdmin


class FakeAdminTest(unittest.TestCase):
    def test_answers_in_order_and_records_requests(self):
        with FakeAdmin({"POST /admin/purge": [Answer(429, {"retry_after_ms": 5}), Answer(200, {"ok": 1})]}) as api:
            codes = []
            for _ in range(3):
                req = urllib.request.Request(api.url + "/admin/purge?x=1", data=b"{}", method="POST")
                try:
                    with urllib.request.urlopen(req) as r:
                        codes.append((r.status, json.load(r)))
                except urllib.error.HTTPError as e:
                    codes.append((e.code, None))
            self.assertEqual([c[0] for c in codes], [429, 200, 200])
            self.assertEqual(api.requests[0].query, "x=1")
            self.assertEqual(api.requests[0].body, b"{}")


if __name__ == "__main__":
    unittest.main()
