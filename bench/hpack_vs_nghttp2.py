"""Decodes the hpack-test-case corpus with the engine's HPACK decoder and with
libnghttp2's inflater in turn (A B A B ...), each run a separate process of
`hpack_bench`, and prints the median throughput of each side and the median
of the per-pair ratios (above 1: the engine's decoder is faster).

    python3 bench/hpack_vs_nghttp2.py [build/bench/bench/hpack_bench] [PAIRS]

Build it with `scripts/build bench` (libnghttp2's headers must be installed
for the comparison side)."""
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIDES = (("engine decoder", "^BM_HpackDecodeCorpus$"), ("libnghttp2 inflater", "^BM_Nghttp2InflateCorpus$"))


def rate(binary, pattern):
    """Bytes of header blocks per CPU second in one run of one benchmark."""
    out = subprocess.run([binary, f"--benchmark_filter={pattern}", "--benchmark_min_time=0.5",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    found = json.loads(out[out.index("{"):])["benchmarks"]
    if not found:
        raise SystemExit(f"{pattern}: no such benchmark (was hpack_bench built with libnghttp2?)")
    return found[0]["bytes_per_second"]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "bench", "bench", "hpack_bench")
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    samples = {name: [] for name, _ in SIDES}
    for _ in range(pairs):
        for name, pattern in SIDES:
            samples[name].append(rate(binary, pattern))
    print(f"{pairs} pairs, in turn; medians")
    for name, _ in SIDES:
        print(f"{name:20} {statistics.median(samples[name]) / 1e6:6.1f} MB/s of header blocks")
    ratios = [a / b for a, b in zip(*samples.values())]
    print(f"engine / libnghttp2: {statistics.median(ratios):.2f} x (pairs from {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
