#include "util/core_error.hpp"

#include <cstring>

#include "util/utf8.hpp"

namespace corvane {

// Completing each family runs its check that every kind has exactly one text.
static_assert(sizeof(ConfigError) > 0 && sizeof(CoreError) > 0 && sizeof(CacheError) > 0 &&
              sizeof(ServerError) > 0 && sizeof(BackendError) > 0 && sizeof(TlsError) > 0 &&
              sizeof(RequestError) > 0 && sizeof(AdminApiError) > 0 &&
              sizeof(MaintenanceError) > 0);

std::string render_template(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(tmpl.size() + 32);
    auto next = args.begin();
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += tmpl[i];
        }
    }
    return out;
}

std::string path_text(const std::filesystem::path& p) { return utf8::lossy(p.native()); }

std::string io_error_text(int os_errno) {
    return std::string(std::strerror(os_errno)) + " (os error " + std::to_string(os_errno) + ")";
}

std::string join_list(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i];
    }
    return out;
}

ConfigError config_env_var_not_found(const std::vector<std::string>& names) {
    return ConfigError::make(ConfigErrorKind::EnvVarNotFound, {join_list(names)});
}

}  // namespace corvane
