"""Every GOAWAY the client sends, with its code and debug data, against a
scripted peer that breaks the rules on purpose: frame and header-block limits
as the peer sees them, flow-control overflow, the CONTINUATION, header-list,
small-DATA and local-reset limits. Each row is (peer script, expected client
frames, expected output); the request fails with the engine's error under
"Caused by:" and the connection ends with the GOAWAY, flushed before the
exit."""
import unittest

from h2_cases import after_request, has_cause, stat_args, stat_env
from h2_peer import ACK, END_HEADERS, END_STREAM, PADDED, PRIORITY, H2Peer, raw
from harness import run
from pki import PkiTestCase

PROTOCOL = "connection error detected: unspecific protocol error detected"
CALM = 'connection error detected: detected excessive load generating behavior (b"{}")'


def literal(name, value):
    """An HPACK literal field without indexing, new name, no Huffman coding
    (lengths below 127)."""
    return bytes([0x00, len(name)]) + name + bytes([len(value)]) + value


def long_literal(name, value, index=False):
    """The same for values of any length (7-bit prefix integers); with
    incremental indexing when `index`."""
    def integer(n, prefix=0x7F):
        if n < prefix:
            return bytes([n])
        out, n = [prefix], n - prefix
        while n >= 128:
            out.append((n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out + [n])
    return bytes([0x40 if index else 0x00]) + integer(len(name)) + name + integer(len(value)) + value


STATUS_200 = bytes([0x88])  # indexed :status 200


def sends(*frames):
    """A script that answers the request with these frames; a frame may be a
    function of the request's stream."""
    def script(conn, req):
        conn.send(*[f(req.stream) if callable(f) else f for f in frames])
    return script


class GoAwayTable(PkiTestCase):
    def test_every_connection_error(self):
        u32 = lambda n: n.to_bytes(4, "big")  # noqa: E731
        # 18,264 bytes of header list from a 3 KB frame (one field indexed, then
        # named five more times), ending inside a literal, so that the block's
        # buffer still holds bytes when the next fragment comes.
        over_size = STATUS_200 + long_literal(b"x-big", b"v" * 3000, True) + b"\xbe" * 5 + b"\x00\x05x-"
        rows = [
            # FRAME_SIZE_ERROR: a length over the 16,384 the client announced, refused before its payload.
            ("frame over the maximum size", sends(lambda s: raw("DATA", 0, s, b"x" * 16385)),
             "FRAME_SIZE_ERROR", "connection error detected: frame with invalid size"),
            # PROTOCOL_ERROR, one row per rule of the frame decoder and the dispatcher.
            ("DATA on stream 0", sends(raw("DATA", 0, 0, b"x")), "PROTOCOL_ERROR", PROTOCOL),
            ("PING on a stream", sends(lambda s: raw("PING", 0, s, b"12345678")), "PROTOCOL_ERROR", PROTOCOL),
            ("PING of 9 bytes", sends(raw("PING", 0, 0, b"123456789")), "PROTOCOL_ERROR", PROTOCOL),
            ("WINDOW_UPDATE of 0", sends(raw("WINDOW_UPDATE", 0, 0, u32(0))), "PROTOCOL_ERROR", PROTOCOL),
            ("SETTINGS of 7 bytes", sends(raw("SETTINGS", 0, 0, b"\x00\x05\x00\x00\x40\x00\x00")),
             "PROTOCOL_ERROR", PROTOCOL),
            ("SETTINGS max_frame_size 16383", sends(raw("SETTINGS", 0, 0, b"\x00\x05" + u32(16383))),
             "PROTOCOL_ERROR", PROTOCOL),
            ("SETTINGS acknowledged twice", sends(raw("SETTINGS", ACK, 0)), "PROTOCOL_ERROR", PROTOCOL),
            ("padding longer than the frame", sends(lambda s: raw("DATA", PADDED, s, b"\x05abc")),
             "PROTOCOL_ERROR", PROTOCOL),
            ("PUSH_PROMISE to a client that disabled push",
             sends(lambda s: raw("PUSH_PROMISE", END_HEADERS, s, u32(2) + STATUS_200)), "PROTOCOL_ERROR", PROTOCOL),
            ("HEADERS opening a server stream", sends(raw("HEADERS", END_HEADERS, 2, STATUS_200)),
             "PROTOCOL_ERROR", PROTOCOL),
            ("CONTINUATION with no block open", sends(lambda s: raw("CONTINUATION", END_HEADERS, s, STATUS_200)),
             "PROTOCOL_ERROR", PROTOCOL),
            ("another frame inside a header block",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), raw("PING", 0, 0, b"12345678")),
             "PROTOCOL_ERROR", PROTOCOL),
            ("CONTINUATION on another stream",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), raw("CONTINUATION", END_HEADERS, 3, b"")),
             "PROTOCOL_ERROR", PROTOCOL),
            ("HPACK index out of the tables", sends(lambda s: raw("HEADERS", END_HEADERS, s, b"\xff\x49")),
             "PROTOCOL_ERROR", PROTOCOL),
            ("a block cut inside a literal", sends(lambda s: raw("HEADERS", END_HEADERS, s,
                                                                 STATUS_200 + literal(b"x-a", b"abc")[:-2])),
             "PROTOCOL_ERROR", PROTOCOL),
            ("RST_STREAM on stream 0", sends(raw("RST_STREAM", 0, 0, u32(8))), "PROTOCOL_ERROR", PROTOCOL),
            ("RST_STREAM on a stream never opened", sends(raw("RST_STREAM", 0, 9, u32(8))),
             "PROTOCOL_ERROR", PROTOCOL),
            ("GOAWAY raising its last stream", sends(raw("GOAWAY", 0, 0, u32(1) + u32(0)),
                                                     raw("GOAWAY", 0, 0, u32(3) + u32(0))),
             "PROTOCOL_ERROR", PROTOCOL),
            # FLOW_CONTROL_ERROR: the connection send window pushed past 2^31-1.
            ("connection window overflow", sends(raw("WINDOW_UPDATE", 0, 0, u32(0x7FFFFFFF))),
             "FLOW_CONTROL_ERROR", "connection error detected: flow-control protocol violated"),
            # COMPRESSION_ERROR: more CONTINUATION data for a block already over the 16,384-byte list.
            ("CONTINUATION data past an over-size block",
             sends(lambda s: raw("HEADERS", 0, s, over_size),
                   lambda s: raw("CONTINUATION", 0, s, b"\x88" * 16384)),
             "COMPRESSION_ERROR", "connection error detected: compression state not updated"),
            # ENHANCE_YOUR_CALM and its four debug texts.
            ("101 empty DATA frames", sends(lambda s: raw("HEADERS", END_HEADERS, s, STATUS_200),
                                            *[lambda s: raw("DATA", 0, s)] * 101),
             "ENHANCE_YOUR_CALM too_many_data_frames", CALM.format("too_many_data_frames")),
            ("six CONTINUATION frames without END_HEADERS",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), *[lambda s: raw("CONTINUATION", 0, s, b"")] * 6),
             "ENHANCE_YOUR_CALM too_many_continuations", CALM.format("too_many_continuations")),
            # One 4,000-byte field indexed, then named 16 more times by its index: over 65,536 bytes
            # (four times the list limit) decoded from a 4 KB frame.
            ("a header list four times the limit",
             sends(lambda s: raw("HEADERS", END_HEADERS, s, STATUS_200 + long_literal(b"x-big", b"v" * 4000, True)
                                 + b"\xbe" * 16)),
             "ENHANCE_YOUR_CALM header_list_way_too_large", CALM.format("header_list_way_too_large")),
        ]
        for name, script, goaway, cause in rows:
            with self.subTest(name), H2Peer(self.pki, script) as peer:
                r = run(stat_args(self.pki), env=stat_env(peer.url), timeout=60)
                err = r.stderr.decode()
                self.assertEqual((r.returncode, r.stdout), (1, b""), err)
                self.assertTrue(has_cause(err, cause), err)
                self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
                self.assertEqual(after_request(peer.frames(0)), ["GOAWAY 0 " + goaway, "EOF"],
                                 "\n".join(peer.json_lines))

    def test_the_1025th_stream_error_found_by_the_engine_ends_the_connection(self):
        # PRIORITY frames naming their own stream are stream errors for
        # streams the server would open: each costs one reset of the 1,024.
        def script(conn, req):
            conn.send(*[raw("PRIORITY", 0, n, n.to_bytes(4, "big") + b"\x10") for n in range(2, 2052, 2)])

        with H2Peer(self.pki, script) as peer:
            r = run(stat_args(self.pki), env=stat_env(peer.url), timeout=60)
            err = r.stderr.decode()
            self.assertEqual(r.returncode, 1, err)
            self.assertTrue(has_cause(err, CALM.format("too_many_internal_resets")), err)
            self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            # The resets go out in order as the client gets to write them; those
            # still queued when the limit is reached are dropped with their streams.
            frames = after_request(peer.frames(0))
            self.assertEqual(frames[-2:], ["GOAWAY 0 ENHANCE_YOUR_CALM too_many_internal_resets", "EOF"])
            self.assertEqual(frames[:-2], [f"RST_STREAM {n} PROTOCOL_ERROR" for n in range(2, 2 * len(frames) - 2, 2)])


if __name__ == "__main__":
    unittest.main()
