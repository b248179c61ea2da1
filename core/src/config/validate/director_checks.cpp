#include "config/validate/director_checks.hpp"

#include "config/types/config.hpp"

namespace corvane::config {

std::vector<std::string> validate_directors(const DirectorConfig& director,
                                            const BackendNames& known) {
    std::vector<std::string> out;
    if (director.name.empty()) out.push_back("Director name cannot be empty");
    const std::string named = "Director '" + director.name + "' ";
    if (director.backends.empty()) {
        out.push_back(named + "must have at least one backend");
    } else {
        for (const std::string& member : director.backends)
            if (!known.contains(member))
                out.push_back(named + "references unknown backend: " + member);
    }
    return out;
}

StepResult check_top_level_directors(const Config& config, const CheckContext&) {
    BackendNames known;
    for (const BackendConfig& backend : config.backends) known.insert(backend.name);
    std::unordered_set<std::string_view> names;
    for (const DirectorConfig& director : config.directors) {
        if (!names.insert(director.name).second)
            return config_validation("Duplicate director name: " + director.name);
        std::vector<std::string> problems = validate_directors(director, known);
        if (!problems.empty()) return config_validation(problems.front());
    }
    return std::nullopt;
}

}  // namespace corvane::config
