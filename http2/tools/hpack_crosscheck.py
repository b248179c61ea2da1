#!/usr/bin/python3
"""Cross-checks the engine's HPACK encoder against python3-hpack's decoder.

Runs the encoder tool over every raw-data story of the hpack-test-case corpus
and decodes each story's blocks with one hpack.Decoder, expecting the story's
headers in the encoder's order: the pseudo-headers :method, :scheme,
:authority, :path, :status, then the regular fields grouped by name in order
of first appearance.
"""
import glob
import json
import os
import subprocess
import sys

import hpack

PSEUDO_ORDER = [":method", ":scheme", ":authority", ":path", ":status"]


def expected_order(headers):
    pairs = [(n, v) for h in headers for n, v in h.items()]
    pseudo = sorted((p for p in pairs if p[0].startswith(":")), key=lambda p: PSEUDO_ORDER.index(p[0]))
    names, grouped = [], {}
    for n, v in pairs:
        if n.startswith(":"):
            continue
        if n not in grouped:
            names.append(n)
            grouped[n] = []
        grouped[n].append(v)
    return pseudo + [(n, v) for n in names for v in grouped[n]]


def main():
    tool, corpus = sys.argv[1], sys.argv[2]
    stories = sorted(glob.glob(os.path.join(corpus, "raw-data", "*.json")))
    if not stories:
        print("no raw-data stories under", corpus)
        return 1
    out = subprocess.run([tool] + stories, check=True, capture_output=True, text=True).stdout
    failures = blocks = 0
    for line in out.splitlines():
        path, wires = line.split("\t")
        with open(path, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        decoder = hpack.Decoder()
        for i, (case, wire) in enumerate(zip(cases, wires.split())):
            got = [(n, v) for n, v in decoder.decode(bytes.fromhex(wire))]
            blocks += 1
            if got != expected_order(case["headers"]):
                failures += 1
                print(f"{path} case {i}: decoded {got[:4]}...")
    print(f"{blocks - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
