"""launch start --sitemap end to end: a sitemap index with gzip, redirected and
refused children, served on addresses outside the reserved ranges. The guard
refuses loopback, so the sitemap server lives in a network namespace this test
creates (`unshare -rn`), with public-looking addresses on its loopback device;
nothing leaves the machine."""
import gzip
import json
import os
import shutil
import subprocess
import sys
import threading
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
PUBLIC_A, PUBLIC_B, PRIVATE = "198.20.0.10", "198.20.0.11", "10.0.0.1"
LONG = "https://site/" + "x" * 8200


def urlset(urls):
    return ("<urlset>" + "".join(f"<url><loc>{u}</loc></url>" for u in urls) + "</urlset>").encode()


def serve_sitemaps():
    """Starts the sitemap server on every address; returns (port, seen) where
    seen lists (local address, path) of each request."""
    seen = []
    docs = {}

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            seen.append((self.connection.getsockname()[0], self.path, self.headers.get("User-Agent")))
            status, headers, body = docs.get(self.path, (404, {}, b"missing"))
            self.send_response(status)
            for k, v in headers.items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = ThreadingHTTPServer(("0.0.0.0", 0), Handler)
    port = server.server_address[1]
    base_a, base_b = f"http://{PUBLIC_A}:{port}", f"http://{PUBLIC_B}:{port}"
    index = ("<sitemapindex>" + "".join(f"<sitemap><loc>{u}</loc></sitemap>" for u in [
        f"{base_a}/a.xml.gz", f"{base_b}/b.xml", f"{base_a}/moved", f"{base_a}/to-private",
        f"{base_a}/missing", f"{base_a}/a.xml.gz"]) + "</sitemapindex>").encode()
    docs.update({
        "/index.xml": (200, {}, index),
        "/a.xml.gz": (200, {}, gzip.compress(urlset(["https://site/b", "https://site/a"]))),
        "/b.xml": (200, {}, urlset(["https://site/a", "https://site/C", LONG])),
        "/moved": (301, {"Location": "/c.xml"}, b""),
        "/c.xml": (200, {}, urlset(["https://site/c?x=1&amp;y=2"])),
        "/to-private": (302, {"Location": f"http://{PRIVATE}:{port}/evil.xml"}, b""),
        "/evil.xml": (200, {}, urlset(["https://site/evil"])),
        # Reached with a password and a secret query value; its only child
        # carries its own and is missing.
        "/secret-index.xml?token=TOK3N": (200, {}, (
            f"<sitemapindex><sitemap><loc>http://u:CHILDPW@{PUBLIC_A}:{port}/missing?sig=CHILDTOK</loc>"
            "</sitemap></sitemapindex>").encode()),
    })
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return port, seen


def inside():
    """Runs in the namespace: sets up addresses, servers, runs the program."""
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    for addr in (PUBLIC_A, PUBLIC_B, PRIVATE):
        subprocess.run(["ip", "addr", "add", f"{addr}/32", "dev", "lo"], check=True)
    sys.path.insert(0, HERE)
    from fake_admin import Answer, FakeAdmin
    from harness import run
    port, seen = serve_sitemaps()
    answer = Answer(200, {"success": True, "message": "m", "total_urls": 5})
    env = {"CORVANE_ADMIN_URL": "", "CORVANE_ADMIN_TOKEN": "t", "NO_COLOR": "1"}
    for k in ("HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"):
        os.environ.pop(k, None)
    with FakeAdmin({"POST /admin/launch/start": answer}) as api:
        env["CORVANE_ADMIN_URL"] = api.url
        p = run(["launch", "start", "--sitemap", f"http://{PUBLIC_A}:{port}/index.xml", "--urls", "https://inline/1"],
                env=env, timeout=120)
        bodies = [r.json() for r in api.requests]
        first = list(seen)
        # A sitemap whose only document leads to a private address.
        refused = run(["launch", "start", "--sitemap", f"http://{PUBLIC_A}:{port}/to-private"], env=env,
                      timeout=60)
        # A root document that answers 404, and one whose server is down.
        unfetched = [run(["launch", "start", "--sitemap", url], env=env, timeout=60)
                     for url in (f"http://{PUBLIC_A}:{port}/missing", f"http://{PUBLIC_B}:1/index.xml")]
        # The URL as typed holds a tab, which the URL parser drops.
        secret = run(["launch", "start", "--sitemap", f"http://u:SEKRET@{PUBLIC_A}:{port}/secret-\tindex.xml?token=TOK3N"],
                     env=env, timeout=60)
    print(json.dumps({"code": p.returncode, "stdout": p.stdout.decode(), "stderr": p.stderr.decode(),
                      "bodies": bodies, "seen": first, "later": [[a, path] for a, path, _ in seen[len(first):]],
                      "refused": [refused.returncode, refused.stderr.decode()],
                      "unfetched": [[u.returncode, u.stderr.decode()] for u in unfetched],
                      "secret": [secret.returncode, secret.stdout.decode(), secret.stderr.decode()], "port": port}))


class SitemapWalkInNamespace(unittest.TestCase):
    def test_walk_end_to_end(self):
        # The set-up installs both: one missing is a broken set-up, not a reason to pass.
        self.assertTrue(shutil.which("unshare") and shutil.which("ip"),
                        "unshare (util-linux) or ip (iproute2) is not installed: run scripts/setup")
        probe = subprocess.run(["unshare", "-rn", "ip", "link", "set", "lo", "up"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("network namespaces are not permitted here: " + probe.stderr.decode().strip())
        p = subprocess.run(["unshare", "-rn", sys.executable, os.path.abspath(__file__), "--inside"],
                           capture_output=True, timeout=300, env=dict(os.environ))
        self.assertEqual(p.returncode, 0, p.stderr.decode())
        result = json.loads(p.stdout.decode().strip().splitlines()[-1])
        self.assertEqual(result["code"], 0, result["stderr"])
        self.assertEqual(result["bodies"], [{"urls": ["https://site/C", "https://site/a", "https://site/b",
                                                      "https://site/c?x=1&y=2", "https://inline/1"]}])
        self.assertIn("  ✓ Parsed 4 URLs from sitemap\n", result["stdout"])
        paths = [(addr, path) for addr, path, _ in result["seen"]]
        # Each document once, in breadth-first order; the redirect to the
        # private address is refused before any connection is made to it.
        self.assertEqual(paths, [(PUBLIC_A, "/index.xml"), (PUBLIC_A, "/a.xml.gz"), (PUBLIC_B, "/b.xml"),
                                 (PUBLIC_A, "/moved"), (PUBLIC_A, "/c.xml"), (PUBLIC_A, "/to-private"),
                                 (PUBLIC_A, "/missing")])
        self.assertTrue(all(ua == "corvane/1.9.0 (warmer)" for _, _, ua in result["seen"]))
        code, err = result["refused"]
        self.assertEqual(code, 1, err)
        self.assertIn("Every sitemap document was refused: its host resolves to a private/reserved address.", err)
        (missing_code, missing), (down_code, down) = result["unfetched"]
        self.assertEqual((missing_code, down_code), (1, 1))
        self.assertIn("\nThe sitemap could not be fetched: sitemap returned 404 Not Found\n", missing)
        self.assertIn("\nThe sitemap could not be fetched: sitemap fetch failed: ", down)
        self.assertIn("Connection refused", down)
        for err in (missing, down):
            self.assertNotIn("yielded no page URLs", err)
        # The root was fetched and its child tried (404): the messages show
        # the root without its secrets, and the child nowhere.
        code, out, err = result["secret"]
        shown = f"http://u:[REDACTED]@{PUBLIC_A}:{result['port']}/secret-\\u{{9}}index.xml?token=[REDACTED]"
        self.assertEqual(code, 1, err)
        self.assertEqual(out, f"  → Fetching sitemap: {shown}\n")
        self.assertTrue(err.startswith(f"Error: No URLs found in sitemap: {shown}\n"
                                       "The document was fetched but yielded no page URLs"), err)
        self.assertEqual(result["later"][-2:], [[PUBLIC_A, "/secret-index.xml?token=TOK3N"],
                                                [PUBLIC_A, "/missing?sig=CHILDTOK"]])
        for raw in ("SEKRET", "TOK3N", "CHILDPW", "CHILDTOK", "\t"):
            self.assertNotIn(raw, out + err)


if __name__ == "__main__":
    if sys.argv[1:] == ["--inside"]:
        inside()
    else:
        unittest.main()
