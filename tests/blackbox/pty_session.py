"""A program running in a real pseudo-terminal, its screen read through pyte.

    with PtySession(["zsh", "-f", "-i"], env={...}) as s:
        s.send("echo hi\\n")
        s.wait_for(lambda screen: "hi" in screen)

The program gets the terminal as its controlling terminal and as standard
input (unless `stdin_file` names a file to read instead), output and error.
`stty_g()` reads the terminal's settings as `stty -g` prints them, so a test
can compare them before and after the program ran. Every wait is bounded.
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

import pyte


def _set_size(fd, rows, cols):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class PtySession:
    def __init__(self, argv, env=None, rows=40, cols=160, cwd=None, stdin_file=None):
        self.screen = pyte.Screen(cols, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""  # everything the program wrote
        self.fd, self.slave = os.openpty()
        _set_size(self.slave, rows, cols)
        self.stty_before = self.stty_g()
        slave = self.slave

        def take_the_terminal():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        stdin = open(stdin_file, "rb") if stdin_file else slave
        try:
            self.proc = subprocess.Popen(argv, stdin=stdin, stdout=slave, stderr=slave, cwd=cwd,
                                         env=env if env is not None else os.environ,
                                         preexec_fn=take_the_terminal, close_fds=True)
        finally:
            if stdin_file:
                stdin.close()
        self.pid = self.proc.pid

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def stty_g(self):
        """The terminal's settings as `stty -g` prints them."""
        return subprocess.run(["stty", "-g"], stdin=self.slave, capture_output=True, check=True).stdout

    def send(self, text):
        os.write(self.fd, text.encode() if isinstance(text, str) else text)

    def pump(self, seconds):
        """Reads what the program writes for up to `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.raw += data
            self.stream.feed(data)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def wait_for(self, predicate, timeout=10.0):
        """Pumps output until predicate(screen text) holds; returns the text (bounded wait)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.pump(0.1)
            if predicate(self.text()):
                return self.text()
        return self.text()

    def resize(self, rows, cols):
        """Gives the terminal a new size; the kernel tells the program (SIGWINCH)."""
        self.screen.resize(rows, cols)
        _set_size(self.slave, rows, cols)

    def signal(self, sig):
        self.proc.send_signal(sig)

    def wait_exit(self, timeout=15.0):
        """Pumps output until the program ends; its exit status (negative: the signal), or None."""
        end = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < end:
            self.pump(0.05)
        self.pump(0.1)
        return self.proc.poll()

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait(10)
        os.close(self.fd)
        os.close(self.slave)
