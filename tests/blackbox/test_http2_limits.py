"""The GOAWAYs with other codes than PROTOCOL_ERROR, each from a limit as the
peer sees it: the frame size, the connection flow-control window, the
CONTINUATION data of an over-size block, and ENHANCE_YOUR_CALM with its four
debug texts (small DATA frames, CONTINUATION frames, a header list four
times the limit, stream errors found by the engine). Rows are (peer script,
expected client frames, expected output)."""
import unittest

from h2_cases import (CALM, STATUS_200, after_request, check_goaway_rows, has_cause, long_literal, sends,
                      stat_args, stat_env, u32)
from h2_peer import END_HEADERS, H2Peer, raw
from harness import run
from pki import PkiTestCase


class Limits(PkiTestCase):
    def test_each_limit_ends_the_connection_with_its_code(self):
        # 18,264 bytes of header list from a 3 KB frame (one field indexed, then
        # named five more times), ending inside a literal, so that the block's
        # buffer still holds bytes when the next fragment comes.
        over_size = STATUS_200 + long_literal(b"x-big", b"v" * 3000, True) + b"\xbe" * 5 + b"\x00\x05x-"
        rows = [
            # A length over the 16,384 the client announced, refused before its payload.
            ("frame over the maximum size", sends(lambda s: raw("DATA", 0, s, b"x" * 16385)),
             "FRAME_SIZE_ERROR", "connection error detected: frame with invalid size"),
            ("connection window past 2^31-1", sends(raw("WINDOW_UPDATE", 0, 0, u32(0x7FFFFFFF))),
             "FLOW_CONTROL_ERROR", "connection error detected: flow-control protocol violated"),
            ("CONTINUATION data past an over-size block",
             sends(lambda s: raw("HEADERS", 0, s, over_size), lambda s: raw("CONTINUATION", 0, s, b"\x88" * 16384)),
             "COMPRESSION_ERROR", "connection error detected: unable to maintain the header compression context"),
            ("101 empty DATA frames",
             sends(lambda s: raw("HEADERS", END_HEADERS, s, STATUS_200), *[lambda s: raw("DATA", 0, s)] * 101),
             "ENHANCE_YOUR_CALM too_many_data_frames", CALM.format("too_many_data_frames")),
            ("six CONTINUATION frames without END_HEADERS",
             sends(lambda s: raw("HEADERS", 0, s, STATUS_200), *[lambda s: raw("CONTINUATION", 0, s, b"")] * 6),
             "ENHANCE_YOUR_CALM too_many_continuations", CALM.format("too_many_continuations")),
            # One 4,000-byte field indexed, then named 16 more times by its index:
            # over 65,536 bytes (four times the list limit) decoded from a 4 KB frame.
            ("a header list four times the limit",
             sends(lambda s: raw("HEADERS", END_HEADERS, s,
                                 STATUS_200 + long_literal(b"x-big", b"v" * 4000, True) + b"\xbe" * 16)),
             "ENHANCE_YOUR_CALM header_list_way_too_large", CALM.format("header_list_way_too_large")),
        ]
        check_goaway_rows(self, rows)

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
