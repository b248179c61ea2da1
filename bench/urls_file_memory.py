"""Peak memory and time of `launch start --urls-file` with a large URL file
(by default 100 MB, about 3.6 million URLs), against a loopback server that
takes the start request and answers it.

    python3 bench/urls_file_memory.py build/release/cli/corvane-cli [MEGABYTES]

Peak memory is the child's maximum resident set size; the file size is
printed beside it. The server reads the whole body and checks the URL count.
"""
import json
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time


def write_url_file(path, megabytes):
    target = megabytes * 1024 * 1024
    count = 0
    with open(path, "w") as f:
        written = 0
        while True:
            line = f"https://shop.exa/p/{count:09d}\n"
            if written + len(line) > target:
                break
            f.write(line)
            written += len(line)
            count += 1
    return count


class StartServer:
    def __init__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.port = self.sock.getsockname()[1]
        self.received = None
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        conn, _ = self.sock.accept()
        with conn:
            data = b""
            while b"\r\n\r\n" not in data:
                data += conn.recv(65536)
            head, body = data.split(b"\r\n\r\n", 1)
            length = 0
            for line in head.split(b"\r\n")[1:]:
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            chunks = [body]
            got = len(body)
            while got < length:
                piece = conn.recv(1 << 20)
                if not piece:
                    break
                chunks.append(piece)
                got += len(piece)
            self.received = len(json.loads(b"".join(chunks))["urls"])
            answer = json.dumps({"success": True, "message": "started", "total_urls": self.received}).encode()
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n"
                         b"Connection: close\r\n\r\n%s" % (len(answer), answer))


def main():
    cli = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "urls.txt")
        count = write_url_file(path, megabytes)
        size = os.path.getsize(path)
        server = StartServer()
        env = {"PATH": os.environ.get("PATH", ""), "CORVANE_ADMIN_URL": f"http://127.0.0.1:{server.port}",
               "CORVANE_ADMIN_TOKEN": "bench", "NO_COLOR": "1"}
        started = time.monotonic()
        p = subprocess.run([cli, "launch", "start", "--urls-file", path], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.monotonic() - started
        peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        if p.returncode != 0 or server.received != count:
            sys.exit(f"launch start failed (status {p.returncode}, {server.received} of {count} URLs): "
                     f"{p.stderr.decode(errors='replace')}")
        print(f"file: {size / 1048576:.1f} MiB, {count} URLs; time: {elapsed:.2f} s; "
              f"peak RSS: {peak_kib / 1024:.0f} MiB ({peak_kib * 1024 / size:.2f} x the file)")


if __name__ == "__main__":
    main()
