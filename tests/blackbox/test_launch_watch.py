"""launch watch against scripted event streams."""
import datetime
import os
import re
import signal
import time
import unittest

from fake_admin import Answer, FakeAdmin, sse
import subprocess

from harness import CLI, clean_env

RULE = "═" * 50


def spawn(args, env):
    return subprocess.Popen([CLI, *args], env=clean_env(env), stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def env_for(api, **extra):
    env = {"CORVANE_ADMIN_URL": api.url, "NO_COLOR": "1"}
    env.update(extra)
    return env


class LaunchWatch(unittest.TestCase):
    def watch(self, answers, env=None, until=None, timeout=30):
        """Runs `launch watch` until `until` appears on stdout, then presses Ctrl+C."""
        with FakeAdmin({"GET /admin/launch/events": answers}) as api:
            proc = spawn(["launch", "watch"], env={**env_for(api), **(env or {})})
            seen = b""
            deadline = time.time() + timeout
            if until is not None:
                os.set_blocking(proc.stdout.fileno(), False)
                while until.encode() not in seen and time.time() < deadline:
                    chunk = proc.stdout.read()
                    if chunk:
                        seen += chunk
                    else:
                        time.sleep(0.02)
                proc.send_signal(signal.SIGINT)
            try:
                rest, errors = proc.communicate(timeout=timeout)
            except Exception:
                proc.kill()
                raise
            return proc.returncode, seen + (rest or b""), errors.decode(), api

    def test_events_in_chunks(self):
        events = (sse("started", '{"total_urls":2}') + sse("progress", '{"percent":50.0,"completed":1,"total":2}') +
                  sse("url_completed", "not json") + sse("url_failed", '{"url":"https://a/é","error":"timeout"}') +
                  sse("error", "{broken") + sse("completed", '{"duration_seconds":3,"urls_warmed":1,"urls_failed":1}'))
        data = events.encode()
        cut = data.index("é".encode()) + 1  # a character split across two chunks
        chunks = [(0, data[:7]), (0.05, data[7:cut]), (0.05, data[cut:])]
        code, stdout, stderr, _ = self.watch(Answer(chunks=chunks, hold_open=30), env={"TZ": "UTC"},
                                             until="Launch completed!")
        self.assertEqual(code, 0, stderr)
        text = stdout.decode()
        stamps = re.findall(r"\[(\d\d):(\d\d):(\d\d)\]", text)
        self.assertEqual(len(stamps), 4)
        now = datetime.datetime.now(datetime.timezone.utc)
        h, m, s = map(int, stamps[0])
        stamp = now.replace(hour=h, minute=m, second=s)
        self.assertLess(abs((now - stamp).total_seconds()), 30)
        plain = re.sub(r"\[\d\d:\d\d:\d\d\]", "[T]", text)
        bar = "[" + "█" * 15 + "░" * 15 + "]"
        self.assertEqual(plain, "\nWatching Launch Progress\n" + RULE + "\n  → Press Ctrl+C to stop\n\n"
                         "[T] ▶ Launch started (2 URLs)\n"
                         "\r[T] ↻ " + bar + " 50.0% (1/2)  "
                         "\n[T] ✗ Failed: https://a/é - timeout\n"
                         "\n[T] ✓ Launch completed!\n  → Duration: 3s, Warmed: 1, Failed: 1\n"
                         "\n")
        self.assertIn("Connected to launch event stream.", stderr)
        self.assertIn("Skipping an event the CLI could not render: ", stderr)

    def test_local_time_follows_tz(self):
        code, stdout, stderr, _ = self.watch(Answer(chunks=[(0, sse("clearing_cache", "x"))], hold_open=30),
                                             env={"TZ": "XYZ-5:30"}, until="Clearing cache")
        self.assertEqual(code, 0, stderr)
        h, m, s = map(int, re.search(r"\[(\d\d):(\d\d):(\d\d)\]", stdout.decode()).groups())
        now = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=5, minutes=30)
        stamp = now.replace(hour=h, minute=m, second=s)
        self.assertLess(abs((now - stamp).total_seconds()), 30)

    def test_missing_endpoint_ends_the_command(self):
        code, stdout, stderr, api = self.watch(Answer(404, {"error": "nope"}))
        self.assertEqual(code, 1)
        self.assertEqual(stderr.count("Error: admin server returned 404 Not Found"), 1)
        self.assertIn("this endpoint does not exist there; reconnecting cannot change that", stderr)
        self.assertEqual(len(api.requests), 1)
        self.assertEqual(api.requests[0].headers.get("accept"), "text/event-stream")

    def test_ctrl_c_while_waiting_to_reconnect(self):
        with FakeAdmin({"GET /admin/launch/events": Answer(chunks=[(0, sse("clearing_cache", "x"))])}) as api:
            proc = spawn(["launch", "watch"], env=env_for(api))
            deadline = time.time() + 30
            errors = b""
            os.set_blocking(proc.stderr.fileno(), False)
            while b"Reconnecting in 1s..." not in errors and time.time() < deadline:
                errors += proc.stderr.read() or b""
                time.sleep(0.02)
            proc.send_signal(signal.SIGINT)
            stdout, rest = proc.communicate(timeout=30)
        errors += rest or b""
        self.assertIn(b"Connection lost.", errors)
        self.assertEqual(proc.returncode, 0, errors)
        self.assertTrue(stdout.endswith(b"\n\n"))


if __name__ == "__main__":
    unittest.main()
