"""The recorded request-log stream the benchmarks replay: 1,000 distinct
request events (varied methods, paths, queries, statuses, cache verdicts,
tags, backends and header maps), repeated to any length.

    python3 recorded_events.py OUT_FILE [EVENTS]   # writes the stream text
"""
import json
import random
import sys

BLOCK = 1000


def block():
    rng = random.Random(20240501)
    methods = ["GET"] * 8 + ["POST", "HEAD", "PUT", "OPTIONS"]
    caches = ["HIT"] * 6 + ["MISS"] * 2 + ["PASS", "STALE", "EXPIRED", "ERROR"]
    out = []
    for i in range(BLOCK):
        e = {
            "request_id": f"req-{i:08x}-{rng.getrandbits(32):08x}",
            "timestamp": f"2024-05-01T10:{i // 60 % 60:02d}:{i % 60:02d}.{rng.randrange(1000):03d}Z",
            "method": rng.choice(methods),
            "path": rng.choice(["/products/", "/api/v1/items/", "/static/css/", "/search"]) + str(rng.randrange(100000)),
            "host": "shop.example.com",
            "client_ip": f"10.{rng.randrange(256)}.{rng.randrange(256)}.{rng.randrange(256)}",
            "status": rng.choice([200] * 8 + [301, 304, 404, 500]),
            "duration_ms": rng.randrange(400),
            "cache_status": rng.choice(caches),
            "bytes_sent": rng.randrange(200000),
        }
        if rng.random() < 0.5:
            e["query"] = f"ref=home&page={rng.randrange(20)}"
        if rng.random() < 0.6:
            e["cache_age"] = rng.randrange(3600)
            e["cache_ttl"] = rng.randrange(86400)
        if rng.random() < 0.5:
            e["cache_tags"] = [f"tag{rng.randrange(50)}" for _ in range(rng.randrange(1, 6))]
        if rng.random() < 0.7:
            e["backend"] = rng.choice(["web", "api", "static"])
            e["backend_duration_ms"] = rng.randrange(300)
        if rng.random() < 0.2:
            e["request_headers"] = {"accept": "text/html", "user-agent": "bench/1.0"}
            e["response_headers"] = {"content-type": "text/html", "cache-control": "max-age=60"}
        out.append("event: request\ndata: " + json.dumps(e, separators=(",", ":")) + "\n\n")
        if i % 100 == 0:
            out.append(": keep-alive\n\n")
    return "".join(out)


def stream(events):
    """The stream text of `events` request events (a multiple of 1,000)."""
    return block() * (events // BLOCK)


if __name__ == "__main__":
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    with open(sys.argv[1], "w") as f:
        text = block()
        for _ in range(n // BLOCK):
            f.write(text)
