#include "admin_api/request.hpp"

#include <gtest/gtest.h>

#include "config/engine/writers.hpp"

using namespace corvane::cli;

TEST(AdminRequestShape, UrlQueryAndBody) {
    const std::pair<const char*, const char*> encoded[] = {{"eu west/1", "eu+west%2F1"},
                                                           {"a.b-c_d*", "a.b-c_d*"},
                                                           {"", ""},
                                                           {"é&=?+%", "%C3%A9%26%3D%3F%2B%25"},
                                                           {"~!'()", "%7E%21%27%28%29"}};
    for (auto [in, want] : encoded) EXPECT_EQ(form_encode(in), want) << in;

    AdminRequest req{"POST", "/admin/discovery/refresh", {{"name", "api pool/1"}}};
    EXPECT_EQ(admin_request_url("http://127.0.0.1:9000", req),
              "http://127.0.0.1:9000/admin/discovery/refresh?name=api+pool%2F1");
    const auto plain = build_admin_request("https://h", AdminRequest{"GET", "/admin/bans"});
    EXPECT_EQ(plain.url, "https://h/admin/bans");
    EXPECT_TRUE(plain.headers.empty());
    EXPECT_TRUE(plain.body.empty());

    const AdminRequest purge{
        "POST", "/admin/purge/url", {}, std::string(R"({"url":"/a","mode":"hard"})")};
    const auto built = build_admin_request("http://h", purge);
    EXPECT_EQ(built.body, R"({"url":"/a","mode":"hard"})");
    ASSERT_EQ(built.headers.size(), 1u);
    EXPECT_EQ(built.headers[0].name, "content-type");
    EXPECT_EQ(built.headers[0].value, "application/json");
}

TEST(AdminRequestShape, FailureTexts) {
    corvane::net::Response r;
    r.status = 599;
    r.body = "bad\xff\x1b";
    EXPECT_EQ(status_failure("Failed to get bans", r).report(),
              "Error: Failed to get bans: 599 <unknown status code> - bad\xEF\xBF\xBD\\u{1b}\n");
    r.status = 500;
    r.body.clear();
    EXPECT_EQ(status_failure("Failed to get backends", r).message(),
              "Failed to get backends: 500 Internal Server Error - ");
    EXPECT_EQ(status_text(429), "429 Too Many Requests");
}

TEST(AdminRequestShape, ShortCauseOfATransportFailure) {
    using corvane::Error;
    const std::pair<Error, const char*> cases[] = {
        {Error("error sending request for url (http://127.0.0.1:1/admin/stats)")
             .caused_by("error connecting to 127.0.0.1:1")
             .caused_by("tcp connect error (127.0.0.1:1)")
             .caused_by("Connection refused"),
         "connection refused"},
        {Error("error sending request for url (http://h/admin/stats)")
             .caused_by("no answer within 30 s; the request may have taken effect"),
         "no answer within 30 s"},
        {Error("operation timed out"), "operation timed out"},
        {Error("cannot resolve host h").caused_by("TLS handshake failed"), "TLS handshake failed"},
        {Error("x").caused_by("Bad\x1b"), "bad\\u{1b}"},
    };
    for (const auto& [error, want] : cases) EXPECT_EQ(short_cause(error), want) << error.joined();
}
