"""Times `corvane-cli log` reading 1,000,000 recorded request events from a
loopback server (parse, no filter or a filter, print to a file) beside
`curl -N` just receiving the same stream from the same server.

    python3 bench/log_vs_curl.py build/release/cli/corvane-cli [EVENTS] [PAIRS]

The server sends the stream in 64 KiB chunks and then ends it; the next
request to the stream path gets 404, which ends `log`. The time of `log` is
taken from its start to its "Connection lost." line, so the reconnect wait is
not counted. Peak memory is the child's maximum resident set size. Each run
is paired with a curl run just before it (seven pairs by default): the
median of the per-pair ratios is reported, beside the median of each side.
Beside each `log` run stands the time of writing its output again to the
same file on its own: `log` cannot print faster than the file takes it.
"""
import os
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from recorded_events import BLOCK, block  # noqa: E402

CHUNK = 64 * 1024


class StreamServer:
    def __init__(self, events):
        text = block().encode()
        pieces = [text[i:i + CHUNK] for i in range(0, len(text), CHUNK)]
        self.framed = b"".join(b"%x\r\n%s\r\n" % (len(p), p) for p in pieces)
        self.repeats = events // BLOCK
        self.total = len(text) * self.repeats
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.streams_left = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            conn, _ = self.sock.accept()
            threading.Thread(target=self._handle, args=(conn,), daemon=True).start()

    def _handle(self, conn):
        with conn:
            buf = b""
            while b"\r\n\r\n" not in buf:
                data = conn.recv(65536)
                if not data:
                    return
                buf += data
            if self.streams_left > 0:
                self.streams_left -= 1
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                             b"Transfer-Encoding: chunked\r\n\r\n")
                for _ in range(self.repeats):
                    conn.sendall(self.framed)
                conn.sendall(b"0\r\n\r\n")
            else:
                conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}"


def timed(cmd, env=None, stop_line=None, stdout=subprocess.DEVNULL):
    """(seconds, peak RSS in MiB) of one run; the time ends at `stop_line` on
    standard error when given, else at the exit."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=stdout, stderr=subprocess.PIPE)
    end = None
    for line in p.stderr:
        if stop_line and stop_line in line and end is None:
            end = time.monotonic()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = status
    if end is None:
        end = time.monotonic()
    return end - start, usage.ru_maxrss / 1024


def main():
    cli = sys.argv[1]
    events = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    turns = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    server = StreamServer(events)
    url = server.url + "/admin/events/requests"
    print(f"stream: {events} events, {server.total / 1e6:.0f} MB")
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORVANE_")}
    env["CORVANE_ADMIN_URL"] = server.url
    runs = [("log --format json", ["--format", "json"]),
            ("log (pretty)", []),
            ("log --url '/products/*' -s 200", ["--url", "/products/*", "-s", "200"])]
    curl_label = "curl -N (receive only)"
    samples = {label: [] for label in [curl_label] + [label for label, _ in runs]}
    ratios = {label: [] for label, _ in runs}
    floors = {label: [] for label, _ in runs}
    out_path = "/tmp/corvane-log-vs-curl.out"
    for _ in range(turns):
        for label, args in runs:
            # One pair: curl, then `log`, in the same seconds.
            server.streams_left = 1
            curl = timed(["curl", "-N", "-s", "-o", "/dev/null", url])
            samples[curl_label].append(curl)
            server.streams_left = 1
            with open(out_path, "w") as out:
                run = timed([cli, "log", *args], env=env, stop_line=b"Connection lost.", stdout=out)
            samples[label].append(run)
            ratios[label].append(run[0] / curl[0])
            floors[label].append(write_floor(out_path))
    med = statistics.median
    print(f"{turns} pairs per run, curl and `log` in turn; medians (time, peak RSS; the ratio is the median "
          "of the per-pair ratios)")
    for label in samples:
        secs, rss = med(s[0] for s in samples[label]), med(s[1] for s in samples[label])
        line = f"{label:34} {secs:6.2f} s  {events / secs / 1000:7.0f}k events/s  peak RSS {rss:6.1f} MiB"
        if ratios.get(label):
            line += f"  x{med(ratios[label]):4.2f} of curl"
            size, floor_secs = sorted(floors[label])[len(floors[label]) // 2]
            line += f"  (writing its {size / 1e6:.0f} MB of output alone: {floor_secs:.2f} s)"
        print(line)


def write_floor(path):
    """(bytes, seconds) of writing as many bytes as `log` just printed to the
    same file again, in 256 KiB writes: the least time printing can take.
    (The bytes are not read back: what this process holds, a child forked
    from it would count in its peak memory.)"""
    size = os.path.getsize(path)
    piece = b"x" * (256 * 1024)
    with open(path, "wb", buffering=0) as f:
        start = time.monotonic()
        for at in range(0, size, len(piece)):
            f.write(piece[:size - at])
        secs = time.monotonic() - start
    return size, secs

if __name__ == "__main__":
    main()
