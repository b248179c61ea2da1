"""Shared pieces of the HTTP/2 scenario tests: the command run against a peer,
the answer it expects, and how a connection's client frames are compared.

A scenario is a row of a table: what the peer sends (a script), the frames the
client must send in return, and what the program prints. The client's own
opening (its SETTINGS and connection WINDOW_UPDATE), its answer to the peer's
first SETTINGS and its request HEADERS are checked once (test_http2_wire) and
left out of every other row, since where the answer to the peer's SETTINGS
falls among them depends on timing alone."""
import os
import re
import subprocess
import tempfile
import threading

from h2_peer import H2Peer
from harness import CLI, clean_env, run

STATS = '{"misses": 3, "entries": 5}'
STATS_OUT = '{\n  "entries": 5,\n  "misses": 3\n}\n'
OPENING = ["SETTINGS 2=0 4=2097152 5=16384 6=16384", "WINDOW_UPDATE 0 5177345"]
JSON = [("content-type", "application/json")]


def stat_args(pki):
    return ["--admin-ca", pki.path("ca.pem"), "stat", "--format", "json"]


def stat_env(url, **extra):
    return {"CORVANE_ADMIN_URL": url, "CORVANE_ADMIN_TOKEN": "tok", "NO_COLOR": "1", **extra}


def run_measured(args, env, timeout=90):
    """Runs the program; (exit status, stdout, stderr, peak resident memory in KiB)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.Popen([CLI, *args], env=clean_env(env), stdout=out, stderr=err)
        timer = threading.Timer(timeout, p.kill)
        timer.start()
        _, status, usage = os.wait4(p.pid, 0)
        timer.cancel()
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return p.returncode, out.read().decode(), err.read().decode(), usage.ru_maxrss


def after_request(frames, stream=1):
    """The frames of one connection without the opening, the first SETTINGS
    acknowledgement and the HEADERS of `stream`."""
    rest = list(frames)
    assert rest[:2] == OPENING, rest[:6]
    rest = rest[2:]
    for text in ("SETTINGS ack", f"HEADERS {stream} es", f"HEADERS {stream}"):
        if text in rest:
            rest.remove(text)
            if text.startswith("HEADERS"):
                break
    return rest


def answer_stats(conn, req):
    conn.respond(req.stream, 200, STATS, JSON)


def has_cause(err, cause):
    """Whether stderr shows `cause` right under the HTTP/2 failure in "Caused by:"."""
    return re.search(r"\n    (\d+): http2 error\n    \d+: " + re.escape(cause) + "\n", err) is not None


# The display texts of the connection errors the client finds itself.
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


def check_goaway_rows(test, rows):
    """Runs `stat` once per row (name, peer script, GOAWAY expected after the
    request, the cause the program prints) and checks all three."""
    for name, script, goaway, cause in rows:
        with test.subTest(name), H2Peer(test.pki, script) as peer:
            r = run(stat_args(test.pki), env=stat_env(peer.url), timeout=60)
            err = r.stderr.decode()
            test.assertEqual((r.returncode, r.stdout), (1, b""), err)
            test.assertTrue(has_cause(err, cause), err)
            test.assertTrue(peer.wait_for_frame(0, "EOF"), peer.frames(0))
            test.assertEqual(after_request(peer.frames(0)), ["GOAWAY 0 " + goaway, "EOF"],
                             "\n".join(peer.json_lines))


def u32(n):
    return n.to_bytes(4, "big")
