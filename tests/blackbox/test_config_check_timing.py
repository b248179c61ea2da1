"""config.check: the timeout, refresh, ESI, server-limit, cache-section, cache
warmer and launch checks. One case per message and per boundary: the first
refusal or the warnings each fixture gives."""
import unittest

from test_config_check import LISTENER, OK, ConfigCheckBase

LOADS = "Configuration loads ({path}): 0 backends, 0 sites\n" + OK
WARMER = LISTENER + "[cache.warmer]\nenabled = true\n"
WARMING = LISTENER + "[launch]\nenabled = true\n[launch.warming]\n"


class ConfigCheckTiming(ConfigCheckBase):
    def passes(self, warnings=""):
        return 0, LOADS, warnings

    def fails(self, message, warnings=""):
        return 1, "", warnings + self.refused(message)

    def table(self, cases):
        self.run_table([(label, text, *outcome) for label, text, outcome in cases])

    def test_timeouts_refresh_and_limits(self):
        keepalive = (" WARN [server.timeouts].idle_keepalive is deprecated and will be removed in 2.0. Rename to "
                     "`max_connection_age` (same semantics: max-lifetime cap on accepted client connections, not "
                     "idle-between-requests detection). current={}\n")
        zero_limit = ("[server.limits].{}=0 rejects every connection; zero does not mean unlimited. Set a positive "
                      "limit. To avoid a stricter per-IP cap, set max_connections_per_ip at least as high as "
                      "max_connections.")
        header_floor = ("[server.limits].max_header_size = {} bytes is below the 8192-byte floor the HTTP/1 parser "
                        "requires. With a smaller value the process starts, passes every check, and aborts on the "
                        "first connection. Use at least \"8KiB\" — note \"8KB\" is 8000 bytes and still too small "
                        "(default 32KiB).")
        multiplier = ("[refresh.rate_limit.backoff].multiplier = {} is not a usable factor; set a finite number of "
                      "1.0 or more (2.0 doubles the delay after each failed refresh)")
        socket = '[[server.listeners]]\naddress = "127.0.0.1:8081"\nsocket = "/run/corvane.sock"\n'
        self.table([
            ("keepalive 90s", LISTENER + '[server.timeouts]\nidle_keepalive = "90s"\n',
             self.passes(keepalive.format("90s"))),
            ("keepalive 1.5s", LISTENER + '[server.timeouts]\nidle_keepalive = "1500ms"\n',
             self.passes(keepalive.format("1.5s"))),
            ("keepalive with max_connection_age",
             LISTENER + '[server.timeouts]\nidle_keepalive = "90s"\nmax_connection_age = "2m"\n', self.passes()),
            ("refresh off, no workers", LISTENER + "[refresh]\nenabled = false\nworker_count = 0\n", self.passes()),
            ("no workers", LISTENER + "[refresh]\nworker_count = 0\n",
             self.fails("[refresh].worker_count = 0 would never run a refresh; set it to 1 or more, or set "
                        "[refresh].enabled = false")),
            ("per-backend cap 0", LISTENER + "[refresh]\nmax_concurrent_per_backend = 0\n",
             self.fails("[refresh].max_concurrent_per_backend = 0 would never run a refresh; set it to 1 or more, or "
                        "leave it unset (defaults to worker_count)")),
            ("multiplier 1.0", LISTENER + "[refresh.rate_limit.backoff]\nmultiplier = 1.0\n", self.passes()),
            ("multiplier 0.5", LISTENER + "[refresh.rate_limit.backoff]\nmultiplier = 0.5\n",
             self.fails(multiplier.format("0.5"))),
            ("multiplier nan", LISTENER + "[refresh.rate_limit.backoff]\nmultiplier = nan\n",
             self.fails(multiplier.format("NaN"))),
            ("max_connections 0 first", LISTENER + "[server.limits]\nmax_connections = 0\nmax_connections_per_ip = 0\n",
             self.fails(zero_limit.format("max_connections"))),
            ("per-ip 0 on tcp", LISTENER + "[server.limits]\nmax_connections_per_ip = 0\n",
             self.fails(zero_limit.format("max_connections_per_ip"))),
            ("per-ip 0 on sockets only", "[server]\n" + socket + "[server.limits]\nmax_connections_per_ip = 0\n"
             '[cache.poisoning]\nknown_hosts = ["shop.example.com"]\n',
             self.passes()),
            ("handshakes 0", LISTENER + "[server.limits]\nmax_pending_handshakes = 0\n",
             self.fails("[server.limits].max_pending_handshakes=0 closes every PROXY-protocol handshake before its "
                        "header arrives; zero does not mean unlimited. Set a positive budget or remove the key "
                        "(default: half of max_connections).")),
            ("header 8KB", LISTENER + '[server.limits]\nmax_header_size = "8KB"\n',
             self.fails(header_floor.format(8000))),
            ("header 8KiB", LISTENER + '[server.limits]\nmax_header_size = "8KiB"\n', self.passes()),
        ])

    def test_esi(self):
        any_host = (" WARN ESI includes may fetch from any public host (`[esi].allowed_hosts = [\"*\"]`). An include "
                    "that reaches an ESI-eligible page makes Corvane fetch from anywhere with the headers it "
                    "propagates; list the fragment hosts instead.\n")
        identity = (" WARN [esi].propagate_headers explicitly lists client-identity header(s). These participate in "
                    "the fragment cache key, so every distinct client value creates its own fragment entry — fragment "
                    "hit-rate collapses to roughly max_vary_variants/unique-clients and cross-page fragment "
                    "coalescing is defeated, so origin fetches scale with unique visitors. Remove them unless the "
                    "fragment origin genuinely returns per-client content (in which case it should say so with "
                    "`Vary`, or not mark itself cacheable). headers=[\"X-Real-IP\"]\n")
        ceiling = ("[esi].max_total_timeout_ms = 315576000001 exceeds the supported ceiling of 315576000000 ms (10y). "
                   "It is added to an Instant to form the whole-document deadline, and a larger value overflows and "
                   "aborts the process on the first ESI document. Use a value at or below the ceiling; the default "
                   "is 30000 (30s).")
        leak = ("[esi].on_document_error = \"serve_template\" serves a page that could not be assembled with its raw "
                "<esi:...> markup intact and HTTP 200 — a browser drops the markup silently, so the page looks healthy "
                "while the block is missing. Set `[esi].i_understand_esi_template_leak = true` to accept that, or use "
                "\"fail_page\" (502, the default) or \"strip_unresolved\" (degraded render, no raw markup).")
        ssrf = ("[esi] is enabled with `deny_private_addresses = false` AND `allowed_hosts = [\"*\"]`, which permits "
                "fragment fetches to ANY host — private and loopback included — turning the cache into an open SSRF "
                "relay for anyone who can get an <esi:include> into a page. Set `[esi].allowed_hosts` to the hosts "
                "fragments may come from, or leave `[esi].deny_private_addresses = true`. To run this way deliberately "
                "(an isolated test rig), set `[esi].i_understand_esi_open_ssrf = true`.")
        esi = LISTENER + "[esi]\nenabled = true\n"
        open_hosts = 'allowed_hosts = [" * "]\ndeny_private_addresses = false\n'
        self.table([
            ("any host", esi + 'allowed_hosts = [" * "]\n', self.passes(any_host)),
            ("identity headers", esi + 'propagate_headers = ["X-Real-IP", "Accept-Language"]\n',
             self.passes(identity)),
            ("disabled: only the fragment rules",
             LISTENER + "[esi]\n" + open_hosts + 'propagate_headers = ["X-Real-IP"]\nmax_total_timeout_ms = '
             '315576000001\non_document_error = "serve_template"\n', self.passes()),
            ("total timeout at the ceiling", esi + "max_total_timeout_ms = 315576000000\n", self.passes()),
            ("total timeout above", esi + "max_total_timeout_ms = 315576000001\n", self.fails(ceiling)),
            ("template leak", esi + 'on_document_error = "serve_template"\n', self.fails(leak)),
            ("template leak acknowledged",
             esi + 'on_document_error = "serve_template"\ni_understand_esi_template_leak = true\n', self.passes()),
            ("open relay", esi + open_hosts, self.fails(ssrf)),
            ("open relay acknowledged", esi + open_hosts + "i_understand_esi_open_ssrf = true\n", self.passes()),
            ("fragment rule, esi off",
             LISTENER + '[[esi.fragment_rules]]\npattern = "^/x"\nempty_fragment_policy = "allow_empty"\n'
             '[[esi.fragment_rules]]\npattern = "a("\nempty_fragment_policy = "allow_empty"\n',
             (1, "", ("Configuration error in {path}: Configuration error: Configuration validation failed: "
                      "[[esi.fragment_rules]] #2 has a pattern that does not compile (\"a(\"): ",))),
        ])

    def test_cache_sections(self):
        deprecated = ("{}[cache.hit_for_pass] is deprecated and will be removed after 1.8; rename it to "
                      "[cache.refresh_negative_cache] (same fields, same behaviour).")
        both = ("[[sites]] \"eu\": [cache.hit_for_pass] and [cache.refresh_negative_cache] are both set. They are the "
                "same setting — [cache.hit_for_pass] is its deprecated 1.7 name. Keep only "
                "[cache.refresh_negative_cache].")
        site = ('[[sites]]\n[sites.site]\nname = "eu"\n[sites.cache.hit_for_pass]\nerror_ttl = "5s"\n'
                '[sites.cache.refresh_negative_cache]\nredirect_ttl = "1s"\n')
        self.table([
            ("hit_for_pass at its defaults beside a custom table",
             LISTENER + '[cache.hit_for_pass]\n[cache.refresh_negative_cache]\nerror_ttl = "1s"\n',
             self.passes(f" WARN {deprecated.format('')}\n")),
            ("both set in a site, after the top level",
             LISTENER + '[cache.hit_for_pass]\nenabled = false\n' + site,
             self.fails(both, f" WARN {deprecated.format('')}\n")),
        ])

    def test_cache_warmer(self):
        rate = "[cache.warmer].rate_limit must "
        self.table([
            ("disabled warmer is not checked", LISTENER + "[cache.warmer]\nconcurrency = 0\nrate_limit = -1.0\n",
             self.passes()),
            ("rate negative", WARMER + "rate_limit = -0.5\n",
             self.fails(rate + "be finite and nonnegative (0 = unlimited)")),
            ("rate above 2^52", WARMER + "rate_limit = 4503599627370497.0\n",
             self.fails(rate + "not exceed 4503599627370496; larger two-second buckets cannot account for individual "
                        "tokens safely")),
            ("rate wait beyond 10y", WARMER + "rate_limit = 1e-10\n",
             self.fails(rate + "allow one token within 10y (315576000s, inclusive); use 0 for unlimited warming")),
            ("rate wait unrepresentable", WARMER + "rate_limit = 1e-300\n",
             self.fails("[cache.warmer].rate_limit is too small to represent a finite token wait (0 = unlimited)")),
            ("concurrency 0", WARMER + "concurrency = 0\n",
             self.fails("[cache.warmer].concurrency must be between 1 and 2305843009213693951")),
            ("no urls per run", WARMER + "max_urls_per_run = 0\n",
             self.fails("[cache.warmer].max_urls_per_run must be >= 1")),
            ("default host with a scheme", WARMER + 'default_host = " https://shop.example.com "\n',
             self.fails("[cache.warmer].default_host = \"https://shop.example.com\" names a scheme, which belongs in "
                        "default_scheme; use the host visitors ask for, such as \"shop.example.com\" or "
                        "\"shop.example.com:8443\"")),
            ("interval 10y", WARMER + 'schedule = { mode = "interval", value = "10y" }\n', self.passes()),
            ("interval 10y 1ns", WARMER + 'schedule = { mode = "interval", value = "10y 1ns" }\n',
             self.fails("[cache.warmer.schedule].value exceeds the supported duration ceiling of 10y (315576000s, "
                        "inclusive); use a value at or below 10y.")),
            ("interval not a duration", WARMER + 'schedule = { mode = "interval", value = "weekly" }\n',
             self.fails("[cache.warmer.schedule] value must be humantime when mode=interval: expected number at 0")),
            ("cron six fields", WARMER + 'schedule = { mode = "cron", value = "0 */5 * * * *" }\n', self.passes()),
            ("cron shortcut", WARMER + 'schedule = { mode = "cron", value = "@daily" }\n', self.passes()),
            ("cron five fields", WARMER + 'schedule = { mode = "cron", value = "*/5 * * * *" }\n',
             self.fails("[cache.warmer.schedule] value must be a 6-field cron when mode=cron: expected 6 fields "
                        "(seconds minutes hours day-of-month month day-of-week) and an optional year, found 5")),
        ])

    def test_launch(self):
        self.table([
            ("ratio 1.0", LISTENER + "[launch]\nauto_complete_min_success_ratio = 1.0\n", self.passes()),
            ("ratio 1.5, launch disabled", LISTENER + "[launch]\nauto_complete_min_success_ratio = 1.5\n",
             self.fails("[launch].auto_complete_min_success_ratio = 1.5 is not a share: use a number from 0.0 (no "
                        "threshold) to 1.0 (every URL must warm)")),
            ("default host with a space", LISTENER + '[launch]\ndefault_host = "shop example.com"\n',
             self.fails("[launch].default_host = \"shop example.com\" is not a host: it has a path, a query, user "
                        "information or a space; use the host visitors ask for, such as \"shop.example.com\" or "
                        "\"shop.example.com:8443\"")),
            ("default host with a bad port", LISTENER + '[launch]\ndefault_host = "shop.example.com:99999"\n',
             self.fails("[launch].default_host = \"shop.example.com:99999\" is not a valid host[:port]; use the host "
                        "visitors ask for, such as \"shop.example.com\" or \"shop.example.com:8443\"")),
            ("disabled launch, no warming concurrency", LISTENER + "[launch.warming]\nconcurrency = 0\n",
             self.passes()),
            ("warming concurrency 0", WARMING + "concurrency = 0\n",
             self.fails("[launch.warming].concurrency must be between 1 and 2305843009213693951")),
            ("warming rate negative", WARMING + "rate_limit = -1.0\n",
             self.fails("[launch.warming].rate_limit must be finite and nonnegative (0 = unlimited)")),
        ])


if __name__ == "__main__":
    unittest.main()
