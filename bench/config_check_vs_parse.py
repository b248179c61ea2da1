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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import config_fixture  # noqa: E402


def commands(cli, path):
    url = ["env", "CORVANE_ADMIN_URL=http://127.0.0.1:9000"]
    return {
        "config.check": [cli, "--config", path, "config.check"],
        "config.check (URL set)": url + [cli, "--config", path, "config.check"],
    }


if __name__ == "__main__":
    config_fixture.main(__doc__, commands)
