"""Shared helpers for the black-box tests: where the binary is and how to run it."""
import os
import subprocess

CLI = os.environ.get("CORVANE_CLI", "corvane-cli")


def write_file(directory, name, data):
    """Writes `data` (text as UTF-8, or bytes) to `directory`/`name`; returns the path."""
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)
    return path


def clean_env(env=None):
    """The test's environment without the program's own variables, plus `env`."""
    base = {k: v for k, v in os.environ.items()
            if not k.startswith("CORVANE_") or k == "CORVANE_CLI"}
    base.pop("CORVANE_CLI", None)
    for k in ("NO_COLOR", "CLICOLOR", "CLICOLOR_FORCE"):
        base.pop(k, None)
    if env:
        base.update(env)
    return base


def run(args, env=None, input=None, timeout=60, cwd=None, start_new_session=False):
    """Runs the program with a clean environment plus `env`; returns CompletedProcess.
    start_new_session: run it without a controlling terminal."""
    return subprocess.run([CLI, *args], env=clean_env(env), input=input, capture_output=True,
                          timeout=timeout, cwd=cwd, start_new_session=start_new_session)


class Running:
    """The program started in the background, for tests that watch its output
    as it comes and signal it (Ctrl+C is SIGINT)."""

    def __init__(self, args, env=None, cwd=None):
        import signal
        import threading
        self._signal = signal
        self.proc = subprocess.Popen([CLI, *args], env=clean_env(env), cwd=cwd,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self._out = bytearray()
        self._err = bytearray()
        self._cond = threading.Condition()
        self._readers = [threading.Thread(target=self._pump, args=(s, b), daemon=True)
                         for s, b in ((self.proc.stdout, self._out), (self.proc.stderr, self._err))]
        for t in self._readers:
            t.start()

    def _pump(self, stream, buf):
        for chunk in iter(lambda: stream.read1(65536), b""):
            with self._cond:
                buf.extend(chunk)
                self._cond.notify_all()

    def wait_for(self, text, stream="stderr", timeout=20):
        """Waits until `text` (bytes or str) has appeared on the stream; False on timeout."""
        if isinstance(text, str):
            text = text.encode()
        buf = self._err if stream == "stderr" else self._out
        with self._cond:
            return self._cond.wait_for(lambda: text in buf, timeout)

    def interrupt(self):
        self.proc.send_signal(self._signal.SIGINT)

    def finish(self, timeout=30):
        """Waits for the end; returns (exit status, stdout, stderr) as text."""
        try:
            rc = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            rc = self.proc.wait()
        for t in self._readers:
            t.join(5)
        self.proc.stdout.close()
        self.proc.stderr.close()
        return rc, self._out.decode(errors="replace"), self._err.decode(errors="replace")


def admin_env(api_url, colour=False, token="tok"):
    """The environment of an admin command against the scripted admin API: its
    URL, an admin token (None for none), and colour forced on or off."""
    env = {"CORVANE_ADMIN_URL": api_url}
    if token is not None:
        env["CORVANE_ADMIN_TOKEN"] = token
    env.update({"CLICOLOR_FORCE": "1"} if colour else {"NO_COLOR": "1"})
    return env
