"""A scripted fake of the proxy's admin API for the black-box tests.

Runs in a thread of the test process on a free loopback port:

    with FakeAdmin({"GET /admin/stats": [Answer(200, {"requests": 1})]}) as api:
        run(["admin", "status"], env={"CORVANE_ADMIN_URL": api.url})
        api.requests   # every request received, in order

A route is "METHOD /path" (the query is not part of the match; it is recorded).
Its answers are used in order and the last one repeats. An unknown route gets
404 with an ErrorResponse body. An answer can be JSON, raw bytes, a stream of
chunks with pauses (server-sent events), a stall, or a closed connection.
"""
import json
import socket
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit


class Answer:
    def __init__(self, status=200, body=None, headers=None, chunks=None, stall=0.0,
                 close=False, hold_open=0.0, reason=None):
        """status/body/headers: the answer. body may be a dict/list (sent as JSON),
        str or bytes. chunks: a list of (delay_seconds, bytes_or_str) sent with
        chunked encoding after the head. stall: seconds to wait before answering.
        close: close the connection without any answer. hold_open: seconds to keep
        a chunked stream open after the last chunk before ending it."""
        self.status = status
        self.body = body
        self.headers = headers or {}
        self.chunks = chunks
        self.stall = stall
        self.close = close
        self.hold_open = hold_open
        self.reason = reason

    def __repr__(self):
        if self.close:
            return "Answer(close=True)"
        body = self.body if self.body is None or len(repr(self.body)) <= 60 else "..."
        return f"Answer({self.status}, {body!r})"


class Recorded:
    def __init__(self, method, target, headers, body):
        self.method = method
        self.target = target          # path with query, as sent
        self.path = urlsplit(target).path
        self.query = urlsplit(target).query
        self.headers = headers        # dict with lower-case names
        self.body = body              # bytes

    def json(self):
        return json.loads(self.body)

    def __repr__(self):
        return f"Recorded({self.method} {self.target} {self.body!r})"


class FakeAdmin:
    def __init__(self, routes=None, tls_context=None):
        self.routes = {k: list(v) if isinstance(v, list) else [v] for k, v in (routes or {}).items()}
        self.requests = []
        self.counts = {}
        self.tls_context = tls_context
        self._lock = threading.Lock()
        self._server = None
        self._thread = None
        self.scheme = "https" if tls_context else "http"

    def set(self, route, answers):
        with self._lock:
            self.routes[route] = list(answers) if isinstance(answers, list) else [answers]
            self.counts.pop(route, None)

    def requests_to(self, path):
        return [r for r in self.requests if r.path == path]

    @property
    def url(self):
        return f"{self.scheme}://127.0.0.1:{self.port}"

    def _next_answer(self, method, path):
        key = f"{method} {path}"
        with self._lock:
            answers = self.routes.get(key)
            if not answers:
                return None
            n = self.counts.get(key, 0)
            self.counts[key] = n + 1
            return answers[min(n, len(answers) - 1)]

    def __enter__(self):
        fake = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _handle(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                rec = Recorded(self.command, self.path,
                               {k.lower(): v for k, v in self.headers.items()}, body)
                with fake._lock:
                    fake.requests.append(rec)
                answer = fake._next_answer(self.command, rec.path)
                if answer is None:
                    answer = Answer(404, {"error": "not found", "code": "not_found"})
                if answer.stall:
                    time.sleep(answer.stall)
                if answer.close:
                    self.close_connection = True
                    try:
                        self.connection.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
                    return
                if answer.reason is not None:
                    self.send_response(answer.status, answer.reason)
                else:
                    self.send_response(answer.status)
                headers = dict(answer.headers)
                if answer.chunks is not None:
                    headers.setdefault("Content-Type", "text/event-stream")
                    headers["Transfer-Encoding"] = "chunked"
                    for k, v in headers.items():
                        self.send_header(k, v)
                    self.end_headers()
                    try:
                        for delay, data in answer.chunks:
                            if delay:
                                time.sleep(delay)
                            if isinstance(data, str):
                                data = data.encode()
                            if not data:
                                continue
                            self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
                            self.wfile.flush()
                        if answer.hold_open:
                            time.sleep(answer.hold_open)
                        self.wfile.write(b"0\r\n\r\n")
                        self.wfile.flush()
                    except (BrokenPipeError, ConnectionResetError):
                        pass
                    return
                data = answer.body
                if isinstance(data, (dict, list)):
                    data = json.dumps(data).encode()
                    headers.setdefault("Content-Type", "application/json")
                elif isinstance(data, str):
                    data = data.encode()
                elif data is None:
                    data = b""
                headers.setdefault("Content-Length", str(len(data)))
                for k, v in headers.items():
                    self.send_header(k, v)
                self.end_headers()
                try:
                    self.wfile.write(data)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = _handle

        class Server(ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self._server = Server(("127.0.0.1", 0), Handler)
        if self.tls_context:
            self._server.socket = self.tls_context.wrap_socket(self._server.socket, server_side=True)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()


def free_port():
    """A loopback port with nothing listening on it (for 'connection refused')."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def sse(event=None, data=""):
    """One server-sent event as text."""
    out = ""
    if event:
        out += f"event: {event}\n"
    for line in data.split("\n"):
        out += f"data: {line}\n"
    return out + "\n"
