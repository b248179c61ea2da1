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

from harness import CLI, clean_env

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
