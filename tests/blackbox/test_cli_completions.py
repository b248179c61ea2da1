"""Completion scripts loaded by the real shells: each completes the top-level
commands and the `admin` sub-commands."""
import os
import shlex
import subprocess
import tempfile
import unittest

from harness import run, write_file
from pty_session import PtySession

TOP = ["log", "stat", "top", "inspect", "admin", "launch", "completions", "config.check", "config.show",
       "config.trace", "support-bundle"]
ADMIN = ["status", "purge", "ban", "ban.list", "backend.list", "backend.health", "dns.list", "dns.refresh",
         "cache.clear", "config.reload", "snapshot", "sign"]


def script(shell):
    r = run(["completions", shell])
    assert r.returncode == 0, r.stderr
    assert r.stderr == b"", r.stderr
    return r.stdout.decode()


class CompletionTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def save(self, shell, name):
        return write_file(self.dir.name, name, script(shell))

    def clean_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.dir.name, "TERM": "xterm",
                "LANG": "C.UTF-8"}

    # bash: the completion function runs with the words bash would give it.
    def bash_complete(self, words):
        path = self.save("bash", "corvane-cli.bash")
        cmd = (f"source {shlex.quote(path)}; complete -p corvane-cli >/dev/null || exit 9; "
               f"COMP_WORDS=({' '.join(shlex.quote(w) for w in words)}); COMP_CWORD={len(words) - 1}; "
               "_corvane_cli; printf '%s\\n' \"${COMPREPLY[@]}\"")
        r = subprocess.run(["bash", "--norc", "--noprofile", "-c", cmd], capture_output=True, timeout=30,
                           env=self.clean_env())
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.decode().split()

    def test_bash(self):
        got = self.bash_complete(["corvane-cli", ""])
        for name in TOP:
            self.assertIn(name, got)
        self.assertEqual(sorted(self.bash_complete(["corvane-cli", "--config", "x.toml", "admin", ""])),
                         sorted(ADMIN + ["help", "-h", "--help"] + self.global_options()))
        self.assertEqual(self.bash_complete(["corvane-cli", "admin", "ca"]), ["cache.clear"])
        self.assertEqual(self.bash_complete(["corvane-cli", "completions", "z"]), ["zsh"])
        self.assertIn("--min-duration", self.bash_complete(["corvane-cli", "log", "--m"]))

    def global_options(self):
        return ["--admin-url", "--config", "--admin-token", "--secret-file", "--output", "--admin-ca",
                "--admin-cert", "--admin-key", "--admin-insecure"]

    # fish: `complete -C` asks the loaded completions for a command line.
    def fish_complete(self, line):
        path = self.save("fish", "corvane-cli.fish")
        r = subprocess.run(["fish", "--no-config", "-c", f"source {shlex.quote(path)}; complete -C {shlex.quote(line)}"],
                           capture_output=True, timeout=30, env=self.clean_env())
        self.assertEqual(r.returncode, 0, r.stderr)
        return [l.split("\t")[0] for l in r.stdout.decode().splitlines()]

    def test_fish(self):
        got = self.fish_complete("corvane-cli ")
        for name in TOP:
            self.assertIn(name, got)
        got = self.fish_complete("corvane-cli --admin-url http://x admin ")
        self.assertEqual(sorted(n for n in got if not n.startswith("-")), sorted(ADMIN + ["help"]))
        self.assertEqual(self.fish_complete("corvane-cli admin cache"), ["cache.clear"])
        self.assertIn("--signing-secret-file", self.fish_complete("corvane-cli admin sign --sign"))

    # zsh and elvish complete interactively: type, press Tab, read the screen.
    def interactive(self, argv, setup, typed, expect, env=None):
        with PtySession(argv, env=env or self.clean_env(), cwd=self.dir.name) as s:
            s.send(setup)
            s.wait_for(lambda t: "READY" in t.split("echo READY")[-1])
            s.send(typed + "\t")
            return s.wait_for(expect)

    def zsh(self, typed, expect):
        path = self.save("zsh", "_corvane-cli")
        setup = (f"PS1='%% '; fpath=({shlex.quote(self.dir.name)} $fpath); autoload -Uz compinit; "
                 "compinit -u -D; zstyle ':completion:*' list-rows-first true; echo READY\n")
        return self.interactive(["zsh", "-f", "-i"], setup, typed, expect)

    def test_zsh(self):
        screen = self.zsh("corvane-cli ", lambda t: all(n in t for n in TOP))
        for name in TOP:
            self.assertIn(name, screen)
        screen = self.zsh("corvane-cli admin ", lambda t: all(n in t for n in ADMIN))
        for name in ADMIN:
            self.assertIn(name, screen)
        screen = self.zsh("corvane-cli admin cache.c", lambda t: "% corvane-cli admin cache.clear\n" in t)
        self.assertIn("% corvane-cli admin cache.clear\n", screen)

    def elvish(self, typed, expect):
        path = self.save("elvish", "corvane-cli.elv")
        rc = os.path.join(self.dir.name, ".config", "elvish")
        os.makedirs(rc, exist_ok=True)
        setup = f"eval (slurp < {path}); echo READY\n"
        return self.interactive(["elvish", "-norc"], setup, typed, expect)

    def test_elvish(self):
        screen = self.elvish("corvane-cli ", lambda t: all(n in t for n in TOP))
        for name in TOP:
            self.assertIn(name, screen)
        screen = self.elvish("corvane-cli admin ", lambda t: all(n in t for n in ADMIN))
        for name in ADMIN:
            self.assertIn(name, screen)

    # Options with known values offer them, not file names: (typed line, values
    # offered). A file in the working directory shows a fall-back to file names.
    VALUES = [
        ("corvane-cli stat --format ", ["json", "pretty"]),
        ("corvane-cli --admin-url http://x top -n 5 --sort ", ["requests", "bytes", "errors", "misses", "duration"]),
        ("corvane-cli launch start --auto-complete=", ["true", "false"]),
    ]

    @staticmethod
    def listed(screen, prompt, typed):
        """The candidates that an interactive shell listed below the typed line
        (each line's description after " -- " left out)."""
        lines = screen.splitlines()
        if prompt + typed.rstrip() not in lines:
            return []
        words = []
        for line in lines[lines.index(prompt + typed.rstrip()) + 1:]:
            if not line.strip() or line.startswith(prompt):
                break
            words += line.split(" -- ")[0].split()
        return words

    def check_values(self, complete):
        write_file(self.dir.name, "zz-file.txt", "")
        for typed, values in self.VALUES:
            with self.subTest(typed=typed):
                self.assertEqual(sorted(complete(typed, values)), sorted(values))

    def test_values_bash(self):
        path = self.save("bash", "corvane-cli.bash")

        def complete(typed, values):
            setup = f"PS1='$ '; bind 'set show-all-if-ambiguous on'; source {shlex.quote(path)}; echo READY\n"
            screen = self.interactive(["bash", "--norc", "--noprofile", "-i"], setup, typed,
                                      lambda t: len(self.listed(t, "$ ", typed)) >= len(values))
            return self.listed(screen, "$ ", typed)
        self.check_values(complete)

    def test_values_zsh(self):
        def complete(typed, values):
            screen = self.zsh(typed, lambda t: len(self.listed(t, "% ", typed)) >= len(values))
            return self.listed(screen, "% ", typed)
        self.check_values(complete)

    def test_values_fish(self):
        def complete(typed, values):
            return [w.split("=", 1)[-1] for w in self.fish_complete(typed)]
        self.check_values(complete)

    def test_values_elvish(self):
        def candidates(screen):
            lines = screen.splitlines()
            at = [i for i, line in enumerate(lines) if "COMPLETING argument" in line]
            return " ".join(lines[at[-1] + 1:]).split() if at else []

        def complete(typed, values):
            screen = self.elvish(typed, lambda t: len(candidates(t)) >= len(values))
            # A value joined by "=" comes as the whole word.
            joined = typed.rsplit(" ", 1)[-1]
            return [w[len(joined):] if w.startswith(joined) else w for w in candidates(screen)]
        self.check_values(complete)

    def test_powershell_script_text(self):
        text = script("powershell")
        self.assertIn("Register-ArgumentCompleter -Native -CommandName 'corvane-cli'", text)
        for key in ["'corvane-cli'", "'corvane-cli;admin'", "'corvane-cli;admin;sign'", "'corvane-cli;launch;start'"]:
            self.assertIn(key + " {", text)
        for name in TOP + ADMIN:
            self.assertIn(f"[CompletionResult]::new('{name}', '{name}'", text)
        # Option values: after the option, and joined by "=" (the optional boolean only so).
        values, joined = text.split("$values = @{", 1)[1].split("$joinedValues = @{", 1)
        self.assertIn("'corvane-cli;stat|--format' = @('json', 'pretty')", values)
        self.assertIn("'corvane-cli;top|--sort' = @('requests', 'bytes', 'errors', 'misses', 'duration')", values)
        self.assertNotIn("--auto-complete", values)
        self.assertIn("'corvane-cli;launch;start|--auto-complete' = @('true', 'false')", joined)
        # A quote inside a description is doubled, as PowerShell single-quoted strings need.
        self.assertIn("'Do not verify the admin server''s certificate'", text)


if __name__ == "__main__":
    unittest.main()
