"""Large admin answers for bench/large_answers, written to files.

    python3 bench/answer_documents.py DIR

writes DIR/stats-realistic.json (a stats-shaped answer of about 32 MB:
128,396 small objects, each with strings, numbers, booleans, a list and a
nested object), DIR/stats-padded.json (two keys and 32 MB of white space),
DIR/stats-duplicates.json (5 million repeated "entries" keys, 60 MB: a
broken answer), DIR/stats-unknown-member.json (a valid cache statistics
answer whose member "pad", unknown to the program, holds 29 million
numbers: 58 MB), DIR/top-400k.json (a top-URLs answer with 400,000 URLs)
and DIR/top-realistic.json (a top-URLs answer of about 32 MB: 177,000 URLs
of varied paths, as a server writes them). The documents are the same on
every run."""
import json
import os
import random
import sys

OBJECTS = 128396


def realistic(path, objects=OBJECTS):
    rng = random.Random(7)
    backends = [f"origin-{i}" for i in range(12)]
    with open(path, "w") as f:
        f.write('{"generated_at": "2026-12-14T11:00:00Z", "window_secs": 300, "urls": [')
        for i in range(objects):
            if i:
                f.write(", ")
            requests = rng.randint(1, 2_000_000)
            hits = rng.randint(0, requests)
            entry = {
                "path": f"/{rng.choice(['items', 'users', 'search', 'media'])}/{rng.randint(1, 10**7)}",
                "backend": rng.choice(backends),
                "requests": requests,
                "hits": hits,
                "bytes": rng.randint(0, 10**12),
                "hit_ratio": round(hits / requests, 4),
                "cacheable": rng.random() < 0.9,
                "stale": rng.random() < 0.05,
                "status": [200, 304, rng.choice([404, 500, 503])],
                "latency": {"p50": round(rng.uniform(0.1, 20), 3), "p99": round(rng.uniform(20, 900), 3),
                               "max": rng.randint(900, 30000)},
            }
            f.write(json.dumps(entry))
        f.write('], "totals": {"requests": 1, "bytes": 2, "hit_ratio": 0.5}}')


def padded(path, size=32 * 1000 * 1000):
    with open(path, "w") as f:
        f.write('{"misses": 3,' + " " * (size - 27) + '"entries": 5}')


def duplicates(path, count=5_000_000):
    with open(path, "w") as f:
        f.write("{" + '"entries":1,' * count + '"memory_used":1}')


def top(path, urls=400_000):
    rng = random.Random(11)
    with open(path, "w") as f:
        f.write('{"window_secs": 300, "tracked_urls": %d, "sort": "requests", "urls": [' % urls)
        for i in range(urls):
            if i:
                f.write(",")
            # Compact, with short paths: 400,000 of them stay under the 64 MiB answer limit.
            f.write(json.dumps({"path": f"/items/{i}/{rng.randint(1, 10**6)}",
                                "requests": rng.randint(1, 10**6), "bytes": rng.randint(0, 10**10),
                                "hits": rng.randint(0, 10**5), "misses": rng.randint(0, 10**4),
                                "errors": rng.randint(0, 100), "hit_ratio": round(rng.uniform(0, 100), 2),
                                "avg_duration_ms": rng.randint(0, 5000)}, separators=(",", ":")))
        f.write('], "totals": {"path": "", "requests": 1, "bytes": 1, "hits": 1, "misses": 0, "errors": 0,'
                ' "hit_ratio": 100.0, "avg_duration_ms": 1}}')


def unknown_member(path, numbers=29_000_000):
    # Every field of the cache statistics, with one member the program does
    # not declare between them; the fields after it must still be read.
    with open(path, "w") as f:
        f.write('{"entries": 120000, "memory_used": 734003200, "max_memory": 1073741824, '
                '"evictions": 4821, "evicted_bytes": 91237123, "memory_usage_percent": 68.36, "pad": [')
        block = ",".join(str(i % 10) for i in range(1_000_000))
        for i in range(numbers // 1_000_000):
            f.write(("," if i else "") + block)
        f.write('], "compressions_total": 88123, "current_compressed_entries": 40211, '
                '"compression_ratio": 0.41, "compression_bytes_saved": 401234567}')


def top_realistic(path, urls=177_000):
    rng = random.Random(13)
    sections = ["products", "category", "search", "static/js", "static/css", "images", "api/v2/items",
                "blog", "account/orders", "cart"]
    with open(path, "w") as f:
        f.write('{"window_secs": 300, "tracked_urls": %d, "sort": "requests", "urls": [' % (urls * 3))
        for i in range(urls):
            if i:
                f.write(", ")
            section = rng.choice(sections)
            path_text = f"/{section}/{rng.choice(['item', 'page', 'asset', 'view'])}-{rng.randint(1, 10**7)}"
            if rng.random() < 0.3:
                path_text += f"?ref={rng.choice(['home', 'mail', 'ad', 'search'])}&page={rng.randint(1, 40)}"
            requests = rng.randint(1, 5_000_000)
            hits = rng.randint(0, requests)
            errors = rng.randint(0, requests // 50)
            f.write(json.dumps({"path": path_text, "requests": requests, "bytes": rng.randint(0, 10**12),
                                "hits": hits, "misses": requests - hits, "errors": errors,
                                "hit_ratio": round(100 * hits / requests, 2),
                                "avg_duration_ms": rng.randint(0, 3000)}))
        f.write('], "totals": {"path": "", "requests": 1, "bytes": 1, "hits": 1, "misses": 0, "errors": 0,'
                ' "hit_ratio": 100.0, "avg_duration_ms": 1}}')


DOCUMENTS = {
    "stats-realistic.json": realistic,
    "stats-padded.json": padded,
    "stats-duplicates.json": duplicates,
    "stats-unknown-member.json": unknown_member,
    "top-400k.json": top,
    "top-realistic.json": top_realistic,
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, make in DOCUMENTS.items():
        make(os.path.join(sys.argv[1], name))


if __name__ == "__main__":
    main()
