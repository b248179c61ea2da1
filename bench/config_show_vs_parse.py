#!/usr/bin/python3
"""`config.show` (TOML and JSON) and `config.trace` on a generated 2 MB
configuration that uses every typed table, against parsing the same text
alone with toml++: one process each, side by side (see config_fixture.py),
CPU time and peak resident memory. With --large, the same at 60 MB.

    scripts/build bench && bench/config_show_vs_parse.py [build/bench] [--large]
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from config_fixture import binaries, parse_args, print_results, side_by_side, write_configuration  # noqa: E402

SIZES = [(2 * 1024 * 1024, 7)]
LARGE = (60 * 1024 * 1024, 3)


def main():
    build, large = parse_args(sys.argv, __doc__)
    cli, parse = binaries(build)
    for target, turns in SIZES + ([LARGE] if large else []):
        with tempfile.TemporaryDirectory() as d:
            path, size, backends = write_configuration(d, target)
            runs = {
                "toml++ parse": [parse, path],
                "config.show": [cli, "--config", path, "config.show"],
                "config.show --json": [cli, "--config", path, "config.show", "--json"],
                "config.trace": [cli, "--config", path, "config.trace", "server.workers"],
            }
            print(f"configuration: {size} bytes, {backends} backends, {turns} turns")
            print_results(side_by_side(runs, turns))


if __name__ == "__main__":
    main()
