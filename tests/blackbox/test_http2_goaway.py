"""Every PROTOCOL_ERROR GOAWAY the client sends, one row per rule that a
peer can break: frames on the wrong stream or of the wrong size, SETTINGS
and PING faults, header blocks interrupted or opened where they may not be,
HPACK errors, push to a client that disabled it, resets of streams never
opened and a GOAWAY that raises its last stream. Each row is (peer script,
expected client frames, expected output): the request fails with the
engine's error under "Caused by:" and the connection ends with the GOAWAY,
flushed before the exit."""
import unittest

from h2_cases import PROTOCOL, STATUS_200, check_goaway_rows, literal, sends, u32
from h2_peer import ACK, END_HEADERS, PADDED, raw
from pki import PkiTestCase


class ProtocolErrors(PkiTestCase):
    def test_every_rule_a_peer_can_break(self):
        rows = [
            ("DATA on stream 0", sends(raw("DATA", 0, 0, b"x"))),
            ("PING on a stream", sends(lambda s: raw("PING", 0, s, b"12345678"))),
            ("PING of 9 bytes", sends(raw("PING", 0, 0, b"123456789"))),
            ("WINDOW_UPDATE of 0", sends(raw("WINDOW_UPDATE", 0, 0, u32(0)))),
            ("SETTINGS of 7 bytes", sends(raw("SETTINGS", 0, 0, b"\x00\x05\x00\x00\x40\x00\x00"))),
            ("SETTINGS max_frame_size 16383", sends(raw("SETTINGS", 0, 0, b"\x00\x05" + u32(16383)))),
            ("SETTINGS acknowledged twice", sends(raw("SETTINGS", ACK, 0))),
            ("padding longer than the frame", sends(lambda s: raw("DATA", PADDED, s, b"\x05abc"))),
            ("PUSH_PROMISE to a client that disabled push",
             sends(lambda s: raw("PUSH_PROMISE", END_HEADERS, s, u32(2) + STATUS_200))),
            ("HEADERS opening a server stream", sends(raw("HEADERS", END_HEADERS, 2, STATUS_200))),
            ("CONTINUATION with no block open", sends(lambda s: raw("CONTINUATION", END_HEADERS, s, STATUS_200))),
            ("another frame inside a header block",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), raw("PING", 0, 0, b"12345678"))),
            ("CONTINUATION on another stream",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), raw("CONTINUATION", END_HEADERS, 3, b""))),
            ("HPACK index out of the tables", sends(lambda s: raw("HEADERS", END_HEADERS, s, b"\xff\x49"))),
            ("a block cut inside a literal",
             sends(lambda s: raw("HEADERS", END_HEADERS, s, STATUS_200 + literal(b"x-a", b"abc")[:-2]))),
            ("RST_STREAM on stream 0", sends(raw("RST_STREAM", 0, 0, u32(8)))),
            ("RST_STREAM on a stream never opened", sends(raw("RST_STREAM", 0, 9, u32(8)))),
            ("GOAWAY raising its last stream",
             sends(raw("GOAWAY", 0, 0, u32(1) + u32(0)), raw("GOAWAY", 0, 0, u32(3) + u32(0)))),
        ]
        check_goaway_rows(self, [(name, script, "PROTOCOL_ERROR", PROTOCOL) for name, script in rows])


if __name__ == "__main__":
    unittest.main()
