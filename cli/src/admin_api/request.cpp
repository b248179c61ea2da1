#include "admin_api/request.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "net/whatwg/form.hpp"
#include "util/http_status.hpp"
#include "util/utf8.hpp"

namespace corvane::cli {

std::string form_encode(std::string_view value) { return net::whatwg::form_urlencode(value); }

std::string admin_request_url(std::string_view admin_url, const AdminRequest& req) {
    std::string url(admin_url);
    url += req.path;
    char sep = '?';
    for (const auto& q : req.query) {
        url += sep;
        url += form_encode(q.name);
        url += '=';
        url += form_encode(q.value);
        sep = '&';
    }
    return url;
}

net::Request build_admin_request(std::string_view admin_url, const AdminRequest& req) {
    net::Request out;
    out.method = req.method;
    out.url = admin_request_url(admin_url, req);
    if (req.json_body) {
        out.headers.push_back({"content-type", "application/json"});
        out.body = *req.json_body;
    }
    return out;
}

bool is_success(const net::Response& r) { return r.status >= 200 && r.status <= 299; }

std::string status_text(uint16_t status) {
    return std::to_string(status) + " " +
           std::string(standard_reason_phrase(status).value_or("<unknown status code>"));
}

std::string body_text(const net::Response& r) { return escape_control_chars(utf8::lossy(r.body)); }

Error status_failure(std::string_view what, const net::Response& r) {
    return Error(std::string(what) + ": " + status_text(r.status) + " - " + body_text(r));
}

std::string short_cause(const Error& transport_failure) {
    std::string cause = escape_control_chars(transport_failure.chain().back());
    cause.resize(std::min(cause.size(), cause.find("; ")));
    // "Connection refused" is the system's wording; a cause is not a sentence.
    if (cause.size() >= 2 && cause[0] >= 'A' && cause[0] <= 'Z' &&
        !(cause[1] >= 'A' && cause[1] <= 'Z'))
        cause[0] = static_cast<char>(cause[0] - 'A' + 'a');
    return cause;
}

}  // namespace corvane::cli
