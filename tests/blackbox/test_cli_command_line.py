"""The command line as the user meets it: exit statuses, where help and usage
errors go, and the help texts that the program promises."""
import unittest

from harness import run


class ExitStatusTest(unittest.TestCase):
    def test_bare_commands_print_their_help_on_stderr_with_status_2(self):
        for args, first_line in [([], b"CLI tools for Corvane HTTP cache proxy"),
                                 (["admin"], b"Administration commands"),
                                 (["launch"], b"Launch mode commands")]:
            r = run(args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stdout, b"", args)
            self.assertTrue(r.stderr.startswith(first_line + b"\n"), r.stderr)

    def test_usage_errors_go_to_stderr_with_status_2(self):
        for args in (["config", "check"], ["log", "--min_duration", "5"], ["top", "--limit", "5", "--limit", "7"],
                     ["log", "-H", "-H"], ["--admin-url", "X"], ["completions"], ["config.check", "extra"],
                     ["launch", "start", "--auto-complete", "false", "--urls", "/a"],
                     ["--admin-ca", "ca.pem", "--admin-insecure", "log"], ["admin", "sign"]):
            r = run(args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stdout, b"", args)
            self.assertTrue(r.stderr.startswith(b"error: "), (args, r.stderr))
            self.assertIn(b"Usage: corvane-cli", r.stderr)

    def test_environment_counts_as_given_for_option_rules(self):
        r = run(["log"], env={"CORVANE_ADMIN_CERT": "a.pem"})
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"--admin-key", r.stderr)
        r = run(["admin", "sign", "--path", "/x", "--signing-secret-stdin"],
                env={"CORVANE_SIGNING_SECRET": "s"})
        self.assertEqual(r.returncode, 2)

    def test_unknown_shell_lists_the_five(self):
        r = run(["completions", "tcsh"])
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"bash, elvish, fish, powershell, zsh", r.stderr)

    def test_help_and_version_go_to_stdout_with_status_0(self):
        for args in (["--help"], ["-h"], ["help"], ["help", "launch"], ["admin", "help", "sign"],
                     ["stat", "-h"], ["admin", "sign", "--help"], ["--version"], ["-V"]):
            r = run(args)
            self.assertEqual(r.returncode, 0, args)
            self.assertEqual(r.stderr, b"", args)
            self.assertNotEqual(r.stdout, b"", args)


class HelpTextTest(unittest.TestCase):
    def out(self, *args, env=None):
        r = run(list(args), env=env)
        self.assertEqual(r.returncode, 0, args)
        return r.stdout.decode()

    def test_root_help_lists_the_eleven_commands_in_order(self):
        text = self.out("--help")
        self.assertTrue(text.startswith("Corvane CLI provides real-time monitoring, administration,\n"
                                        "and debugging tools for the Corvane HTTP cache proxy.\n"))
        rows = [
            ("log", "Real-time request logging"), ("stat", "Live statistics"), ("top", "Top requests view"),
            ("inspect", "Inspect a cached URL"), ("admin", "Administration commands"),
            ("launch", "Launch mode commands"), ("completions", "Generate shell completions"),
            ("config.check", "Validate configuration file"),
            ("config.show", "F-06: print the merged configuration after include resolution"),
            ("config.trace", "F-06: trace the load order of a dotted config key"),
            ("support-bundle", "Collect a redacted diagnostics archive for a support ticket (E07)"),
        ]
        lines = [l.split(None, 1) for l in text.splitlines() if l.startswith("  ") and not l.startswith("   ")]
        listed = [(l[0], l[1].strip()) for l in lines if len(l) == 2 and not l[0].startswith("-")]
        self.assertEqual(listed[:11], rows)

    def test_help_launch_lists_sub_commands_in_order(self):
        text = self.out("help", "launch")
        order = [text.index("\n  " + name + " ") for name in ("start", "status", "watch", "complete", "abort")]
        self.assertEqual(order, sorted(order))

    def test_short_and_long_descriptions(self):
        self.assertTrue(self.out("stat", "-h").startswith("Live statistics\n\nUsage:"))
        self.assertTrue(self.out("stat", "--help").startswith(
            "Live statistics\n\nDisplay real-time cache statistics in a dashboard view.\n"))
        admin = self.out("admin", "--help")
        self.assertTrue(admin.startswith("Administration commands\n\nManage cache entries, backends, and configuration."))
        for name in ("status", "purge", "ban", "ban.list", "backend.list", "backend.health", "dns.list",
                     "dns.refresh", "cache.clear", "config.reload", "snapshot", "sign"):
            self.assertIn("\n  " + name + " ", admin)

    def test_options_show_defaults_possible_values_and_environment(self):
        self.assertIn("[possible values: bash, elvish, fish, powershell, zsh]", self.out("completions", "--help"))
        self.assertIn("[possible values: true, false]", self.out("launch", "start", "--help"))
        top = self.out("top", "--help")
        self.assertIn("[default: requests]", top)
        self.assertIn("[default: 20]", top)
        root = self.out("--help")
        self.assertIn("[default: /var/run/corvane/admin.secret]", root)
        self.assertIn("CORVANE_SECRET_FILE", root)
        self.assertIn("WARNING: Using --admin-token on the command line exposes the token in process listings "
                      "(ps aux).", root)

    def test_secret_environment_values_never_appear(self):
        env = {"CORVANE_ADMIN_TOKEN": "tok-3141", "CORVANE_SIGNING_SECRET": "sig-2718"}
        for args in (["--help"], ["-h"], ["admin", "sign", "--help"], ["admin", "sign", "-h"], ["log", "--help"]):
            text = self.out(*args, env=env)
            self.assertNotIn("tok-3141", text)
            self.assertNotIn("sig-2718", text)

    def test_sign_help_describes_the_four_signed_headers(self):
        text = self.out("admin", "sign", "--help")
        self.assertTrue(text.startswith("H-10: print HMAC headers for a signed admin request.\n"))
        self.assertIn("four extra headers", text)
        self.assertIn("X-Corvane-Content-SHA256", text)
        self.assertIn("[default: POST]", text)
        self.assertNotIn("not the body", text)


if __name__ == "__main__":
    unittest.main()
