"""A scripted HTTP/2 server over TLS (ALPN "h2") for tests of the program's
HTTP client: it logs every frame each client connection sends (as a short
description and as one JSON line), decodes the request heads, and lets a test
script answer each request with frames of its choice, valid or not (`raw`
builds any frame from its type, flags, stream and payload). Built on
python3-hyperframe and python3-hpack.

    def script(conn, req):            # called once a request's END_STREAM arrived
        conn.respond(req.stream, 200, b'{"a": 1}', [("content-type", "application/json")])

    with H2Peer(pki, script) as peer:
        ... run the program against peer.url ...
        peer.frames(0)   # ["SETTINGS 2=0 4=2097152 5=16384 6=16384", "WINDOW_UPDATE 0 5177345", "HEADERS 1 es", ...]
        peer.json_lines  # ['{"conn": 0, "type": "SETTINGS", "stream": 0, "flags": [], ...}', ...]

With H2_PEER_LOG set to a file name, every JSON line is also appended there.

Hooks: `on_connect(conn)` right after the client's preface, `on_open(conn, req)`
when a request's head has arrived (before its body). Each runs in a thread of
its own and may block on `peer.wait_until`. The connection's own thread does
all socket work without blocking: it writes what the scripts queued as the
client takes it and keeps reading meanwhile, so a flood never deadlocks
against a client that waits for its answers to leave.
"""
import json
import os
import select
import socket
import ssl
import struct
import threading
import time

from hpack import Decoder, Encoder
from hyperframe.frame import (ContinuationFrame, DataFrame, Frame, GoAwayFrame, HeadersFrame, PingFrame,
                              PriorityFrame, PushPromiseFrame, RstStreamFrame, SettingsFrame, WindowUpdateFrame)

PREFACE = b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"
CODES = {0: "NO_ERROR", 1: "PROTOCOL_ERROR", 2: "INTERNAL_ERROR", 3: "FLOW_CONTROL_ERROR", 4: "SETTINGS_TIMEOUT",
         5: "STREAM_CLOSED", 6: "FRAME_SIZE_ERROR", 7: "REFUSED_STREAM", 8: "CANCEL", 9: "COMPRESSION_ERROR",
         10: "CONNECT_ERROR", 11: "ENHANCE_YOUR_CALM", 12: "INADEQUATE_SECURITY", 13: "HTTP_1_1_REQUIRED"}
TYPES = {"DATA": 0, "HEADERS": 1, "PRIORITY": 2, "RST_STREAM": 3, "SETTINGS": 4, "PUSH_PROMISE": 5, "PING": 6,
         "GOAWAY": 7, "WINDOW_UPDATE": 8, "CONTINUATION": 9}
END_STREAM, ACK, END_HEADERS, PADDED, PRIORITY = 0x1, 0x1, 0x4, 0x8, 0x20


def raw(kind, flags, stream, payload=b""):
    """One frame as bytes, whatever its content: kind is a type name or number."""
    kind = TYPES.get(kind, kind)
    return struct.pack(">I", len(payload))[1:] + bytes([kind, flags]) + struct.pack(">I", stream) + payload


class Request:
    def __init__(self, stream, headers):
        self.stream = stream
        self.headers = headers  # [(name, value)] in wire order, pseudo-headers included
        self.body = b""
        self.ended = False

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
        return ("PING ack " if "ACK" in f.flags else "PING ") + f.opaque_data.hex()
    if isinstance(f, SettingsFrame):
        if "ACK" in f.flags:
            return "SETTINGS ack"
        return "SETTINGS " + " ".join(f"{k}={v}" for k, v in sorted(f.settings.items()))
    return type(f).__name__


def as_json(index, f, length):
    """One client frame as a JSON line: connection, type, stream, flags,
    payload length and the fields of its kind."""
    rec = {"conn": index, "type": type(f).__name__.replace("Frame", "").upper(), "stream": f.stream_id,
           "flags": sorted(f.flags), "length": length}
    if isinstance(f, DataFrame):
        rec["data"] = len(f.data)
    elif isinstance(f, RstStreamFrame):
        rec["error"] = CODES.get(f.error_code, f.error_code)
    elif isinstance(f, WindowUpdateFrame):
        rec["increment"] = f.window_increment
    elif isinstance(f, GoAwayFrame):
        rec.update(last_stream=f.last_stream_id, error=CODES.get(f.error_code, f.error_code),
                   debug=f.additional_data.decode("latin-1"))
    elif isinstance(f, PingFrame):
        rec["opaque"] = f.opaque_data.hex()
    elif isinstance(f, SettingsFrame):
        rec["settings"] = {str(k): v for k, v in sorted(f.settings.items())}
    return json.dumps(rec)


class Conn:
    """One client connection as the scripts see it."""

    def __init__(self, peer, sock, index):
        self.peer, self.sock, self.index = peer, sock, index
        self.encoder = Encoder()
        self.lock = threading.Lock()
        self.out = bytearray()  # written by the connection's own thread (one SSL object, one thread)
        self.closing = False
        # The client's receive windows as this side has used them, for send_body.
        self.initial_window = 65535
        self.conn_window = 65535
        self.stream_windows = {}
        self.flow_queue = []  # [stream, bytes, end] waiting for window

    def send(self, *frames):
        with self.lock:
            for f in frames:
                self.out += f.serialize() if isinstance(f, Frame) else f

    def take_output(self):
        with self.lock:
            self._pump_flow()
            out, self.out = bytes(self.out), bytearray()
            return out

    def head(self, stream, status, headers=(), end=False):
        with self.lock:
            block = self.encoder.encode([(":status", str(status)), *headers])
        f = HeadersFrame(stream, block)
        f.flags.add("END_HEADERS")
        if end:
            f.flags.add("END_STREAM")
        return f

    def block(self, headers):
        """An HPACK block from this connection's encoder."""
        with self.lock:
            return self.encoder.encode(list(headers))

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

    def send_body(self, stream, body, end=True):
        """Queues DATA frames of at most 16,384 bytes that go out only as far
        as the client's connection and stream windows allow."""
        with self.lock:
            self.flow_queue.append([stream, bytes(body), end])

    def _pump_flow(self):
        while self.flow_queue:
            item = self.flow_queue[0]
            stream, body, end = item
            window = self.stream_windows.setdefault(stream, self.initial_window)
            n = min(16384, len(body), window, self.conn_window)
            if n == 0 and body:
                return
            self.stream_windows[stream] -= n
            self.conn_window -= n
            item[1] = body[n:]
            last = not item[1]
            f = DataFrame(stream, body[:n])
            if last and end:
                f.flags.add("END_STREAM")
            self.out += f.serialize()
            if last:
                self.flow_queue.pop(0)

    def window_update(self, frame):
        with self.lock:
            if frame.stream_id == 0:
                self.conn_window += frame.window_increment
            else:
                w = self.stream_windows.setdefault(frame.stream_id, self.initial_window)
                self.stream_windows[frame.stream_id] = w + frame.window_increment

    def client_settings(self, frame):
        with self.lock:
            if 4 in frame.settings:
                delta = frame.settings[4] - self.initial_window
                self.initial_window = frame.settings[4]
                for s in self.stream_windows:
                    self.stream_windows[s] += delta

    def rst(self, stream, code):
        self.send(RstStreamFrame(stream, error_code=code))

    def goaway(self, last, code=0, debug=b""):
        self.send(GoAwayFrame(0, last_stream_id=last, error_code=code, additional_data=debug))

    def close(self):
        self.closing = True


class H2Peer:
    def __init__(self, pki, script, alpn=("h2",), settings=None, on_connect=None, on_open=None):
        self.script = script
        self.on_connect = on_connect
        self.on_open = on_open
        self.ctx = pki.server_context()
        self.ctx.set_alpn_protocols(list(alpn))
        self.settings = settings or {}
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.url = f"https://127.0.0.1:{self.port}"
        self.log = []         # one list of frame descriptions per connection
        self.json_lines = []  # every client frame of every connection as a JSON line
        self.requests = []    # (connection index, Request)
        self.alpn_selected = []
        self.cond = threading.Condition()
        self.stopping = False

    def __enter__(self):
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.stopping = True
        self.listener.close()

    def frames(self, conn):
        with self.cond:
            return list(self.log[conn]) if conn < len(self.log) else []

    def wait_until(self, test, timeout=10):
        """Waits until test() is true (checked whenever a frame arrives); its last value."""
        end = time.monotonic() + timeout
        with self.cond:
            while not test():
                left = end - time.monotonic()
                if left <= 0:
                    return test()
                self.cond.wait(min(left, 0.1))
            return True

    def wait_for_frame(self, conn, text, timeout=10):
        """Waits until connection `conn` has sent a frame described as `text`."""
        return self.wait_until(lambda: conn < len(self.log) and text in self.log[conn], timeout)

    def _accept(self):
        while not self.stopping:
            try:
                raw_sock, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(raw_sock,), daemon=True).start()

    def _record(self, index, text, line=None):
        with self.cond:
            self.log[index].append(text)
            if line:
                self.json_lines.append(line)
                if os.environ.get("H2_PEER_LOG"):
                    with open(os.environ["H2_PEER_LOG"], "a") as f:
                        f.write(line + "\n")
            self.cond.notify_all()

    def _hook(self, fn, *args):
        if fn:
            threading.Thread(target=fn, args=args, daemon=True).start()

    def _serve(self, raw_sock):
        raw_sock.settimeout(10)
        try:
            sock = self.ctx.wrap_socket(raw_sock, server_side=True)
        except (OSError, ssl.SSLError):
            raw_sock.close()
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
            self._hook(self.on_connect, conn)
            state = {"decoder": Decoder(), "open": {}, "block": {}}
            sock.setblocking(False)
            pending = b""
            deadline = time.monotonic() + 120  # no test connection lives longer
            while time.monotonic() < deadline:
                while len(buf) >= 9:
                    length = int.from_bytes(buf[:3], "big")
                    if len(buf) < 9 + length:
                        break
                    frame, _ = Frame.parse_frame_header(memoryview(buf[:9]))
                    frame.parse_body(memoryview(buf[9:9 + length]))
                    buf = buf[9 + length:]
                    self._record(index, describe(frame), as_json(index, frame, length))
                    self._handle(conn, frame, state)
                pending += conn.take_output()
                pending = self._write(sock, pending)
                if conn.closing and not pending:
                    self._record(index, "CLOSED")
                    return
                chunk = self._read(sock, bool(pending))
                if chunk == b"":
                    self._record(index, "EOF")
                    return
                if chunk:
                    buf += chunk
        except (OSError, ssl.SSLError) as e:
            self._record(index, "ERROR " + type(e).__name__)
        finally:
            try:
                sock.close()
            except OSError:
                pass

    @staticmethod
    def _write(sock, pending):
        """Writes as much of `pending` as the client takes now; the rest."""
        while pending:
            try:
                n = sock.send(pending[:65536])
            except (ssl.SSLWantWriteError, ssl.SSLWantReadError, BlockingIOError):
                return pending
            pending = pending[n:]
        return pending

    @staticmethod
    def _read(sock, writing):
        """The bytes the client sent within a moment; b"" at its end of input, None when nothing came."""
        if not sock.pending():
            ready = select.select([sock], [sock] if writing else [], [], 0.02)
            if sock not in ready[0]:
                return None
        out = b""
        while True:
            try:
                chunk = sock.recv(65536)
            except (ssl.SSLWantReadError, ssl.SSLWantWriteError, BlockingIOError):
                return out or None
            if not chunk:
                return out or b""
            out += chunk
            if len(out) >= 1 << 20:
                return out

    def _handle(self, conn, frame, state):
        decoder, open_requests, block = state["decoder"], state["open"], state["block"]
        if isinstance(frame, SettingsFrame) and "ACK" not in frame.flags:
            conn.client_settings(frame)
            ack = SettingsFrame(0)
            ack.flags.add("ACK")
            conn.send(ack)
        elif isinstance(frame, PingFrame) and "ACK" not in frame.flags:
            pong = PingFrame(0, frame.opaque_data)
            pong.flags.add("ACK")
            conn.send(pong)
        elif isinstance(frame, WindowUpdateFrame):
            conn.window_update(frame)
        elif isinstance(frame, (HeadersFrame, ContinuationFrame)):
            block[frame.stream_id] = block.get(frame.stream_id, b"") + frame.data
            if "END_HEADERS" in frame.flags:
                fields = [(n.decode() if isinstance(n, bytes) else n, v.decode() if isinstance(v, bytes) else v)
                          for n, v in decoder.decode(block.pop(frame.stream_id))]
                req = Request(frame.stream_id, fields)
                open_requests[frame.stream_id] = req
                with self.cond:
                    self.requests.append((conn.index, req))
                self._hook(self.on_open, conn, req)
        elif isinstance(frame, DataFrame) and frame.stream_id in open_requests:
            with self.cond:
                open_requests[frame.stream_id].body += frame.data
        if "END_STREAM" in frame.flags and frame.stream_id in open_requests:
            req = open_requests.pop(frame.stream_id)
            with self.cond:
                req.ended = True
            self._hook(self.script, conn, req)


__all__ = ["H2Peer", "Request", "raw", "describe", "CODES", "END_STREAM", "ACK", "END_HEADERS", "PADDED",
           "PRIORITY", "PriorityFrame", "PushPromiseFrame", "PingFrame", "SettingsFrame", "WindowUpdateFrame"]
