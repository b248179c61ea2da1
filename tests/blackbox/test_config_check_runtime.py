"""config.check: the launch maintenance page, the path denoiser, the reflect
state file's directory (made by the test) and the runtime limits. One case
per message and per boundary; finer rules are in the unit tables."""
import os
import types
import unittest

from test_config_check import LISTENER, ConfigCheckBase, write_file

W1 = (" WARN [cache.reflect].state_file is not writable — enabling reflect will be refused, and no deferred purge "
      "could be durably acknowledged. Create the directory and grant the service user write access. error={} "
      'path="{}"\n')
T11 = (" exceeds the supported duration ceiling of 10y (315576000s, inclusive). Use a value at or below 10y; this "
       "bound prevents unrepresentable runtime clock deadlines.")


class ConfigCheckRuntime(ConfigCheckBase):
    # These tables need no keys or certificates.
    @classmethod
    def setUpClass(cls):
        cls.keys = types.SimpleNamespace(dir="")

    @classmethod
    def tearDownClass(cls):
        pass

    def test_launch_maintenance_and_path_denoiser(self):
        section = LISTENER + "[launch]\nenabled = true\n[launch.maintenance]\n"
        page = section + 'type = "template"\n'
        response = LISTENER + "[launch]\nenabled = true\n[launch.response]\n"
        m1 = "[launch.maintenance]: Invalid maintenance configuration: "
        headers = "[launch.response].custom_headers: "
        denoiser = LISTENER + "[path_denoiser]\nenabled = true\n"
        self.run_table([
            ("launch off", LISTENER + '[launch.maintenance]\ntype = "backend"\nbackend = "b"\npath = "/m"\nstatus_code = 204\n',
             0, None, ""),
            ("backend source", section + 'type = "backend"\nbackend = "b"\npath = "/m"\n', 1, "",
             self.refused(m1 + 'type = "backend" does not resolve configured backend names; use type = "url" with an '
                          "explicit origin URL, or use a file/template source")),
            ("status 1000", page + "status_code = 1000\n", 1, "", self.refused(m1 + "status_code is not an HTTP status code")),
            ("status 204", page + "status_code = 204\n", 1, "",
             self.refused(m1 + "status_code must permit a maintenance response body")),
            ("status 999", page + "status_code = 999\n", 0, None, ""),
            ("header value", page + 'content_type = "text/html\\n"\n', 1, "",
             self.refused(m1 + "content_type is not a valid header: failed to parse header value")),
            ("shadowed", response + "retry_after = 120\n", 1, "",
             self.refused("[launch.response].retry_after is shadowed; move this value to "
                          "[launch.maintenance].retry_after. Only custom_headers is supported in [launch.response].")),
            ("default written out", response + 'status_code = 503\nrobots_tag = "noindex, nofollow"\n', 0, None, ""),
            ("header name", response + 'custom_headers = [["X Y", "1"]]\n', 1, "",
             self.refused(headers + 'invalid name "X Y": invalid HTTP header name')),
            ("header value", response + 'custom_headers = [["X-Y", "a\\u0000"]]\n', 1, "",
             self.refused(headers + 'invalid value for "X-Y": failed to parse header value')),
            ("managed header", response + 'custom_headers = [["X-Ok", "1"], ["Transfer-Encoding", "chunked"]]\n', 1, "",
             self.refused(headers + '"Transfer-Encoding" is a transport/framing header managed by the proxy')),
            ("probe rate NaN", denoiser + 'dead_zone_probe_rate = nan\naction = "rate_limit"\n', 1, "",
             self.refused("[path_denoiser] dead_zone_probe_rate must be in [0.0, 1.0], got NaN")),
            ("probe rate 1.5", denoiser + "cold_start_probe_rate = 1.5\n", 1, "",
             self.refused("[path_denoiser] cold_start_probe_rate must be in [0.0, 1.0], got 1.5")),
            ("rate_limit action", denoiser + 'action = "rate_limit"\n', 1, "",
             self.refused('[path_denoiser] action = "rate_limit" is not implemented — the dead-zone RateLimit action '
                          "only logs and forwards, applying NO rate limiting. To throttle dead-zone traffic, configure "
                          "real `[rate_limit]` rules targeting those paths. To merely short-circuit dead zones, use "
                          '`action = "cached404"` or `action = "block"`.')),
        ])

    def test_reflect_state_file(self):
        d = self.dir.name
        os.mkdir(os.path.join(d, "state.json"))
        write_file(d, "plain", "x")
        locked = os.path.join(d, "locked")
        os.mkdir(locked)
        os.chmod(locked, 0o555)
        self.addCleanup(os.chmod, locked, 0o700)

        def reflect(state_file, extra=""):
            return LISTENER + f'[cache.reflect]\nenabled = true\n{extra}state_file = "{state_file}"\n'

        at = lambda rel: os.path.join(d, rel)
        cases = [
            ("nearest ancestor writable", reflect(at("new/deeper/s.json")), 0, None, ""),
            ("a directory", reflect(at("state.json")), 0, None,
             W1.format(at("state.json") + " is a directory", at("state.json"))),
            ("not persisted", reflect(at("state.json"), "persist = false\n"), 0, None, ""),
            ("parent is a file", reflect(at("plain/s.json")), 0, None,
             W1.format(at("plain") + " is not a directory", at("plain/s.json"))),
        ]
        if os.geteuid() != 0:  # root may write anywhere
            st = os.stat(locked)
            cases.append(("owner without write permission", reflect(at("locked/s.json")), 0, None,
                          W1.format(f"{locked} is not writable by uid {os.geteuid()} (owner {st.st_uid}:{st.st_gid}, "
                                    "mode 555)", at("locked/s.json"))))
        self.run_table(cases)

    def test_runtime_limits(self):
        backend = '[[backends]]\nname = "api"\nhost = "10.0.0.1"\nport = 80\nhealth = { path = "/healthz" }\n'
        site = '[[sites]]\n[sites.site]\nname = "shop"\n[[sites.backends]]\nname = "web"\nhost = "10.0.0.2"\nport = 80\n'
        frame = LISTENER + '[[server.listeners]]\naddress = "127.0.0.1:8081"\nhttp2 = {{ max_frame_size = {} }}\n'
        n2 = (' WARN [[directors]] is configured but none is named "default": a request that no rule routes to a '
              'director or backend is answered 502. Name one director "default". directors=["web", "Default"]\n')
        directors = backend + '[[directors]]\nname = "web"\nbackends = ["api"]\n[[directors]]\nname = "Default"\n' \
                              'backends = ["api"]\n'
        self.run_table([
            ("semaphore limit", LISTENER + "[stream_delivery]\nmax_concurrent = 2305843009213693951\n", 0, None, ""),
            ("above the semaphore limit", LISTENER + "[stream_delivery]\nmax_concurrent = 2305843009213693952\n", 1, "",
             self.refused("[stream_delivery].max_concurrent = 2305843009213693952 must not exceed Boost.Asio's "
                          "semaphore limit (2305843009213693951); use 0 for unlimited streaming.")),
            ("zero refresh interval", LISTENER + backend + 'discovery = { refresh_interval = "0s" }\n', 1, "",
             self.refused("backend 'api': discovery.refresh_interval must be greater than zero" + " " * 22 +
                          "(a zero interval cannot be scheduled)")),
            ("site backend dns timeout", LISTENER + site + 'discovery = { dns_timeout = "0s" }\n', 1, "",
             self.refused("backend 'shop:web': discovery.dns_timeout must be greater than zero")),
            ("breaker window", LISTENER + backend + 'circuit_breaker = { failure_window = "0s" }\n', 1, "",
             self.refused("backend 'api': [backends.circuit_breaker] failure_window must be greater than zero")),
            ("probe status", LISTENER + backend + "health_probe = { expected_status = [200, 600] }\n", 1, "",
             self.refused("backend 'api': [backends.health_probe] expected_status entries must be HTTP statuses "
                          "(100 to 599)")),
            ("frame size 16384", frame.format(16384), 0, None, ""),
            ("frame size 16383", frame.format(16383), 1, "",
             self.refused("server.listeners[1].http2.max_frame_size = 16383 is outside the" + " " * 22 +
                          "range HTTP/2 allows (16384 to 16777215)")),
            ("window notice is INFO", LISTENER.replace('8080"\n', '8080"\nhttp2 = { initial_stream_window_size = 65536 }\n'),
             0, None, ""),
            ("redis batch", LISTENER + "[persistence]\nredis = { batch_size = 0 }\n", 1, "",
             self.refused("[persistence.redis].batch_size must be at least 1")),
            ("snapshot interval", LISTENER + '[persistence]\nenabled = true\nworking_set = { interval = "0s" }\n', 1, "",
             self.refused("[persistence.working_set].interval must be greater than zero (a zero interval makes the "
                          "snapshot task spin)")),
            ("no default director", LISTENER + directors, 0, None, n2),
            ("lurker", LISTENER + '[cache.ban_lurker]\nscan_interval = "0s"\n', 1, "",
             self.refused("[cache.ban_lurker].scan_interval must be greater than zero (a zero" + " " * 23 +
                          "interval makes the lurker spin)")),
            ("refresh queue", LISTENER + "[refresh]\nmax_queue_size = 0\n", 1, "",
             self.refused("[refresh].max_queue_size = 0 cannot be constructed: the refresh queue is a bounded channel "
                          "and a zero-capacity channel aborts the process at start. Use at least 1, or disable "
                          "background refresh with [refresh].enabled = false (default 5000).")),
            ("ceiling", LISTENER + '[ttl]\ndefault = "10y"\nmax = "10y"\n', 0, None, ""),
            ("past the ceiling", LISTENER + '[ttl]\nmax = "10y 1s"\n', 1, "", self.refused("[ttl].max = 10years 1s" + T11)),
            ("hit_for_pass", LISTENER + '[cache.hit_for_pass]\nerror_ttl = "11y"\n', 1, "",
             self.refused("[cache.refresh_negative_cache].error_ttl = 11years" + T11)),
        ])


if __name__ == "__main__":
    unittest.main()
