#!/usr/bin/env python3
"""Writes one CTest test per test suite of a GoogleTest executable.

    gtest_suites.py EXECUTABLE PREFIX OUTPUT TIMEOUT

Runs EXECUTABLE --gtest_list_tests and writes to OUTPUT an add_test() per
suite, named PREFIX.Suite and running --gtest_filter=Suite.*: a suite's cases
share one process, and gtest names each case (and each failed one) in the
test's output.
"""
import subprocess
import sys


def bracket(text):
    eq = "="
    while f"]{eq}]" in text:
        eq += "="
    return f"[{eq}[{text}]{eq}]"


def main():
    exe, prefix, output, timeout = sys.argv[1:5]
    listing = subprocess.run([exe, "--gtest_list_tests"], capture_output=True, text=True, timeout=300)
    if listing.returncode != 0:
        sys.stderr.write(listing.stdout + listing.stderr)
        sys.exit(f"{exe} --gtest_list_tests failed with status {listing.returncode}")
    suites = []
    for line in listing.stdout.splitlines():
        if not line or line.startswith(" "):
            continue
        suite = line.split("#", 1)[0].strip()
        if suite.endswith(".") and suite[:-1] not in suites:
            suites.append(suite[:-1])
    lines = []
    for suite in suites:
        name = bracket(f"{prefix}.{suite}")
        lines.append(f"add_test({name} {bracket(exe)} {bracket('--gtest_filter=' + suite + '.*')})")
        lines.append(f"set_tests_properties({name} PROPERTIES TIMEOUT {timeout})")
    with open(output, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
