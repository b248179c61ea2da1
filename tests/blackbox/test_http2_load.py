"""The client under volume on one HTTP/2 connection: the HPACK corpus decoded
in one connection's table, and floods of legal frames (PING, SETTINGS,
WINDOW_UPDATE, PRIORITY, unknown types) that must neither break the
connection nor grow the client's memory: every PING and SETTINGS is answered,
and the client reads no further while its answers wait to leave."""
import glob
import json
import os
import unittest

from h2_cases import JSON, STATS, STATS_OUT, run_measured, stat_args, stat_env
from h2_peer import END_HEADERS, H2Peer, raw
from pki import PkiTestCase

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The hpack-test-case stories kept with the repository's test data.
CORPUS = os.path.join(ROOT, "tests", "data", "hpack-test-case")
CONNECTION_SPECIFIC = {"connection", "keep-alive", "proxy-connection", "transfer-encoding", "upgrade"}
# Every list goes out as a 103 head: its own :status would repeat the pseudo-header, and a
# content-length would stay the stream's expected length (the engine reads it from every head).
LEFT_OUT = CONNECTION_SPECIFIC | {"te", "content-length", ":status"}
RESET_TABLE = b"\x20\x3f\xe1\x1f"  # dynamic table size 0, then back to 4,096: an empty table
STATUS_103 = b"\x08\x03103"       # :status 103, literal without indexing


def fits_a_response(headers):
    """Whether a header list is a valid informational head once :status is
    added: none of the fields left out, and under the 16,384-byte list."""
    size = 42 + sum(len(n.encode()) + len(v.encode()) + 32 for n, v in headers)
    return size < 16384 and not any(n in LEFT_OUT for n, _ in headers)


def informational(block):
    """A story's block as a 103 head: the :status goes behind the block's own
    table size updates, which must stay first."""
    at = 0
    while at < len(block) and block[at] & 0xE0 == 0x20:
        at += 1
        if block[at - 1] & 0x1F == 0x1F:
            while block[at] & 0x80:
                at += 1
            at += 1
    return block[:at] + STATUS_103 + block[at:]


def stories():
    """(encoded stories whose every block is a valid response head, header
    lists of the raw-data stories without their connection-specific fields)."""
    encoded, lists = [], []
    for path in sorted(glob.glob(os.path.join(CORPUS, "*", "story_*.json"))):
        with open(path) as f:
            cases = json.load(f)["cases"]
        heads = [[tuple(h.items())[0] for h in c["headers"]] for c in cases]
        if "/raw-data/" in path:
            lists += [kept for kept in ([(n, v) for n, v in h if n not in LEFT_OUT]
                                        for h in heads) if fits_a_response(kept)]
        elif all(fits_a_response(h) for h in heads):
            encoded.append([bytes.fromhex(c["wire"]) for c in cases])
    return encoded, lists


class HpackCorpus(PkiTestCase):
    def test_the_corpus_decodes_in_one_connection_table(self):
        self.assertTrue(os.path.isdir(CORPUS), f"the hpack-test-case corpus is missing: {CORPUS}")
        encoded, lists = stories()
        self.assertTrue(encoded and len(lists) > 3000)

        def script(conn, req):
            frames = []
            # The corpus's own encodings, each story from an empty table.
            for story in encoded:
                for i, block in enumerate(story):
                    frames.append(raw("HEADERS", END_HEADERS, req.stream, (RESET_TABLE if i == 0 else b"")
                                      + informational(block)))
            # Every raw-data header list through one encoder, the table carried from block to block.
            for i, headers in enumerate(lists):
                block = conn.block([(":status", "103")] + headers)
                frames.append(raw("HEADERS", END_HEADERS, req.stream, (RESET_TABLE if i == 0 else b"") + block))
            conn.send(*frames)
            conn.respond(req.stream, 200, STATS, JSON)

        with H2Peer(self.pki, script) as peer:
            rc, out, err, _ = run_measured(stat_args(self.pki), stat_env(peer.url))
            self.assertEqual((rc, out, err), (0, STATS_OUT, ""))
            self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            self.assertEqual([f for f in peer.frames(0) if f.startswith(("RST", "GOAWAY"))], ["GOAWAY 0 NO_ERROR"])


class Floods(PkiTestCase):
    def flood(self, n):
        """Runs `stat` against a peer that sends n frames of each legal kind
        before the answer; (client frames, peak memory in KiB)."""
        def script(conn, req):
            s = req.stream
            for i in range(n):
                conn.send(raw("PING", 0, 0, i.to_bytes(8, "big")), raw("SETTINGS", 0, 0, b""),
                          raw("WINDOW_UPDATE", 0, 0, b"\x00\x00\x00\x01"),
                          raw("PRIORITY", 0, s, b"\x00\x00\x00\x00\x10"),
                          raw(0x0B, 0, 0, b"unknown"), raw(0xFF, 0xFF, s, b""))
            conn.respond(s, 200, STATS, JSON)

        with H2Peer(self.pki, script) as peer:
            # Without the sanitizer's quarantine, freed memory is reused as it would be in the release build.
            rc, out, err, peak = run_measured(stat_args(self.pki), stat_env(
                peer.url, ASAN_OPTIONS="detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0"))
            self.assertEqual((rc, out, err), (0, STATS_OUT, ""))
            self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            return peer.frames(0), peak

    def test_legal_floods_are_answered_and_held_in_bounded_memory(self):
        small_frames, small_peak = self.flood(200)
        frames, peak = self.flood(20000)
        self.assertEqual([f for f in frames if f.startswith("PING")],
                         ["PING ack " + i.to_bytes(8, "big").hex() for i in range(20000)])
        self.assertEqual(frames.count("SETTINGS ack"), 20001)
        self.assertEqual([f for f in frames if f.startswith(("RST", "GOAWAY"))], ["GOAWAY 0 NO_ERROR"])
        # 120,000 frames in, 40,000 answers out: the client holds no more than a few buffers of them.
        self.assertLess(peak - small_peak, 16 * 1024, (small_peak, peak))


if __name__ == "__main__":
    unittest.main()
