#!/usr/bin/python3
"""`config.show` (TOML and JSON) and `config.trace` on a generated 2 MB
configuration that uses every typed table, against parsing the same text
alone with toml++: one process each, side by side (see config_fixture.py),
CPU time and peak resident memory. With --large, the same at 60 MB.

    scripts/build bench && bench/config_show_vs_parse.py [build/bench] [--large]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import config_fixture  # noqa: E402


def commands(cli, path):
    return {
        "config.show": [cli, "--config", path, "config.show"],
        "config.show --json": [cli, "--config", path, "config.show", "--json"],
        "config.trace": [cli, "--config", path, "config.trace", "server.workers"],
    }


if __name__ == "__main__":
    config_fixture.main(__doc__, commands)
