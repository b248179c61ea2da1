"""A scripted HTTP/2 server over TLS (ALPN "h2") for tests of the program's
HTTP client: it logs every frame each client connection sends, decodes the
request heads, and lets a test script answer each request with frames of its
choice. Built on python3-hyperframe and python3-hpack.

    def script(conn, req):            # called once a request's END_STREAM arrived
        conn.respond(req.stream, 200, b'{"a": 1}', [("content-type", "application/json")])

    with H2Peer(pki, script) as peer:
        ... run the program against peer.url ...
        peer.frames(0)   # ["SETTINGS", "WINDOW_UPDATE 0 5177345", "HEADERS 1 es", ...]
"""
import socket
import ssl
import threading
import time

from hpack import Decoder, Encoder
from hyperframe.frame import (DataFrame, Frame, GoAwayFrame, HeadersFrame, PingFrame, RstStreamFrame,
                              SettingsFrame, WindowUpdateFrame, ContinuationFrame)

PREFACE = b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"
CODES = {0: "NO_ERROR", 1: "PROTOCOL_ERROR", 2: "INTERNAL_ERROR", 3: "FLOW_CONTROL_ERROR", 5: "STREAM_CLOSED",
         6: "FRAME_SIZE_ERROR", 7: "REFUSED_STREAM", 8: "CANCEL", 11: "ENHANCE_YOUR_CALM"}


class Request:
    def __init__(self, stream, headers):
        self.stream = stream
        self.headers = headers  # [(name, value)] in wire order, pseudo-headers included
        self.body = b""

    def get(self, name):
        for n, v in self.headers:
            if n == name:
                return v
        return None


def describe(f):
    es = " es" if "END_STREAM" in f.flags else ""
    if isinstance(f, DataFrame):
        return f"DATA {f.stream_id} {len(f.data)}{es}"
    if isinstance(f, HeadersFrame):
        return f"HEADERS {f.stream_id}{es}"
    if isinstance(f, RstStreamFrame):
        return f"RST_STREAM {f.stream_id} {CODES.get(f.error_code, f.error_code)}"
    if isinstance(f, WindowUpdateFrame):
        return f"WINDOW_UPDATE {f.stream_id} {f.window_increment}"
    if isinstance(f, GoAwayFrame):
        data = (" " + f.additional_data.decode("latin-1")) if f.additional_data else ""
        return f"GOAWAY {f.last_stream_id} {CODES.get(f.error_code, f.error_code)}{data}"
    if isinstance(f, PingFrame):
        return "PING ack" if "ACK" in f.flags else "PING"
    if isinstance(f, SettingsFrame):
        if "ACK" in f.flags:
            return "SETTINGS ack"
        return "SETTINGS " + " ".join(f"{k}={v}" for k, v in sorted(f.settings.items()))
    return type(f).__name__


class Conn:
    """One client connection as the script sees it."""

    def __init__(self, peer, sock, index):
        self.peer, self.sock, self.index = peer, sock, index
        self.encoder = Encoder()
        self.lock = threading.Lock()
        self.out = b""  # written by the connection's own thread (one SSL object, one thread)
        self.closing = False

    def send(self, *frames):
        with self.lock:
            self.out += b"".join(f.serialize() if isinstance(f, Frame) else f for f in frames)

    def take_output(self):
        with self.lock:
            out, self.out = self.out, b""
            return out

    def head(self, stream, status, headers=(), end=False):
        with self.lock:
            block = self.encoder.encode([(":status", str(status)), *headers])
        f = HeadersFrame(stream, block)
        f.flags.add("END_HEADERS")
        if end:
            f.flags.add("END_STREAM")
        return f

    def data(self, stream, payload, end=False):
        f = DataFrame(stream, payload)
        if end:
            f.flags.add("END_STREAM")
        return f

    def respond(self, stream, status, body=b"", headers=()):
        if isinstance(body, str):
            body = body.encode()
        frames = [self.head(stream, status, headers, end=not body)]
        if body:
            frames.append(self.data(stream, body, end=True))
        self.send(*frames)

    def rst(self, stream, code):
        self.send(RstStreamFrame(stream, error_code=code))

    def goaway(self, last, code=0, debug=b""):
        self.send(GoAwayFrame(0, last_stream_id=last, error_code=code, additional_data=debug))

    def close(self):
        self.closing = True


class H2Peer:
    def __init__(self, pki, script, alpn=("h2",), settings=None):
        self.script = script
        self.ctx = pki.server_context()
        self.ctx.set_alpn_protocols(list(alpn))
        self.settings = settings or {}
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.url = f"https://127.0.0.1:{self.port}"
        self.log = []        # one list of frame descriptions per connection
        self.requests = []   # (connection index, Request)
        self.alpn_selected = []
        self.cond = threading.Condition()
        self.stopping = False
        self.threads = []

    def __enter__(self):
        t = threading.Thread(target=self._accept, daemon=True)
        t.start()
        self.threads.append(t)
        return self

    def __exit__(self, *exc):
        self.stopping = True
        self.listener.close()

    def frames(self, conn):
        with self.cond:
            return list(self.log[conn])

    def wait_for_frame(self, conn, text, timeout=10):
        """Waits until connection `conn` has sent a frame described as `text`."""
        end = time.monotonic() + timeout
        with self.cond:
            while time.monotonic() < end:
                if conn < len(self.log) and text in self.log[conn]:
                    return True
                self.cond.wait(0.1)
        return False

    def _accept(self):
        while not self.stopping:
            try:
                raw, _ = self.listener.accept()
            except OSError:
                return
            t = threading.Thread(target=self._serve, args=(raw,), daemon=True)
            t.start()

    def _record(self, index, text):
        with self.cond:
            self.log[index].append(text)
            self.cond.notify_all()

    def _serve(self, raw):
        raw.settimeout(60)
        try:
            sock = self.ctx.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            return
        with self.cond:
            index = len(self.log)
            self.log.append([])
            self.alpn_selected.append(sock.selected_alpn_protocol())
        conn = Conn(self, sock, index)
        buf = b""
        try:
            while len(buf) < len(PREFACE):
                chunk = sock.recv(65536)
                if not chunk:
                    return
                buf += chunk
            if buf[:len(PREFACE)] != PREFACE:
                self._record(index, "NO PREFACE")
                return
            buf = buf[len(PREFACE):]
            conn.send(SettingsFrame(0, settings=self.settings))
            decoder = Decoder()
            open_requests = {}
            block = {}
            while True:
                while len(buf) >= 9:
                    frame, length = Frame.parse_frame_header(memoryview(buf[:9]))
                    if len(buf) < 9 + length:
                        break
                    frame.parse_body(memoryview(buf[9:9 + length]))
                    buf = buf[9 + length:]
                    self._record(index, describe(frame))
                    self._handle(conn, frame, decoder, open_requests, block)
                chunk = self._exchange(conn, sock)
                if chunk is None:
                    continue
                if not chunk:
                    self._record(index, "EOF")
                    return
                buf += chunk
        except (OSError, ssl.SSLError) as e:
            self._record(index, "ERROR " + type(e).__name__)
        finally:
            try:
                sock.close()
            except OSError:
                pass

    def _exchange(self, conn, sock):
        """Writes what the script queued, then reads for a moment: the bytes
        read, b"" at the end of input, None when nothing came."""
        out = conn.take_output()
        if out:
            sock.settimeout(30)
            sock.sendall(out)
        if conn.closing:
            sock.close()
            return b""
        sock.settimeout(0.02)
        try:
            return sock.recv(65536)
        except (socket.timeout, ssl.SSLWantReadError):
            return None

    def _handle(self, conn, frame, decoder, open_requests, block):
        if isinstance(frame, SettingsFrame) and "ACK" not in frame.flags:
            ack = SettingsFrame(0)
            ack.flags.add("ACK")
            conn.send(ack)
        elif isinstance(frame, PingFrame) and "ACK" not in frame.flags:
            pong = PingFrame(0, frame.opaque_data)
            pong.flags.add("ACK")
            conn.send(pong)
        elif isinstance(frame, (HeadersFrame, ContinuationFrame)):
            block[frame.stream_id] = block.get(frame.stream_id, b"") + frame.data
            if "END_HEADERS" in frame.flags:
                fields = [(n.decode() if isinstance(n, bytes) else n, v.decode() if isinstance(v, bytes) else v)
                          for n, v in decoder.decode(block.pop(frame.stream_id))]
                req = Request(frame.stream_id, fields)
                open_requests[frame.stream_id] = req
                with self.cond:
                    self.requests.append((conn.index, req))
        elif isinstance(frame, DataFrame) and frame.stream_id in open_requests:
            open_requests[frame.stream_id].body += frame.data
        if "END_STREAM" in frame.flags and frame.stream_id in open_requests:
            req = open_requests.pop(frame.stream_id)
            threading.Thread(target=self.script, args=(conn, req), daemon=True).start()
