#!/usr/bin/python3
"""`config.check` on a generated 2 MB configuration that uses every typed
table, against parsing the same text alone with toml++: one process each,
CPU time (user + system) and peak resident memory, median of five turns.

    scripts/build bench && bench/config_check_vs_parse.py build/bench
"""
import os
import statistics
import subprocess
import sys
import tempfile

TARGET = 2 * 1024 * 1024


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


def generate(d):
    parts = [tables(d)]
    size = len(parts[0])
    i = 0
    while size < TARGET:
        parts.append(backend(i))
        size += len(parts[-1])
        i += 1
    return "".join(parts), i


def measure(cmd):
    """(CPU seconds, peak resident MiB) of one run of `cmd`."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env={**os.environ, "NO_COLOR": "1"})
    _, status, usage = os.wait4(proc.pid, 0)
    err = proc.stderr.read().decode()
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{cmd[0]} failed: {err}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    cli = os.path.join(build, "cli", "corvane-cli")
    parse = os.path.join(build, "bench", "toml_parse_only")
    with tempfile.TemporaryDirectory() as d:
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=bench",
                        "-keyout", f"{d}/cert.pem", "-out", f"{d}/cert.pem.crt", "-days", "2"],
                       check=True, capture_output=True)
        with open(f"{d}/cert.pem", "a") as f, open(f"{d}/cert.pem.crt") as c:
            f.write(c.read())
        text, backends = generate(d)
        path = os.path.join(d, "corvane.toml")
        with open(path, "w") as f:
            f.write(text)
        runs = {"toml++ parse": [parse, path], "config.check": [cli, "--config", path, "config.check"]}
        results = {}
        for name, cmd in runs.items():
            turns = [measure(cmd) for _ in range(5)]
            results[name] = (statistics.median(t[0] for t in turns), max(t[1] for t in turns))
        print(f"configuration: {len(text)} bytes, {backends} backends")
        base_cpu, base_mem = results["toml++ parse"]
        for name, (cpu, mem) in results.items():
            print(f"{name:14} CPU {cpu * 1000:8.1f} ms ({cpu / base_cpu:4.2f}x)   peak {mem:6.1f} MiB ({mem / base_mem:4.2f}x)")


if __name__ == "__main__":
    main()
