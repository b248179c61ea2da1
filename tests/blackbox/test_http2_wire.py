"""What an HTTP/2 server sees of the client, frame by frame, against a
scripted peer over TLS: the opening SETTINGS and WINDOW_UPDATE, one
acknowledgement per SETTINGS, PING answers, flow control in both directions,
the content-length and trailer rules with the RST_STREAM codes they send.
Each table row is (peer script, expected client frames, expected output)."""
import unittest

from h2_cases import (JSON, has_cause, OPENING, STATS, STATS_OUT, after_request, answer_stats, stat_args,
                      stat_env)
from h2_peer import ACK, END_HEADERS, END_STREAM, H2Peer, raw
from harness import run, write_file
from pki import PkiTestCase

GOODBYE = ["GOAWAY 0 NO_ERROR", "EOF"]


def reset_cause(text):
    return "stream error detected: " + text


class Exchange(PkiTestCase):
    def stat(self, peer):
        return run(stat_args(self.pki), env=stat_env(peer.url), timeout=60)

    def check(self, peer, r, frames, status, out=None, cause=None):
        err = r.stderr.decode()
        self.assertEqual(r.returncode, status, err)
        if out is not None:
            self.assertEqual(r.stdout.decode(), out)
        if cause:
            self.assertTrue(has_cause(err, cause), err)
        self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
        self.assertEqual(after_request(peer.frames(0)), frames, "\n".join(peer.json_lines))


class SettingsAndPing(Exchange):
    def test_opening_acknowledgements_and_ping_answers(self):
        pings = [bytes([i] * 8) for i in (1, 2, 3)]

        def on_connect(conn):
            conn.send(raw("PING", 0, 0, pings[0]),
                      raw("SETTINGS", 0, 0, bytes.fromhex("000300000064")),   # max_concurrent_streams 100
                      raw("PING", 0, 0, pings[1]),
                      raw("SETTINGS", 0, 0, bytes.fromhex("000100000000")),   # header_table_size 0
                      raw("SETTINGS", 0, 0, b""),
                      raw("PING", ACK, 0, b"unsolicit"[:8]),                  # an answer nobody asked for
                      raw("PING", 0, 0, pings[2]))

        with H2Peer(self.pki, answer_stats, on_connect=on_connect) as peer:
            r = self.stat(peer)
            self.assertEqual((r.returncode, r.stdout.decode(), r.stderr), (0, STATS_OUT, b""))
            self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            frames = peer.frames(0)
            # The preface, then exactly the four settings and the connection window.
            self.assertEqual(frames[:2], OPENING)
            self.assertEqual(frames.count("SETTINGS ack"), 4)
            self.assertEqual([f for f in frames if f.startswith("PING")], ["PING ack " + p.hex() for p in pings])
            self.assertEqual(frames[-2:], GOODBYE)
            # The request written after the table size 0 still decodes (python3-hpack checks the update).
            [(_, req)] = peer.requests
            self.assertEqual(req.get(":path"), "/admin/stats")


class FlowControl(Exchange):
    def test_a_body_larger_than_the_stream_window_is_released_as_it_is_read(self):
        # 3 MiB of JSON whitespace: more than the 2 MiB stream window, so the
        # peer (which keeps to the windows) finishes only if the client
        # returns what it has read.
        body = '{"misses": 3,' + " " * (3 << 20) + '"entries": 5}'

        def script(conn, req):
            conn.send(conn.head(req.stream, 200, JSON))
            conn.send_body(req.stream, body.encode())

        with H2Peer(self.pki, script) as peer:
            r = self.stat(peer)
            self.assertEqual((r.returncode, r.stdout.decode()), (0, STATS_OUT), r.stderr.decode())
            updates = [int(f.split()[2]) for f in peer.frames(0) if f.startswith("WINDOW_UPDATE 1 ")]
            self.assertGreaterEqual(sum(updates) + (2 << 20), len(body), peer.frames(0))

    def test_a_withheld_window_stops_the_upload_at_65535_bytes(self):
        urls = "".join(f"https://example.com/page/{i:06d}\n" for i in range(6000))
        path = write_file(self.tmp.name, "urls.txt", urls)
        seen = {}

        def on_open(conn, req):
            # The peer's windows are the initial 65,535 bytes: the client must stop there.
            peer.wait_until(lambda: len(req.body) >= 65535)
            peer.wait_until(lambda: len(req.body) > 65535 or req.ended, timeout=0.5)
            seen["withheld"] = len(req.body)
            conn.send(raw("WINDOW_UPDATE", 0, 0, (1 << 20).to_bytes(4, "big")),
                      raw("WINDOW_UPDATE", 0, req.stream, (1 << 20).to_bytes(4, "big")))

        def script(conn, req):
            seen["body"] = req.body
            conn.respond(req.stream, 200, '{"success": true, "message": "ok", "total_urls": 6000}', JSON)

        with H2Peer(self.pki, script, on_open=on_open) as peer:
            r = run(["--admin-ca", self.pki.path("ca.pem"), "launch", "start", "--urls-file", path],
                    env=stat_env(peer.url), timeout=60)
            self.assertEqual(r.returncode, 0, r.stderr.decode())
            self.assertEqual(seen["withheld"], 65535)
            self.assertEqual(seen["body"], ('{"urls":[' + ",".join(f'"{u}"' for u in urls.split()) + "]}").encode())
            self.assertIn("Total URLs: 6000", r.stdout.decode())
            sizes = [int(f.split()[2]) for f in peer.frames(0) if f.startswith("DATA 1 ")]
            self.assertEqual(sum(sizes), len(seen["body"]))
            self.assertTrue(all(s <= 16384 for s in sizes), sizes)

    def test_an_answer_or_a_reset_while_the_body_is_still_sent(self):
        # The client stops at the initial 65,535-byte windows; the peer acts
        # then, while the upload is unfinished. The answer is read meanwhile:
        # a reset ends the body only, and what the response waiter reads ends
        # the request.
        urls = "".join(f"https://example.com/page/{i:06d}\n" for i in range(6000))
        path = write_file(self.tmp.name, "urls2.txt", urls)
        body_size = len(('{"urls":[' + ",".join(f'"{u}"' for u in urls.split()) + "]}").encode())
        big = (0x7FFFFFFF).to_bytes(4, "big")
        opened = (1 << 20).to_bytes(4, "big")
        too_large = ('{"error": "too many URLs"}', JSON)

        def overflow(conn, req):
            conn.send(raw("WINDOW_UPDATE", 0, req.stream, big), raw("WINDOW_UPDATE", 0, req.stream, big))

        def answer_then_reset(conn, req):
            conn.respond(req.stream, 413, *too_large)
            conn.rst(req.stream, 0)

        def answer_then_open(conn, req):
            conn.respond(req.stream, 413, *too_large)
            conn.send(raw("WINDOW_UPDATE", 0, 0, opened), raw("WINDOW_UPDATE", 0, req.stream, opened))

        refused = "Error: Launch start failed (413 Payload Too Large): too many URLs\n"
        rows = [
            # (name, what the peer does, bytes of body sent, client frames besides DATA, the error's
            # cause under "Caused by:" or its whole text)
            ("a stream window pushed past its limit", overflow, 65535, ["RST_STREAM 1 FLOW_CONTROL_ERROR", *GOODBYE],
             reset_cause("flow-control protocol violated")),
            ("a complete answer, then RST_STREAM NO_ERROR", answer_then_reset, 65535, GOODBYE, refused),
            ("a complete answer, then the windows open", answer_then_open, body_size, GOODBYE, refused),
        ]
        for name, act, sent, frames, error in rows:
            def on_open(conn, req):
                peer.wait_until(lambda: len(req.body) >= 65535)
                act(conn, req)

            with self.subTest(name), H2Peer(self.pki, lambda conn, req: None, on_open=on_open) as peer:
                r = run(["--admin-ca", self.pki.path("ca.pem"), "launch", "start", "--urls-file", path],
                        env=stat_env(peer.url), timeout=60)
                err = r.stderr.decode()
                self.assertEqual(r.returncode, 1, err)
                if error.startswith("Error:"):
                    self.assertEqual(err, error)
                else:
                    self.assertTrue(has_cause(err, error), err)
                self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
                rest = after_request(peer.frames(0))
                data = [f for f in rest if f.startswith("DATA 1 ")]
                self.assertEqual(sum(int(f.split()[2]) for f in data), sent, rest)
                self.assertEqual([f for f in rest if not f.startswith("DATA 1 ")], frames, "\n".join(peer.json_lines))


class ContentLengthAndTrailers(Exchange):
    def test_table(self):
        protocol_error = reset_cause("unspecific protocol error detected")
        body = STATS.encode()

        def head(fields, end=False):
            return lambda conn, req: conn.head(req.stream, fields[0], fields[1:], end=end)

        def frames(*parts):
            def script(conn, req):
                out = []
                for p in parts:
                    if callable(p):
                        out.append(p(conn, req))
                    else:
                        kind, payload, end = p
                        if kind == "DATA":
                            out.append(conn.data(req.stream, payload, end=end))
                        else:  # trailers
                            block = conn.block(payload)
                            out.append(raw("HEADERS", END_HEADERS | (END_STREAM if end else 0), req.stream, block))
                conn.send(*out)
            return script

        cl = ("content-length", str(len(body)))
        rows = [
            # (name, script, client frames, exit status, output, cause)
            ("exact content-length", frames(head((200, cl, *JSON)), ("DATA", body, True)),
             GOODBYE, 0, STATS_OUT, None),
            ("content-length larger than the body", frames(head((200, ("content-length", "99"))), ("DATA", body, True)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
            ("content-length smaller than the body", frames(head((200, ("content-length", "3"))), ("DATA", body, True)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
            ("content-length not a number", frames(head((200, ("content-length", "1e3"))), ("DATA", body, True)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
            # A stream closed at both ends takes the reset in its state alone: no RST_STREAM.
            ("END_STREAM on a head announcing a body", frames(head((200, ("content-length", "5")), end=True)),
             GOODBYE, 1, "", protocol_error),
            ("trailers after the body", frames(head((200, *JSON)), ("DATA", body, False),
                                               ("TRAILERS", [("x-checksum", "abc")], True)),
             GOODBYE, 0, STATS_OUT, None),
            ("trailers before the announced length", frames(head((200, ("content-length", "99"))), ("DATA", body, False),
                                                            ("TRAILERS", [("x-checksum", "abc")], True)),
             GOODBYE, 1, "", protocol_error),
            ("trailers without END_STREAM", frames(head((200, *JSON)), ("DATA", body, False),
                                                  ("TRAILERS", [("x-checksum", "abc")], False)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
            ("informational heads before the answer", frames(head((103, ("link", "</a>"))), head((100,)),
                                                             head((200, cl)), ("DATA", body, True)),
             GOODBYE, 0, STATS_OUT, None),
            ("a connection-specific field in the answer", frames(head((200, ("connection", "close"))),
                                                                 ("DATA", body, True)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
            ("a pseudo-header after a field", lambda conn, req: conn.send(
                raw("HEADERS", END_HEADERS, req.stream, conn.block([("x-a", "1"), (":status", "200")])),
                conn.data(req.stream, body, True)),
             ["RST_STREAM 1 PROTOCOL_ERROR", *GOODBYE], 1, "", protocol_error),
        ]
        for name, script, expected, status, out, cause in rows:
            with self.subTest(name), H2Peer(self.pki, script) as peer:
                self.check(peer, self.stat(peer), expected, status, out, cause)

    def test_data_on_a_released_stream_answers_stream_closed(self):
        def script(conn, req):
            if req.get(":path") == "/admin/stats":
                conn.respond(req.stream, 307, b"", [("location", "/admin/stats?again")])
            else:
                # Stream 1 is finished and released by now.
                conn.send(conn.data(1, b"late", end=True))
                peer.wait_for_frame(0, "RST_STREAM 1 STREAM_CLOSED", timeout=5)
                answer_stats(conn, req)

        with H2Peer(self.pki, script) as peer:
            r = self.stat(peer)
            self.assertEqual((r.returncode, r.stdout.decode()), (0, STATS_OUT), r.stderr.decode())
            self.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            self.assertEqual(after_request(peer.frames(0)), ["HEADERS 3 es", "RST_STREAM 1 STREAM_CLOSED", *GOODBYE])


if __name__ == "__main__":
    unittest.main()
