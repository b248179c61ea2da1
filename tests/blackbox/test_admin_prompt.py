"""The confirmation of `admin cache.clear`: asked on a terminal, skipped otherwise."""
import os
import pty
import select
import subprocess
import time
import unittest

from fake_admin import Answer, FakeAdmin
from harness import CLI, admin_env

CLEARED = Answer(200, {"cleared": True, "entries_removed": 3, "bytes_freed": 2048})


def run_on_terminal(args, env, answer, timeout=20):
    """Runs the program with its standard input on a pseudo-terminal (output on
    pipes), types `answer` once the prompt shows, returns (status, stdout, stderr)."""
    primary, secondary = pty.openpty()
    full_env = {k: v for k, v in os.environ.items()
                if not k.startswith("CORVANE_") and k not in ("NO_COLOR", "CLICOLOR", "CLICOLOR_FORCE")}
    full_env.update(env)
    proc = subprocess.Popen([CLI, *args], stdin=secondary, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=full_env)
    os.close(secondary)
    err = b""
    deadline = time.monotonic() + timeout
    while b"to confirm: " not in err and time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stderr], [], [], 0.2)
        if ready:
            chunk = os.read(proc.stderr.fileno(), 4096)
            if not chunk:
                break
            err += chunk
    if answer is None:
        os.close(primary)  # end of input
        primary = None
    else:
        os.write(primary, answer)
    try:
        out, rest = proc.communicate(timeout=timeout)
    finally:
        if primary is not None:
            os.close(primary)
    return proc.returncode, out.decode(), (err + rest).decode()


class CacheClearPrompt(unittest.TestCase):
    def env(self, api):
        return admin_env(api.url)

    def test_yes_proceeds(self):
        for typed in (b"yes\n", b" \tyes  \n"):
            with FakeAdmin({"POST /admin/cache/clear": CLEARED}) as api:
                status, out, err = run_on_terminal(["admin", "cache.clear", "--confirm"], self.env(api), typed)
                self.assertEqual(status, 0, err)
                self.assertEqual(err, "WARNING: This will clear the ENTIRE cache. Type 'yes' to confirm: ")
                self.assertEqual(out, "Clearing cache...\nOK Cleared 3 entries, freed 2.0 KB\n")
                self.assertEqual(len(api.requests), 1)

    def test_anything_else_aborts(self):
        # Ctrl+D on an empty line: end of input.
        for typed in (b"YES\n", b"y\n", b"\n", b"yes please\n", b"\x04"):
            with FakeAdmin({"POST /admin/cache/clear": CLEARED}) as api:
                status, out, err = run_on_terminal(["admin", "cache.clear", "--confirm"], self.env(api), typed)
                self.assertEqual((status, out), (0, "Aborted.\n"), (typed, err))
                self.assertEqual(api.requests, [])

    def test_prompt_colours(self):
        with FakeAdmin({"POST /admin/cache/clear": CLEARED}) as api:
            env = admin_env(api.url, colour=True)
            _, out, err = run_on_terminal(["admin", "cache.clear", "--confirm"], env, b"no\n")
            self.assertEqual(err, "\x1b[1;33mWARNING: This will clear the ENTIRE cache.\x1b[0m Type '\x1b[1myes\x1b[0m' "
                                  "to confirm: ")
            self.assertEqual(out, "\x1b[2mAborted.\x1b[0m\n")

    def test_without_confirm_no_prompt_even_on_a_terminal(self):
        with FakeAdmin({"POST /admin/cache/clear": CLEARED}) as api:
            status, out, err = run_on_terminal(["admin", "cache.clear"], self.env(api), None)
            self.assertEqual((status, out), (1, ""))
            self.assertEqual(err, "Error: refusing to clear the entire cache without --confirm\n")

    def test_stdin_not_a_terminal(self):
        with FakeAdmin({"POST /admin/cache/clear": CLEARED}) as api:
            with open(os.devnull, "rb") as devnull:
                r = subprocess.run([CLI, "admin", "cache.clear", "--confirm"], stdin=devnull, capture_output=True,
                                   env=dict(os.environ, **self.env(api)), timeout=30)
            self.assertEqual((r.returncode, r.stderr), (0, b""))
            self.assertEqual(r.stdout.decode(), "Clearing cache...\nOK Cleared 3 entries, freed 2.0 KB\n")
            self.assertEqual(len(api.requests), 1)


if __name__ == "__main__":
    unittest.main()
