"""config.check: the rule checks, the logging checks and the query-denoiser
checks, each case a configuration with its first refusal or its warnings."""
import unittest

from test_config_check import LISTENER, OK, ConfigCheckBase

LOADS = "Configuration loads ({path}): 0 backends, 0 sites\n"
NAMES = LISTENER + """
[[backends]]
name = "origin"
host = "127.0.0.1"
port = 8081
[backends.health]
path = "/healthz"

[[sites]]
[sites.site]
name = "shop"
server_name = ["shop.example.com"]
[[sites.backends]]
name = "shop-origin"
host = "127.0.0.1"
port = 8082
"""


def request(name, action, match="{}", extra=""):
    return f'[[rules.request]]\nname = "{name}"\naction = {action}\nmatch = {match}\n{extra}'


def response(name, match):
    return f'[[rules.response]]\nname = "{name}"\naction = "pass"\nmatch = {match}\n'


class NoKeys:
    dir = ""


class ConfigCheckRulesLogging(ConfigCheckBase):
    # These tables need no keys or certificates.
    @classmethod
    def setUpClass(cls):
        cls.keys = NoKeys()

    @classmethod
    def tearDownClass(cls):
        pass

    def test_rules(self):
        w1 = (" WARN response rule has a client_ip or acl condition: it is evaluated against the requesting peer and "
              "does not apply to background refreshes, which have no client. Use a request rule if the decision must "
              "hold for every store. rule={}\n")
        self.run_table([
            ("site backend by its bare name, literal path never compiled",
             NAMES + request("to-site", '{ backend = "shop-origin" }', '{ path = "/files/\\\\q" }'), 0, None, ""),
            ("routes before matches",
             NAMES + request("m", '"pass"', '{ path = "/[a" }') + request("r", '{ backend = "shop:shop-origin" }'),
             1, "", self.refused("rules.request[1] ('r') references unknown backend: shop:shop-origin")),
            ("director naming a backend", NAMES + request("d", '{ director = "origin" }'), 1, "",
             self.refused("rules.request[0] ('d') references unknown director: origin")),
            ("network prefix 33", LISTENER + request("ip", '"pass"', '{ client_ip = ["10.0.0.0/8", "10.0.0.0/33"] }'),
             1, "", self.refused("rules.request[0].match.client_ip: '10.0.0.0/33' is neither an IP address nor a CIDR "
                                 "network")),
            ("acl of a disabled rule", LISTENER + request("off", '"pass"', '{ acl = "office" }', "enabled = false\n"),
             1, "", self.refused("rules.request[0].match.acl: no [[acls]] entry is named 'office'")),
            ("plain path wrapped", LISTENER + request("p", '"pass"', '{ path = "/items/(.*" }'), 1, "",
             self.refused("Invalid regex in rules.request[0].match.path: missing ): ^(?:/items/(.*)$")),
            ("warning, then the first response rule's pattern",
             LISTENER + response("a", '{ path = "[" }') + response("b", "{ not_client_ip = [] }"), 1, "",
             w1.format("b") + self.refused("Invalid regex in rules.response[0].match.path: missing ]: [)$")),
            ("one warning per rule", LISTENER + response("a", '{ client_ip = ["::1"], acl = "x" }') +
             '[[acls]]\nname = "x"\nranges = ["10.0.0.0/8"]\n', 0, LOADS + OK, w1.format("a")),
        ])

    def test_logging(self):
        bad_level = ('error parsing level filter: expected one of "off", "error", "warn", "info", "debug", "trace", or '
                     'a number 0-5')
        self.run_table([
            ("level and target directives", LISTENER + '[logging]\nlevel = " Warn, muxwell=DEBUG,"\n', 0, LOADS + OK,
             ""),
            ("blank", LISTENER + '[logging]\nlevel = "  "\n', 1, "",
             self.refused("logging.level is empty; use trace, debug, info, warn, error or off")),
            ("misspelt word", LISTENER + '[logging]\nlevel = "info, degub "\n', 1, "",
             self.refused('logging.level = "info, degub ": "degub" is not a log level. The log filter would read it as '
                          "the name of a log target and log nothing else. Use trace, debug, info, warn, error or off, "
                          'or give a target its level ("degub=debug")')),
            ("bad level of a target", LISTENER + '[logging]\nlevel = "muxwell=loud"\n', 1, "",
             self.refused(f'logging.level = "muxwell=loud" is not a valid log filter ({bad_level}); use a level '
                          '(trace, debug, info, warn, error, off) or directives such as "info,muxwell=warn"')),
            ("redaction pattern", LISTENER + '[logging.request]\nenabled = false\nredact_patterns = ["a", "b("]\n', 1,
             "", self.refused("Invalid regex in logging.request.redact_patterns[1]: missing ): b(")),
            ("rules come first", LISTENER + '[logging]\nlevel = ""\n' + request("r", '{ backend = "x" }'), 1, "",
             self.refused("rules.request[0] ('r') references unknown backend: x")),
        ])

    def test_query_denoiser(self):
        names = '["nonce", "og_url", "canonical", "form_key", "csrf_token", "_token"]'
        enforce = ('[query_denoiser]\nenabled = true\nmode = "enforce"\n'
                   '[[server.listeners]]\naddress = "[::1]:8080"\n')
        self.run_table([
            ("unknown built-in name, normalizing off",
             LISTENER + '[query_denoiser]\nfingerprint_normalize = false\nfingerprint_strip_builtin = ["Nonce\\t"]\n',
             1, "", self.refused('[query_denoiser] fingerprint_strip_builtin: unknown pattern name "Nonce\\t"; '
                                 f"recognized names are {names}")),
            ("nine clients", LISTENER + "[query_denoiser]\nmin_distinct_clients = 9\n", 1, "",
             self.refused("[query_denoiser] min_distinct_clients = 9 is outside 1 to 8; 1 is the behaviour before "
                          "1.9.0 (one client is enough), 3 is the default")),
            ("one client seen", LISTENER + enforce, 0, LOADS + OK,
             " WARN [query_denoiser] every listener is loopback-only and [security].trusted_proxies is empty, so every "
             "request appears to come from one client and no parameter will be learned as noise. List the reverse "
             "proxy in trusted_proxies, or set min_distinct_clients = 1. min_distinct_clients=3\n"),
            ("custom pattern", LISTENER + '[query_denoiser]\nfingerprint_strip_patterns = ["ok", "id=(\\\\d+"]\n', 1,
             "", self.refused('[query_denoiser] fingerprint_strip_patterns[1]: invalid regex "id=(\\\\d+": missing ): '
                              "id=(\\d+")),
            ("custom pattern, normalizing off",
             LISTENER + '[query_denoiser]\nfingerprint_normalize = false\nfingerprint_strip_patterns = ["id=("]\n', 0,
             LOADS + OK, ""),
        ])


if __name__ == "__main__":
    unittest.main()
