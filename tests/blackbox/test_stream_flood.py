"""Ctrl+C ends `log` and `launch watch` with status 0 while their event stream
arrives at full speed (the read is always ready when the signal comes)."""
import socket
import threading
import unittest

from harness import Running

CHUNK = b": flood\n\n" * 4096


class FloodServer:
    """Answers every request with an endless chunked event stream written as
    fast as the client reads it."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.sent = 0
        self.started = threading.Event()
        threading.Thread(target=self._serve, daemon=True).start()

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.listener.getsockname()[1]

    def _serve(self):
        try:
            conn, _ = self.listener.accept()
        except OSError:
            return
        with conn:
            head = b""
            while b"\r\n\r\n" not in head:
                data = conn.recv(4096)
                if not data:
                    return
                head += data
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                         b"Transfer-Encoding: chunked\r\n\r\n")
            frame = b"%x\r\n%s\r\n" % (len(CHUNK), CHUNK)
            try:
                while True:
                    conn.sendall(frame)
                    self.sent += len(frame)
                    if self.sent > 4 << 20:
                        self.started.set()
            except OSError:
                pass

    def close(self):
        self.listener.close()


class CtrlCUnderFlood(unittest.TestCase):
    def test_ctrl_c_ends_the_stream_commands(self):
        for args in (["log"], ["launch", "watch"]):
            with self.subTest(args=args):
                server = FloodServer()
                try:
                    p = Running(args, env={"CORVANE_ADMIN_URL": server.url, "NO_COLOR": "1"})
                    self.assertTrue(server.started.wait(20), "the stream never reached full speed")
                    p.interrupt()
                    rc, out, err = p.finish(timeout=10)
                finally:
                    server.close()
                self.assertEqual(rc, 0, err)
                self.assertNotIn("Error", err)


if __name__ == "__main__":
    unittest.main()
