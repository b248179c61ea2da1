"""config.check: the checks of backends, directors, the cache and TTL tables,
the per-site run, rate limits and access lists. Each case is a fixture with
the first refusal, or the warnings logged on standard error; the insecure-TLS
escape hatch is set per case."""
import unittest

from test_config_check import LISTENER, PREFIX, ConfigCheckBase

BASE = LISTENER  # with a known host name
LOOPBACK = '[server]\n[[server.listeners]]\naddress = "127.0.0.1:8080"\n'
HATCH = "CORVANE_ALLOW_INSECURE_TLS"
INSECURE_WARNING = ("Backend has tls_insecure=true — backend cert verification is DISABLED. This is unsafe in "
                    "production; verify the deployment is dev/test only.")
HINT = (" A site director uses only the backends declared in the same [[sites]] block (a global [[backends]] entry "
        "of that name is not used), so this member would never be added to the director. Declare the backend under "
        "[[sites.backends]] or remove it from the director.")


def backend(name="api", extra="", table="backends", port=80):
    return f'[[{table}]]\nname = "{name}"\nhost = "10.0.0.1"\nport = {port}\n{extra}'


def site(name, body=""):
    return f'[[sites]]\n[sites.site]\nname = "{name}"\n{body}'


def insecure_refusal(name, prefix=""):
    return (f"{prefix}Backend '{name}' has `tls_insecure = true` but neither `CORVANE_ALLOW_INSECURE_TLS=1` nor "
            "`i_understand_insecure_tls = true` is set. Skipping backend TLS verification exposes the path between "
            "the proxy and origin to MITM and MUST NOT be used in production. If this is a trusted, internal, "
            "dev/test backend and you accept the risk, set `i_understand_insecure_tls = true` in the backend's "
            "config block.")


class ConfigCheckBackendsCache(ConfigCheckBase):
    # These tables need no keys or certificates.
    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def table(self, cases):
        """(label, text, env, refusal or None, the warnings logged before it or
        while the configuration loads)."""
        for label, text, env, refusal, warnings in cases:
            with self.subTest(label):
                path, rc, out, err = self.check(text, env)
                logged = "".join(f" WARN {w}\n" for w in warnings or [])
                if refusal is not None:
                    self.assertEqual((rc, out), (1, ""), err)
                    self.assertEqual(err, f"{logged}Configuration error in {path}: {PREFIX}{refusal}\n")
                else:
                    self.assertEqual(rc, 0, err)
                    self.assertEqual(err, logged)

    def test_backends_and_directors(self):
        insecure = backend(extra='tls_insecure = true\nhealth = { path = "/healthz" }\n')
        self.table([
            ("problems in order, first shown",
             BASE + backend(extra='health = { enabled = true, path = "health" }\n').replace(
                 'host = "10.0.0.1"\nport = 80', 'host = ""\nport = 0'),
             None, "Backend 'api' host cannot be empty", None),
            ("duplicate name", BASE + backend() + backend(), None, "Duplicate backend name: api", None),
            ("no-break space", BASE + backend("a\u00a0b"), None, "Backend name cannot contain whitespace: a\u00a0b",
             None),
            ("insecure, hatch true", BASE + insecure, {HATCH: "true"}, insecure_refusal("api"), None),
            ("insecure, hatch space 1", BASE + insecure, {HATCH: " 1"}, insecure_refusal("api"), None),
            ("insecure, hatch 1", BASE + insecure, {HATCH: "1"}, None,
             [f"{INSECURE_WARNING} backend=api env_gate=true config_ack=false"]),
            ("insecure, acknowledged", BASE + insecure + "i_understand_insecure_tls = true\n", None, None,
             [f"{INSECURE_WARNING} backend=api env_gate=false config_ack=true"]),
            ("director members",
             BASE + backend("b") + '[[directors]]\nname = "d"\nbackends = ["a", "b", "a"]\n', None,
             "Director 'd' references unknown backend: a", None),
        ])

    def test_cache_and_ttl(self):
        nest = "(" * 251 + "a" + ")" * 251
        host_check = ("Cache poisoning: the HOST CHECK IS INACTIVE — cache.poisoning.known_hosts is empty, so any Host "
                      "header is accepted and a spoofed Host can key a cache entry. Set `cache.poisoning.known_hosts = "
                      "[\"shop.example.com\", ...]` (or per-site `server_name`, which populates it automatically) to "
                      "turn the check on. Vary limits, the header allowlist and header stripping are active "
                      "regardless.")
        acknowledged = ("cache.key.hash_algorithm is non-cryptographic — collision-based cache poisoning is possible. "
                        "This was explicitly acknowledged via `i_understand_collisions = true`. Do NOT use this "
                        "configuration on public-facing or multi-tenant deployments.")
        self.table([
            ("max_memory 0", BASE + '[cache]\nmax_memory = "0"\nmax_entry_size = "0"\n', None,
             "Cache max_memory must be greater than 0", None),
            ("ttl one nanosecond over", BASE + '[ttl]\ndefault = "1h 1ns"\nmax = "1h"\n', None,
             "TTL default cannot exceed max", None),
            ("second site's jitter", BASE + site("a") + site("b", "[sites.ttl]\nmax_jitter = 0.50001\n"), None,
             "[[sites]][1].ttl max_jitter must be between 0.0 and 0.5, got 0.50001", None),
            ("eviction 101", BASE + "[cache.eviction]\nlow_memory_threshold = 101\n", None,
             "Cache eviction low_memory_threshold must be between 0 and 100", None),
            ("pass pattern nesting", BASE + f'[cache.key]\npass_patterns = ["^/a", "b", "{nest}"]\n', None,
             "Invalid regex in cache.key.pass_patterns[2]: expression nests groups deeper than 250 levels", None),
            ("loopback only: host-check warning", LOOPBACK + '[[server.listeners]]\naddress = "[::1]:8081"\n', None,
             None, [host_check]),
            ("public listener: warning then exposure",
             LOOPBACK + '[[server.listeners]]\naddress = "0.0.0.0:8081"\n', None,
             "cache.poisoning.enabled = true but known_hosts is empty, and this instance has a publicly-reachable "
             "listener. Corvane will not guess your hostnames — an invented allowlist either rejects real traffic or "
             "protects nothing. Set `cache.poisoning.known_hosts = [\"shop.example.com\", ...]` to the hostnames this "
             "instance serves (per-site `server_name` entries populate it automatically), or set "
             "`cache.poisoning.enabled = false` if you accept the risk. A loopback-only instance starts with a "
             "warning instead, since a reverse proxy in front of it is the normal topology.", [host_check]),
            ("memory overhead", BASE + '[cache]\nmax_entries = 2000000\nmin_entry_overhead = "4096"\n', None, None,
             ["max_entries * min_entry_overhead (8192000000) exceeds max_memory (1073741824). Not all entries may "
              "fit in memory at once. max_entries=2000000 min_entry_overhead=4096 max_memory=1073741824"]),
            ("include_query removed", BASE + "[cache.key]\ninclude_query = false\n", None,
             "The `include_query` option has been removed. Query parameters are always included in cache keys. Use "
             "`ignore_query_params` to exclude specific parameters, or set `normalize_query = false` to disable "
             "query normalization.", None),
            ("xxhash3 refused", BASE + '[cache.key]\nhash_algorithm = "xxhash3"\n', None,
             "cache.key.hash_algorithm = \"xxhash3\" is non-cryptographic and vulnerable to crafted-URL collisions "
             "(cache poisoning). Use \"sha256\" (default) for any deployment that serves untrusted clients, runs "
             "multi-tenant traffic, or is reachable from the public internet. If you are operating a trusted, "
             "internal, single-tenant cache and have explicitly accepted the collision risk, set "
             "`cache.key.i_understand_collisions = true`.", None),
            ("md5 acknowledged", BASE + '[cache.key]\nhash_algorithm = "md5"\ni_understand_collisions = true\n',
             None, None, [f"{acknowledged} algorithm=Md5"]),
            ("raw deprecated", BASE + '[cache.key]\nhash_algorithm = "raw"\n', None, None,
             ["cache.key.hash_algorithm = \"none\" is deprecated and falls back to SHA-256 internally. Update your "
              "config to set `hash_algorithm = \"sha256\"` explicitly."]),
        ])

    def test_sites_collect_in_order(self):
        shop = site("shop", backend("web", table="sites.backends") +
                    '[[sites.directors]]\nname = "pool"\nbackends = ["api"]\n')
        blog = site("blog", backend("web", table="sites.backends", port=0) +
                    '[sites.cache.key]\nhash_algorithm = "md5"\n')
        top = BASE + backend()
        insecure = site("shop", backend("web", "tls_insecure = true\n", table="sites.backends"))
        self.table([
            ("shop first", top + shop + blog, None,
             "[[sites]] \"shop\": Director 'pool' references unknown backend: api." + HINT, None),
            ("blog first", top + blog + shop, None, "[[sites]] \"blog\": Backend 'web' port cannot be 0.", None),
            ("site hash algorithm", top + blog.replace("port = 0\n", "port = 80\n"), None,
             "[[sites]] \"blog\": cache.key.hash_algorithm = \"md5\" is non-cryptographic and vulnerable to "
             "crafted-URL collisions (cache poisoning). Use \"sha256\" (default) for any deployment that serves "
             "untrusted clients, runs multi-tenant traffic, or is reachable from the public internet. If you are "
             "operating a trusted, internal, single-tenant cache and have explicitly accepted the collision risk, "
             "set `cache.key.i_understand_collisions = true`. In a site block the setting is [sites.cache.key].",
             None),
            ("site insecure refused", BASE + site("a") + insecure, {HATCH: "yes"},
             insecure_refusal("web", "[[sites]] \"shop\": ") , None),
            ("site insecure allowed, warned after the checks", BASE + site("a") + insecure, {HATCH: "1"}, None,
             [f"[[sites]] \"shop\": {INSECURE_WARNING} backend=web env_gate=true config_ack=false"]),
        ])

    def test_rate_limits_and_acls(self):
        def rule(body):
            return f'[[rate_limit.rules]]\nlimit = 10\nwindow = "1s"\n{body}'
        acl = '[[acls]]\nname = "{}"\nranges = {}\n'
        self.table([
            ("half-second rule window", BASE + '[rate_limit]\n[[rate_limit.rules]]\nlimit = 1\nwindow = "500ms"\n'
             'match = { path_prefix = "/" }\n', None, "Rate limit rule 0 window must be greater than 0", None),
            ("path regex", BASE + "[rate_limit]\n" + rule('match = { path_prefix = "/" }\n') +
             rule('match = { path_regex = "(a" }\n'), None,
             "Invalid regex in rate_limit.rules[1].matcher.path_regex: missing ): (a", None),
            ("methods only", BASE + "[rate_limit]\n" + rule('match = { methods = ["GET"] }\n'), None,
             "Rate limit rule 0 must have at least one matcher", None),
            ("acl duplicate", BASE + acl.format("office", '["10.0.0.0/8"]') * 2, None,
             "Duplicate ACL name: office", None),
            ("acl empty name and ranges", BASE + acl.format("", "[]"), None, "ACL name cannot be empty", None),
        ])


if __name__ == "__main__":
    unittest.main()
