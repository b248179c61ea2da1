"""Shared helpers for the black-box tests: where the binary is and how to run it."""
import os
import subprocess

CLI = os.environ.get("CORVANE_CLI", "corvane-cli")


def clean_env(env=None):
    """The test's environment without the program's own variables, plus `env`."""
    base = {k: v for k, v in os.environ.items()
            if not k.startswith("CORVANE_") or k == "CORVANE_CLI"}
    base.pop("CORVANE_CLI", None)
    for k in ("NO_COLOR", "CLICOLOR", "CLICOLOR_FORCE"):
        base.pop(k, None)
    if env:
        base.update(env)
    return base


def run(args, env=None, input=None, timeout=60, cwd=None, start_new_session=False):
    """Runs the program with a clean environment plus `env`; returns CompletedProcess.
    start_new_session: run it without a controlling terminal."""
    return subprocess.run([CLI, *args], env=clean_env(env), input=input, capture_output=True,
                          timeout=timeout, cwd=cwd, start_new_session=start_new_session)


def admin_env(api_url, colour=False, token="tok"):
    """The environment of an admin command against the scripted admin API: its
    URL, an admin token (None for none), and colour forced on or off."""
    env = {"CORVANE_ADMIN_URL": api_url}
    if token is not None:
        env["CORVANE_ADMIN_TOKEN"] = token
    env.update({"CLICOLOR_FORCE": "1"} if colour else {"NO_COLOR": "1"})
    return env
