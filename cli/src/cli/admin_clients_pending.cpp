// Placeholder until the admin HTTP clients land; delete this file with them.
// Without clients, commands that talk to the admin API report that they are
// not available in this build.
#include "cli/admin_clients.hpp"

namespace corvane::cli {

Result<AdminClients> build_admin_clients(boost::asio::any_io_executor, const ParsedArgs&, const SecretString*) {
    return AdminClients{};
}

}  // namespace corvane::cli
