#!/usr/bin/python3
"""Start-up: `corvane-cli --version` against `curl --version`, wall time of
each process, the two run in turn (A B A B ...), the median of the per-pair
ratios reported with both medians.

    scripts/build release && bench/startup_vs_curl.py build/release/cli/corvane-cli [PAIRS]
"""
import os
import statistics
import subprocess
import sys
import time


def wall(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    ours, curls, ratios = [], [], []
    for _ in range(5):  # warm the page cache
        wall([program, "--version"])
        wall(["curl", "--version"])
    for _ in range(pairs):
        a = wall([program, "--version"])
        b = wall(["curl", "--version"])
        ours.append(a)
        curls.append(b)
        ratios.append(a / b)
    print(f"pairs: {pairs}")
    print(f"corvane-cli --version: median {statistics.median(ours) * 1000:.2f} ms")
    print(f"curl --version:        median {statistics.median(curls) * 1000:.2f} ms")
    print(f"ratio (median of the pair ratios): {statistics.median(ratios):.2f}")


main()
