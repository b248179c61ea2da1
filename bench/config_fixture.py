"""Shared by the configuration benchmarks: a generated configuration that
uses every typed table (backends with their TLS, health, pool and probe
tables make the bulk), and side-by-side runs of several commands.

Side by side: every turn runs each command once, one after the other
(A B C A B C ...), so a change of machine load touches all of them alike;
a command's figure is the median over the turns of its ratio to the
reference run of the same turn, CPU time (user + system) and peak resident
memory alike.
"""
import os
import statistics
import subprocess
import sys
import tempfile


def tables(d):
    """One of every typed table (besides the backends that make the bulk)."""
    return f'''
[server]
workers = 4
[[server.listeners]]
address = "127.0.0.1:8080"
[[server.listeners]]
address = "127.0.0.1:8443"
tls = true
[server.limits]
max_body_size = "25M"
[server.timeouts]
header_read = "10s"
[tls]
cert_path = "{d}/cert.pem"
key_path = "{d}/cert.pem"
ciphers = "intermediate"
[cache]
max_memory = "4G"
[cache.key]
vary_cookies = ["currency"]
[cache.tags]
max_tags_per_entry = 250
[cache.poisoning]
known_hosts = ["shop.example.com"]
[ttl]
default = "1h"
[[directors]]
name = "main"
backends = ["backend-0", "backend-1"]
strategy = "round_robin"
[[acls]]
name = "office"
ranges = ["10.0.0.0/8"]
[security]
trusted_proxies = ["10.0.0.0/8"]
[logging]
level = "info"
[metrics]
address = "127.0.0.1:9090"
[telemetry]
[admin]
address = "127.0.0.1:9000"
auth_token = "bench-token"
[rules]
[[rules.request]]
name = "static"
match = {{ path = "/static/*" }}
action = "cache"
[persistence]
enabled = false
[error_pages]
[backend_protection]
[refresh]
worker_count = 4
[path_denoiser]
[query_denoiser]
[auth]
[stream_delivery]
[observability]
[commerce]
mode = "bench"
'''


def backend(i):
    return f'''
[[backends]]
name = "backend-{i}"
host = "10.0.{i % 250}.{i % 200 + 1}"
port = 8080
[backends.tls_config]
server_name = "b{i}.example"
[backends.health]
path = "/healthz"
interval = "5s"
[backends.pool]
max_connections = {i % 100 + 1}
idle_timeout = "90s"
[backends.health_probe]
expected_status = [200, 204]
'''


def write_configuration(d, target):
    """Writes a certificate and a configuration of about `target` bytes into
    directory `d`; returns (path, size in bytes, number of backends)."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=bench",
                    "-keyout", f"{d}/cert.pem", "-out", f"{d}/cert.pem.crt", "-days", "2"],
                   check=True, capture_output=True)
    with open(f"{d}/cert.pem", "a") as f, open(f"{d}/cert.pem.crt") as c:
        f.write(c.read())
    path = os.path.join(d, "corvane.toml")
    size = 0
    count = 0
    with open(path, "w") as f:
        head = tables(d)
        f.write(head)
        size += len(head)
        while size < target:
            block = backend(count)
            f.write(block)
            size += len(block)
            count += 1
    return path, size, count


def measure(cmd):
    """(CPU seconds, peak resident MiB) of one run of `cmd`; output discarded."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env={**os.environ, "NO_COLOR": "1"})
    err = proc.stderr.read().decode()
    proc.stderr.close()
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(cmd)} failed: {err}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def side_by_side(runs, turns):
    """`runs`: name -> command, the first being the reference. Returns
    name -> (median CPU s, median peak MiB, median CPU ratio, median memory ratio)."""
    names = list(runs)
    taken = {name: [] for name in names}
    for _ in range(turns):
        for name in names:
            taken[name].append(measure(runs[name]))
    base = taken[names[0]]
    out = {}
    for name in names:
        cpu = [t[0] for t in taken[name]]
        mem = [t[1] for t in taken[name]]
        out[name] = (statistics.median(cpu), statistics.median(mem),
                     statistics.median(t[0] / b[0] for t, b in zip(taken[name], base)),
                     statistics.median(t[1] / b[1] for t, b in zip(taken[name], base)))
    return out


def print_results(results):
    for name, (cpu, mem, cpu_ratio, mem_ratio) in results.items():
        print(f"  {name:22} CPU {cpu * 1000:9.1f} ms ({cpu_ratio:4.2f}x)   peak {mem:7.1f} MiB ({mem_ratio:4.2f}x)")


def main(doc, commands):
    """Command line `[BUILD] [--large]` (BUILD defaults to build/bench): runs
    toml++'s parse and `commands(cli, path)` (name -> command) side by side on
    the 2 MB configuration (21 turns) and, with --large, on 60 MB (3 turns)."""
    args = [a for a in sys.argv[1:] if a != "--large"]
    if any(a.startswith("-") for a in args) or len(args) > 1:
        sys.exit(doc)
    build = args[0] if args else "build/bench"
    cli = os.path.join(build, "cli", "corvane-cli")
    parse = os.path.join(build, "bench", "toml_parse_only")
    sizes = [(2 * 1024 * 1024, 21)] + ([(60 * 1024 * 1024, 3)] if "--large" in sys.argv[1:] else [])
    for target, turns in sizes:
        with tempfile.TemporaryDirectory() as d:
            path, size, backends = write_configuration(d, target)
            print(f"configuration: {size} bytes, {backends} backends, {turns} turns")
            print_results(side_by_side({"toml++ parse": [parse, path], **commands(cli, path)}, turns))
