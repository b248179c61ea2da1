// launch status, complete and abort: one request each, the answer decoded
// tolerantly and reported.
#include "admin_api/answer_reader.hpp"
#include "admin_api/request.hpp"
#include "base/console.hpp"
#include "commands/launch/launch_answers.hpp"
#include "commands/launch/launch_commands.hpp"
#include "commands/launch/launch_records.hpp"
#include "commands/launch/launch_reports.hpp"
#include "config/engine/writers.hpp"

namespace corvane::cli {

LaunchBody show_launch_status(std::string admin_url, net::HttpClient& client) {
    // Requests are named locals: temporaries inside a co_await expression are
    // not destroyed reliably by this compiler.
    const AdminRequest request{"GET", "/admin/launch/status"};
    auto status = co_await admin::fetch_answer<LaunchStatusResponse>(client, admin_url, request,
                                                                     "Failed to get launch status");
    if (!status) co_return std::move(status).error();
    write_stdout(launch_status_report(*status));
    co_return Result<void>{};
}

LaunchBody complete_launch(std::string admin_url, net::HttpClient& client) {
    write_stdout(completing_line());
    flush_stdout();
    const AdminRequest request{"POST", "/admin/launch/complete"};
    auto answer = co_await send_launch_change<LaunchCompleteResponse>(client, admin_url, request,
                                                                      "Launch complete failed");
    if (!answer) co_return std::move(answer).error();
    write_stdout(launch_complete_report(*answer));
    co_return refused_unless(answer->success, "The launch could not be completed");
}

LaunchBody abort_launch(std::optional<std::string> reason, std::string admin_url,
                        net::HttpClient& client) {
    write_stdout(aborting_line(reason));
    flush_stdout();
    AdminRequest request{"POST", "/admin/launch/abort"};
    config::Value body = config::Value::table();
    body.set("reason", reason ? config::Value(*reason) : config::Value::null());
    request.json_body = config::write_json(body, config::JsonStyle::Compact);
    auto answer = co_await send_launch_change<LaunchAbortResponse>(client, admin_url, request,
                                                                   "Launch abort failed");
    if (!answer) co_return std::move(answer).error();
    write_stdout(launch_abort_report(*answer));
    co_return refused_unless(answer->success, "The launch could not be aborted");
}

}  // namespace corvane::cli
