"""config.check: the advisory findings in the report's groups (and as the
load's warning events), the acknowledged inert security controls, and the
refusals of unsupported settings and query-parameter schemas."""
import unittest

from test_config_check import LISTENER, OK, ConfigCheckBase

LOADS = "Configuration loads ({path}): {b} backends, {s} sites\n"
WIDE = '[server]\n[[server.listeners]]\naddress = "0.0.0.0:8080"\n'
HOSTS = '[cache.poisoning]\nknown_hosts = ["shop.example"]\n'
BACKEND = '[[backends]]\nname = "app"\nhost = "127.0.0.1"\nport = 80\n'


def health(name):
    return (f"Backend {name}: [backends.health].path uses /health. Confirm this endpoint returns HTTP 200; a 404 marks "
            "the backend unhealthy after the configured threshold. Magento does not supply this endpoint by default. "
            "While every backend of a director is unhealthy the proxy fails open and keeps sending requests to them; "
            "set [backends.health_probe] fail_open = false to answer 502 instead. Set [backends.health].path to a "
            "real health endpoint or explicitly set enabled=false.")


def per_ip(index, limit=100):
    return (f"[server.listeners][{index}]: [server.limits].max_connections_per_ip={limit} is enforced against the "
            "socket peer. Behind a load balancer or CDN, visitors share that peer's limit even when HTTP "
            "trusted_proxies is configured. Size the limit for balancer connections or enable PROXY protocol with "
            "explicit proxy_protocol_trusted_proxies when the balancer sends it; retain the global max_connections "
            "bound.")


def ingress_unset(addresses):
    return (f"[security].public_ingress is not set, and other hosts can connect to {addresses}. Corvane does not "
            "authenticate, rate-limit or WAF-inspect requests on the proxy path, so public traffic must arrive "
            "through an edge that does: a CDN or WAF service, or a gateway (docs/SECURITY.md, \"Internal-Only Cache "
            "Layer Contract\"). Set public_ingress = \"edge\" when such an edge stands in front, or \"none\" when the "
            "public cannot reach these listeners. If the public reaches one directly, put the edge in front of it "
            "first.")


def ingress_none(which):
    return (f"[security].public_ingress = \"none\" says the public cannot reach any listener, but {which} on a public "
            "address. If the public can reach it, it needs an edge that authenticates where the application needs "
            "it, rate-limits per client and applies the WAF (docs/SECURITY.md, \"Internal-Only Cache Layer "
            "Contract\"); then set public_ingress = \"edge\".")


PROXY_OPTIONAL = ("[server.listeners][{}].proxy_protocol=optional has an empty proxy_protocol_trusted_proxies list. No "
                  "peer's PROXY header is parsed; ordinary HTTP uses the socket peer. Set proxy_protocol_trusted_proxies "
                  "to the actual load balancer CIDRs, or set proxy_protocol=off. HTTP [security].trusted_proxies does "
                  "not grant PROXY protocol trust.")


def client_rule(name, conditions):
    return (f"Request rule {name} matches on {conditions}, and [security].trusted_proxies is set. A rule's client "
            "address is the address of the connection (the TCP peer), not the visitor's address from "
            "X-Forwarded-For: for a request that arrives through a trusted proxy the rule is compared with the "
            "proxy's address. If the rule is meant for visitors' addresses it does not see them: enforce it at the "
            "proxy. If it is meant for the connection's address (the proxy itself, or clients that connect "
            "directly), it works as written.")


def cookie(label, name, canonical):
    return (f"{label}: configured cookie \"{name}\" differs only by case from \"{canonical}\"; cookie names are "
            "case-sensitive. Verify the exact name set by the origin before enabling caching. This warning does not "
            "rewrite the configured name.")


def retention(have, longest, short):
    return (f"[cache].emergency_retention ({have}s) is shorter than the longest [cache.bot_ttl] TTL ({longest}s). "
            "Bot-TTL serves entries PAST their grace window and the ban lurker reclaims those on every scan, so the "
            f"policy stops holding once the retention window closes — {short}s early here. Set `emergency_retention "
            f"= \"{longest}s\"`, lower the bot TTL, or disable `[cache.ban_lurker]` and accept that past-grace entries "
            "linger until LRU pressure. `grace_period` does not make up the difference: it is a default an origin "
            "response can cut to nothing for any individual entry.")


def array_exclude(label):
    return (f"{label}[cache.key].normalize_array_exclude has no effect since 1.8.0: query parameters keep their order "
            "and duplicates unless [cache.key.params] declares them a \"set\". Remove it; to sort a parameter's values, "
            "declare `<name> = { kind = \"set\" }`.")


def duplicate_site(name):
    return (f"[[sites]] \"{name}\": more than one [[sites]] block has this name. Site backends and directors are "
            "registered as \"<site>:<name>\", so the blocks share one namespace and a backend or director of the same "
            "name in a later block replaces the earlier one. Give each site its own name.")


PERSISTENCE = ("persistence.load_on_startup=true: warm restore refused: persisted entries lack durable invalidation "
               "history; start with an empty cache. Set load_on_startup=false and plan origin capacity for cold "
               "restarts; no supported file or Redis format proves purge ordering.")


def tag_capacity(label, limit):
    return (f"{label}: cache.tags.max_tags_per_entry={limit} is below 200 with X-Magento-Tags enabled; responses above "
            "the limit are served uncached. Size this limit for category/search pages; tags are never silently "
            "discarded.")


RATE_LIMIT = ("[rate_limit] is accepted and validated but NOT ENFORCED by the cache proxy — there is no rate limiter "
              "in its request path, so this section provides no protection whatever it is set to. It belongs to the "
              "corvane-server HTTP-server product. For admin-API limits use [admin].rate_limit_rps / "
              "rate_limit_burst, which are enforced.")
STREAMING = ("[cache].streaming_threshold has no reader — the decision to stream rather than buffer does not consult "
             "it.")

HEADINGS = {
    1: "configured field(s) parse but do nothing",
    2: "bot-TTL retention shortfall(s)",
    3: "persistence recovery warning(s)",
    4: "cache-tag capacity warning(s)",
    5: "cookie spelling warning(s)",
    6: "operator warning(s)",
    7: "site or TLS warning(s)",
}


def report(groups, backends=0, sites=0):
    """The standard output of a configuration that loads: groups maps a group
    number to its findings."""
    out = LOADS.replace("{b}", str(backends)).replace("{s}", str(sites))
    total = 0
    for number in sorted(groups):
        items = groups[number]
        out += f"\n{len(items)} {HEADINGS[number]}:\n" + "".join(f"  - {f}\n" for f in items)
        total += len(items)
    return out + (f"\nConfiguration loads, with {total} finding(s) above.\n" if total else OK)


def events(*findings):
    return "".join(f" WARN {f}\n" for f in findings)


class ConfigCheckAdvisory(ConfigCheckBase):
    @classmethod
    def setUpClass(cls):  # no keys needed here
        cls.keys = type("NoKeys", (), {"dir": ""})()

    @classmethod
    def tearDownClass(cls):
        pass

    def check(self, text, env=None, name="c.toml", args=None):
        # Known hosts keep the poisoning guard quiet on every listener
        # (the shared listener fixture already names one).
        if "[cache.poisoning]" not in text:
            text += HOSTS
        return super().check(text, env, name, args)

    def test_each_collector(self):
        rule = '[[rules.request]]\nname = "office"\nmatch = { client_ip = ["10.0.0.0/8"] }\naction = "pass"\n'
        self.run_table([
            ("operator: defaults on every address", WIDE + BACKEND, 0,
             report({6: [health("app"), per_ip(0), ingress_unset("0.0.0.0:8080")]}, backends=1),
             events(health("app"), per_ip(0), ingress_unset("0.0.0.0:8080"))),
            ("operator: PROXY protocol, rules behind proxies, public_ingress none",
             LISTENER + '[[server.listeners]]\naddress = "203.0.113.7:80"\nproxy_protocol = "optional"\n'
             '[[server.listeners]]\naddress = "[2001:db8::1]:80"\nsocket = "/run/c.sock"\n'
             '[[server.listeners]]\naddress = "[2001:db8::2]:80"\n'
             '[security]\npublic_ingress = "none"\ntrusted_proxies = ["10.0.0.0/8"]\n' + rule, 0,
             report({6: [per_ip(0), PROXY_OPTIONAL.format(1), per_ip(3), client_rule("office", "client_ip"),
                         ingress_none("the listeners 203.0.113.7:80, [2001:db8::2]:80 are")]}),
             events(per_ip(0), PROXY_OPTIONAL.format(1), per_ip(3), client_rule("office", "client_ip"),
                    ingress_none("the listeners 203.0.113.7:80, [2001:db8::2]:80 are"))),
            ("cookie spelling",
             LISTENER + '[cache.key]\nvary_cookies = ["phpsessid", "PHPSESSID"]\n'
             '[[sites]]\nsite = { name = "shop" }\ncache = { key = { vary_cookies = ["x-magento-VARY"] } }\n'
             '[commerce.graphql]\nauth_variant_cookies = [7, "PhpSessId"]\n', 0,
             report({5: [cookie("[cache.key].vary_cookies[0]", "phpsessid", "PHPSESSID"),
                         cookie("site shop: [cache.key].vary_cookies[0]", "x-magento-VARY", "X-Magento-Vary"),
                         cookie("[commerce.graphql].auth_variant_cookies[1]", "PhpSessId", "PHPSESSID")]}, sites=1),
             events(cookie("[cache.key].vary_cookies[0]", "phpsessid", "PHPSESSID"),
                    cookie("site shop: [cache.key].vary_cookies[0]", "x-magento-VARY", "X-Magento-Vary"),
                    cookie("[commerce.graphql].auth_variant_cookies[1]", "PhpSessId", "PHPSESSID"))),
            ("bot-TTL retention",
             LISTENER + '[cache]\nemergency_retention = "1800s"\n[cache.bot_ttl]\nenabled = true\n', 0,
             report({2: [retention(1800, 3600, 1800)]}), events(retention(1800, 3600, 1800))),
            # Reported only as the load's event, never in the report.
            ("normalize_array_exclude",
             LISTENER + '[cache.key]\nnormalize_array_exclude = []\n'
             '[[sites]]\nsite = { name = "shop" }\ncache = { key = { normalize_array_exclude = ["a"] } }\n', 0,
             report({}, sites=1), events(array_exclude(""), array_exclude('[[sites]] "shop": '))),
            ("duplicate sites", LISTENER + '[[sites]]\nsite = { name = "shop" }\n' * 3, 0,
             report({7: [duplicate_site("shop"), duplicate_site("shop")]}, sites=3),
             events(duplicate_site("shop"), duplicate_site("shop"))),
            ("persistence recovery", LISTENER + "[persistence]\nenabled = true\n", 0,
             report({3: [PERSISTENCE]}), events(PERSISTENCE)),
            ("cache-tag capacity",
             LISTENER + "[cache.tags]\nmax_tags_per_entry = 199\n"
             '[[sites]]\nsite = { name = "shop" }\ncache = { tags = { max_tags_per_entry = 10, headers = ["Cache-Tag"] } }\n'
             '[[sites]]\nsite = { name = "blog" }\ncache = { tags = { max_tags_per_entry = 10, headers = ["x-magento-tags"] } }\n',
             0, report({4: [tag_capacity("global", 199), tag_capacity("blog", 10)]}, sites=2),
             events(tag_capacity("global", 199), tag_capacity("blog", 10))),
        ])

    def test_groups_together(self):
        # Findings of five groups: printed in group order with their counts,
        # logged in the validator's order, totalled in the closing line.
        config = (WIDE + '[server.limits]\nmax_connections_per_ip = 101\n[security]\npublic_ingress = "edge"\n' +
                  BACKEND + "[cache]\nstreaming_threshold = \"1\"\nemergency_retention = \"3599.5s\"\n"
                  "[cache.bot_ttl]\nenabled = true\n[cache.tags]\nmax_tags_per_entry = 5\n"
                  '[cache.key]\nvary_cookies = ["phpsessid"]\n'
                  '[[sites]]\nsite = { name = "a" }\n[[sites]]\nsite = { name = "a" }\n')
        findings = {
            1: [STREAMING],
            2: [retention(3599, 3600, 0)],
            4: [tag_capacity("global", 5)],
            5: [cookie("[cache.key].vary_cookies[0]", "phpsessid", "PHPSESSID")],
            6: [health("app")],
            7: [duplicate_site("a")],
        }
        self.run_table([
            ("six groups", config, 0, report(findings, backends=1, sites=2),
             events(retention(3599, 3600, 0)) + f" WARN {STREAMING} finding=StreamingThresholdInert\n" +
             events(tag_capacity("global", 5), health("app"), cookie("[cache.key].vary_cookies[0]", "phpsessid",
                                                                     "PHPSESSID"), duplicate_site("a"))),
        ])

    def test_acknowledged_control_beside_findings(self):
        config = (LISTENER + '[rate_limit]\n[security]\ni_understand_inert_controls = true\n'
                  'trusted_proxies = ["10.0.0.0/8"]\n[cache.key]\nvary_cookies = ["X-MAGENTO-VARY"]\n')
        spelling = cookie("[cache.key].vary_cookies[0]", "X-MAGENTO-VARY", "X-Magento-Vary")
        out = (LOADS.replace("{b}", "0").replace("{s}", "0") +
               f"\n1 cookie spelling warning(s):\n  - {spelling}\n\n1 operator warning(s):\n  - {per_ip(0)}\n"
               "\nConfiguration loads, with 3 finding(s) above (1 acknowledged inert security control(s)).\n")
        err = (f" WARN {RATE_LIMIT} finding=RateLimitSectionUnenforced\n" + events(per_ip(0), spelling) +
               "\n1 inert security control(s) acknowledged with [security].i_understand_inert_controls — they protect "
               f"nothing:\n  - {RATE_LIMIT}\n")
        self.run_table([("rate limit acknowledged", config, 0, out, err)])

    def test_unsupported_settings_and_schemas_refused(self):
        hash_tail = (" } } is not implemented in this build — requests are not hashed to a backend (they are spread "
                     "round-robin). Supported: \"round_robin\", \"random\", \"fallback\".")
        unsupported = (
            "3 setting(s) select behaviour this engine does not have:\n"
            "  - [cache.tags].engine = \"Bitmap\" is not implemented in this build — the standard tag store is always "
            "used and [cache.tags.bitmap] is unread. Supported: \"standard\".\n"
            "  - [[sites]] \"shop\": [cache.eviction].policy = \"lfu\" is not implemented in this build — eviction is "
            "always LRU. Supported: \"lru\".\n"
            "  - [[sites]] \"shop\": [[directors]] \"d\": strategy = { hash = { key = { cookie = \"session\" }" +
            hash_tail)
        schemas = (
            "2 invalid query parameter schema(s):\n"
            "  - [cache.key].ignore_query_params \"filter[3]\": numeric index can be renumbered by a Set schema; "
            "ignore the whole base name \"filter\" or use an ordered_list/raw schema\n"
            "  - [[sites]] \"shop\": [cache.key.params] \"a+b\": rewriting schemas cannot contain literal `+` when "
            "normalize_query = true; use \"a%20b\" (`%20`) instead")
        bad_schemas = ('[cache.key]\nignore_query_params = ["filter[3]", "filter[03]"]\n'
                       '[cache.key.params]\nfilter = { kind = "set" }\n'
                       '[[sites]]\nsite = { name = "shop" }\n'
                       'cache = { key = { params = { "a+b" = { kind = "set" } } } }\n')
        unsupported_config = (
            LISTENER + '[cache.tags]\nengine = "Bitmap"\n' +
            bad_schemas.replace("cache = { key = {", 'cache = { eviction = { policy = "lfu" }, key = {') +
            '[[sites.backends]]\nname = "b"\nhost = "127.0.0.1"\nport = 80\n'
            '[[sites.directors]]\nname = "d"\nbackends = ["b"]\nstrategy = { hash = { key = { cookie = "session" } } }\n')
        self.run_table([
            # Unsupported settings come first; the schema problems wait until they are fixed.
            ("unsupported settings", unsupported_config, 1, "", self.refused(unsupported)),
            ("schemas", LISTENER + bad_schemas, 1, "", self.refused(schemas)),
        ])


if __name__ == "__main__":
    unittest.main()
