"""support-bundle: the archive against the scripted admin API on loopback."""
import gzip
import io
import json
import os
import stat
import subprocess
import tarfile
import tempfile
import unittest

from fake_admin import Answer, FakeAdmin, free_port
from harness import admin_env, run, write_file

MIB2 = 2 * 1024 * 1024
MARK = b"\n...[truncated by support-bundle]\n"
ADMIN_MEMBERS = ["admin/status.json", "admin/health.json", "admin/stats.json", "admin/memory.json",
                 "admin/config-summary.json", "admin/backends.json", "admin/bans.json"]


def read_archive(path):
    """Checks the archive with gzip -t, tar and tarfile; returns [(name, bytes)] in archive order."""
    subprocess.run(["gzip", "-t", path], check=True)
    listed = subprocess.run(["tar", "-tzf", path], check=True, capture_output=True, text=True).stdout.split("\n")
    with open(path, "rb") as f:
        raw = f.read()
    assert raw[:10] == b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", raw[:10]
    members = []
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(raw)), mode="r:") as tar:
        for m in tar.getmembers():
            assert m.isfile() and m.mode == 0o644 and m.uid == 0 and m.gid == 0, m
            members.append((m.name, tar.extractfile(m).read()))
    assert [n for n in listed if n] == [n for n, _ in members], (listed, members)
    return members


def manifest_details(members):
    manifest = json.loads(dict(members)["bundle-manifest.json"])
    return {s["name"]: (s["status"], s["detail"]) for s in manifest["sections"]}


class SupportBundle(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "b.tar.gz")

    def write(self, name, text):
        os.makedirs(os.path.dirname(os.path.join(self.dir.name, name)), exist_ok=True)
        return write_file(self.dir.name, name, text)

    def bundle(self, env, *args):
        return run(["support-bundle", "--out", self.out, *args], env=env, cwd=self.dir.name)

    @unittest.skipIf(any(os.path.exists(p) for p in ("/etc/corvane/corvane.toml", "/etc/corvane/corvane.json",
                                                     "/etc/corvane/config.toml", "/etc/corvane/config.json")),
                     "a standard configuration file exists on this host")
    def test_proxy_down_and_no_configuration(self):
        url = f"http://127.0.0.1:{free_port()}"
        r = run(["support-bundle"], env=admin_env(url, token=None), cwd=self.dir.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        names = os.listdir(self.dir.name)
        self.assertEqual(len(names), 1, names)
        self.assertRegex(names[0], r"^corvane-support-bundle-\d{8}T\d{6}Z\.tar\.gz$")
        path = os.path.join(self.dir.name, names[0])
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        members = dict(read_archive(path))
        self.assertEqual(list(members), ["version.txt", "system.txt", "bundle-manifest.json"])
        self.assertRegex(members["version.txt"].decode(),
                         r"^corvane-cli 1\.9\.0\ncollected_at: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00\n$")
        manifest_text = members["bundle-manifest.json"].decode()
        self.assertFalse(manifest_text.endswith("\n"))
        manifest = json.loads(manifest_text)
        self.assertEqual(list(manifest), ["admin_url", "collected_at", "sections", "tool", "version"])
        self.assertEqual(manifest["admin_url"], url)
        self.assertEqual(manifest["tool"], "corvane-cli support-bundle")
        sections = [(s["name"], s["status"]) for s in manifest["sections"]]
        self.assertEqual(sections, [("version", "ok"), ("system", "ok"), ("config", "degraded")] +
                         [(m, "degraded") for m in ADMIN_MEMBERS] + [("metrics", "degraded"), ("logs", "degraded")])
        details = {s["name"]: s["detail"] for s in manifest["sections"]}
        self.assertEqual(details["config"], "no config found in standard paths")
        self.assertTrue(details["admin/status.json"].startswith("unreachable: "), details)
        self.assertEqual(details["metrics"], "metrics address unknown (config unavailable)")
        self.assertEqual(details["logs"], "config unavailable")

        err = r.stderr.decode().splitlines()
        warnings = [l for l in err if l.startswith("warning: section degraded — ")]
        self.assertEqual(len(warnings), 10, err)
        self.assertEqual(warnings[0], "warning: section degraded — config: no config found in standard paths")
        self.assertEqual(err[-1], "note: degraded sections are expected when the engine is down or a token is "
                                  "missing; the bundle is still useful — send it as-is.")
        size = os.path.getsize(path)
        self.assertEqual(r.stdout.decode(),
                         f"Support bundle written to {names[0]} ({size} bytes, 12 sections, 10 degraded)\n")

    def test_full_bundle(self):
        log = self.write("proxy.log",
                         'start INFO ok\n{"level":"ERROR","msg":"boom"}\nx WARN y\nz ERROR disk full\r\n')
        with FakeAdmin({"GET /metrics": Answer(200, "corvane_requests 7\n")}) as metrics, FakeAdmin({
            "GET /admin/status": Answer(200, {"ok": True}),
            "GET /admin/health": Answer(200, "healthy"),
            "GET /admin/stats": Answer(401, {"error": "unauthorized", "code": "auth"}),
            "GET /admin/config": Answer(200, b"c" * (MIB2 + 1)),
            "GET /admin/backends": Answer(200, b"b" * MIB2),
            "GET /admin/bans": Answer(200, [{"id": 1}]),
        }) as api:
            self.write("conf.d/10-admin.toml", '[admin]\nsigning_secret = "frag-secret"\n')
            self.write("other/20-shop.json", '{"commerce": {"headers": {"X-Key": "hdr-secret"},}} // c\n')
            config = self.write("corvane.toml", (
                'include = ["conf.d/*.toml", "other/*.json", "missing/*.toml"]\n'
                '[server]\nlisteners = []\n'
                f'[metrics]\naddress = "127.0.0.1:{metrics.port}"\n'
                f'[logging]\noutput = "file"\nfile_path = "{log}"\n'
                '[admin]\nauth_token = "main-secret"\n'
                '[persistence.redis]\nurl = "redis://app:pa/ss@cache:6379/0"\n'))
            r = self.bundle(admin_env(api.url, token="tok-123"), "--config", config)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(stat.S_IMODE(os.stat(self.out).st_mode), 0o600)
            self.assertEqual([q.target for q in api.requests],
                             ["/admin/status", "/admin/health", "/admin/stats", "/admin/memory", "/admin/config",
                              "/admin/backends", "/admin/bans?limit=200"])
            self.assertTrue(all(q.headers.get("authorization") == "Bearer tok-123" for q in api.requests))
            self.assertEqual(len(metrics.requests), 1)
            self.assertNotIn("authorization", metrics.requests[0].headers)

        pairs = read_archive(self.out)
        self.assertEqual([n for n, _ in pairs], [
            "version.txt", "system.txt", "config/corvane.toml.redacted", "config/fragments/10-admin.toml.redacted",
            "config/fragments/20-shop.json.redacted", "admin/status.json", "admin/health.json",
            "admin/config-summary.json", "admin/backends.json", "admin/bans.json", "metrics.txt",
            "logs/errors-tail.txt", "bundle-manifest.json"])
        members = dict(pairs)
        everything = b"".join(members.values()).decode()
        for secret in ("main-secret", "frag-secret", "hdr-secret", "pa/ss", "tok-123"):
            self.assertNotIn(secret, everything)
        main = members["config/corvane.toml.redacted"].decode()
        self.assertIn('auth_token = "[REDACTED]"', main)
        self.assertIn('url = "redis://app:[REDACTED]@cache:6379/0"', main)
        self.assertEqual(members["config/fragments/10-admin.toml.redacted"], b'[admin]\nsigning_secret = "[REDACTED]"\n')
        self.assertEqual(members["config/fragments/20-shop.json.redacted"],
                         b'{\n  "commerce": {\n    "headers": {\n      "X-Key": "[REDACTED]"\n    }\n  }\n}')

        self.assertEqual(members["admin/status.json"], b'{"ok": true}')
        self.assertEqual(len(members["admin/config-summary.json"]), 2097186)
        self.assertTrue(members["admin/config-summary.json"].endswith(MARK))
        self.assertEqual(members["admin/backends.json"], b"b" * MIB2)
        self.assertEqual(members["metrics.txt"], b"corvane_requests 7\n")
        self.assertEqual(members["logs/errors-tail.txt"].decode(),
                         f'# error-level tail of {log} (scanned last {os.path.getsize(log)} bytes)\n'
                         '{"level":"ERROR","msg":"boom"}\nz ERROR disk full\n')

        details = manifest_details(pairs)
        self.assertEqual(len(details), 12)
        self.assertEqual(details["config"], ("ok", f"{config} (redacted)"))
        self.assertEqual(details["admin/status.json"], ("ok", "/admin/status"))
        self.assertEqual(details["admin/bans.json"], ("ok", "/admin/bans?limit=200"))
        self.assertEqual(details["admin/stats.json"],
                         ("degraded", 'HTTP 401 Unauthorized — {"error": "unauthorized", "code": "auth"}'))
        self.assertEqual(details["admin/memory.json"][0], "degraded")
        self.assertTrue(details["admin/memory.json"][1].startswith("HTTP 404 Not Found — "))
        self.assertEqual(details["metrics"], ("ok", f"http://127.0.0.1:{metrics.port}/metrics"))
        self.assertEqual(details["logs"], ("ok", f"{log} (error-level tail)"))

        self.assertEqual(r.stderr.decode().splitlines()[:2], [
            'warning: section degraded — admin/stats.json: HTTP 401 Unauthorized — {"error": "unauthorized", '
            '"code": "auth"}',
            "warning: section degraded — admin/memory.json: " + details["admin/memory.json"][1],
        ])
        self.assertEqual(r.stdout.decode(), f"Support bundle written to {self.out} "
                                            f"({os.path.getsize(self.out)} bytes, 12 sections, 2 degraded)\n")

    def test_fragments_follow_only_the_include_array(self):
        self.write("a/f.toml", 'password = "one"\n')
        self.write("b/f.toml", 'x = "https://u:two@h/"\n')
        self.write("b/g.toml", "= broken\n")
        os.makedirs(os.path.join(self.dir.name, "b", "dir.toml"))
        config = self.write("c.toml", 'include = ["b/*.toml", "a/*.toml"]\n')
        r = self.bundle(admin_env(f"http://127.0.0.1:{free_port()}"), "--config", config)
        self.assertEqual(r.returncode, 0, r.stderr)
        pairs = read_archive(self.out)
        fragments = [(n, d) for n, d in pairs if n.startswith("config/fragments/")]
        self.assertEqual(fragments, [("config/fragments/f.toml.redacted", b'password = "[REDACTED]"\n'),
                                     ("config/fragments/f.toml.redacted", b'x = "https://u:[REDACTED]@h/"\n')])
        self.assertIn("warning: section degraded — config fragment g.toml could not be parsed, so it was NOT included",
                      r.stderr.decode().splitlines())
        # The loader refuses the broken fragment too: metrics and logs go without a configuration.
        self.assertEqual(manifest_details(pairs)["logs"], ("degraded", "config unavailable"))
        self.assertTrue(r.stdout.decode().endswith(" bytes, 12 sections, 10 degraded)\n"), r.stdout)

    def test_configuration_that_cannot_be_redacted_still_loads(self):
        config = self.write("c.toml", "[server]\nlisteners = []\nworkers = ${WORKERS}\n"
                                      f'[metrics]\naddress = "127.0.0.1:{free_port()}"\n')
        url = f"http://127.0.0.1:{free_port()}"
        r = self.bundle(dict(admin_env(url), WORKERS="4"), "--config", config)
        self.assertEqual(r.returncode, 0, r.stderr)
        members = dict(read_archive(self.out))
        self.assertEqual(members["config/c.toml.OMITTED"].decode(),
                         "config omitted: neither the TOML nor the JSON parser accepted this file, so it could not be "
                         "redacted. Attach it yourself only after checking it by hand.\n")
        details = manifest_details(members.items())
        self.assertEqual(details["config"], ("degraded", f"{config} could not be parsed, so it was NOT included"))
        self.assertTrue(details["metrics"][1].startswith("unreachable: "), details["metrics"])
        self.assertEqual(details["logs"], ("degraded", "file logging not enabled (output=stdout/stderr)"))

    def test_missing_configuration_and_unreadable_log(self):
        url = f"http://127.0.0.1:{free_port()}"
        missing = os.path.join(self.dir.name, "nope.toml")
        r = self.bundle(admin_env(url), "--config", missing)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(manifest_details(read_archive(self.out))["config"], ("degraded", f"{missing} does not exist"))

        log = os.path.join(self.dir.name, "absent.log")
        config = self.write("c.toml", f'[server]\nlisteners = []\n[logging]\noutput = "both"\nfile_path = "{log}"\n')
        r = self.bundle(admin_env(url), "--config", config)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(manifest_details(read_archive(self.out))["logs"],
                         ("degraded", f"{log}: No such file or directory (os error 2)"))

    def test_an_unwritable_output_fails_and_leaves_nothing(self):
        url = f"http://127.0.0.1:{free_port()}"
        out = os.path.join(self.dir.name, "no-such-dir", "b.tar.gz")
        r = run(["support-bundle", "--out", out], env=admin_env(url), cwd=self.dir.name)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        err = r.stderr.decode()
        self.assertIn(f"writing bundle to {out}", err)
        self.assertIn("No such file or directory", err)
        self.assertNotIn("warning:", err)
        self.assertEqual(os.listdir(self.dir.name), [])

    def test_an_existing_output_is_replaced_with_a_private_file(self):
        with open(self.out, "wb") as f:
            f.write(b"x" * 1_000_000)
        os.chmod(self.out, 0o644)
        r = self.bundle(admin_env(f"http://127.0.0.1:{free_port()}"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(stat.S_IMODE(os.stat(self.out).st_mode), 0o600)
        self.assertIn("bundle-manifest.json", dict(read_archive(self.out)))
        self.assertEqual(os.listdir(self.dir.name), ["b.tar.gz"])  # no temporary file left

    def test_an_output_that_is_a_link_or_a_fifo_is_refused(self):
        target = self.write("precious.txt", "keep")
        link = os.path.join(self.dir.name, "link.tar.gz")
        os.symlink(target, link)
        fifo = os.path.join(self.dir.name, "fifo.tar.gz")
        os.mkfifo(fifo)  # no reader: opening it for writing would block for ever
        for out, cause in ((link, "symbolic link"), (fifo, "not a regular file")):
            with self.subTest(out=out):
                r = run(["support-bundle", "--out", out], env=admin_env(f"http://127.0.0.1:{free_port()}"),
                        cwd=self.dir.name, timeout=60)
                self.assertEqual((r.returncode, r.stdout), (1, b""))
                err = r.stderr.decode()
                self.assertTrue(err.startswith(f"Error: writing bundle to {out}\n"), err)
                self.assertIn(cause, err)
        with open(target) as f:
            self.assertEqual(f.read(), "keep")
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["fifo.tar.gz", "link.tar.gz", "precious.txt"])

    def test_no_planted_secret_reaches_the_bundle(self):
        """One secret per kind, each a distinct word that must not appear in any member."""
        planted = [  # (secret, log line holding it)
            ("s-bearer-1", "x ERROR upstream said 401 to Authorization: Bearer s-bearer-1"),
            ("s-proxy-2", '{"level":"ERROR","msg":"proxy refused","proxy-authorization":"Basic s-proxy-2"}'),
            ("s-cookie-3", '{"level":"ERROR","msg":"bad session Cookie: sid=s-cookie-3; theme=dark"}'),
            ("s-setcookie-4", "x ERROR backend sent Set-Cookie: sid=s-setcookie-4; Path=/"),
            ("s-query-5", "x ERROR GET /login?user=a&password=s-query-5 failed"),
            ("s-url-6", "x ERROR redis://app:s-url-6@cache:6379/0 unreachable"),
            ("s-field-7", "x ERROR reload failed token=s-field-7 retry=3"),
            ("s-json-8", '{"level":"ERROR","auth_token":"s-json-8"}'),
        ]
        log = self.write("proxy.log", "".join(line + "\n" for _, line in planted))
        config = self.write("corvane.toml", (
            '[server]\nlisteners = []\n'
            f'[logging]\noutput = "file"\nfile_path = "{log}"\n'
            '[commerce]\nstripe_api_key = "s-commerce-9"\nwebhook_secret = "s-commerce-10"\nmode = "live"\n'))
        port = free_port()
        r = self.bundle(admin_env(f"http://opuser:s-admin-11@127.0.0.1:{port}"), "--config", config)
        self.assertEqual(r.returncode, 0, r.stderr)
        members = dict(read_archive(self.out))
        everything = b"\n".join(members.values()).decode() + r.stdout.decode() + r.stderr.decode()
        for secret in [s for s, _ in planted] + ["s-commerce-9", "s-commerce-10", "s-admin-11"]:
            with self.subTest(secret=secret):
                self.assertNotIn(secret, everything)
        # What is not secret stays: one line per error, the table's other keys, the URL's user.
        tail = members["logs/errors-tail.txt"].decode().splitlines()
        self.assertEqual(len(tail), 1 + len(planted))
        self.assertIn("x ERROR upstream said 401 to Authorization: [REDACTED]", tail)
        self.assertIn("x ERROR GET /login?user=a&password=[REDACTED] failed", tail)
        self.assertIn('mode = "live"', members["config/corvane.toml.redacted"].decode())
        manifest = json.loads(members["bundle-manifest.json"])
        self.assertEqual(manifest["admin_url"], f"http://opuser:[REDACTED]@127.0.0.1:{port}")


if __name__ == "__main__":
    unittest.main()
