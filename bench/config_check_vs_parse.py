#!/usr/bin/python3
"""`config.check` on a generated 2 MB configuration that uses every typed
table, against parsing the same text alone with toml++: one process each,
side by side (see config_fixture.py), CPU time and peak resident memory.
`config.check` runs twice: with the admin URL given (so start-up does not
read the configuration) and without (start-up reads it for the admin URL and
the check finishes that reading). With --large, the same at 60 MB.

    scripts/build bench && bench/config_check_vs_parse.py [build/bench] [--large]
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
            env_url = ["env", "CORVANE_ADMIN_URL=http://127.0.0.1:9000"]
            runs = {
                "toml++ parse": [parse, path],
                "config.check": [cli, "--config", path, "config.check"],
                "config.check (URL set)": env_url + [cli, "--config", path, "config.check"],
            }
            print(f"configuration: {size} bytes, {backends} backends, {turns} turns")
            print_results(side_by_side(runs, turns))


if __name__ == "__main__":
    main()
