#include "config/types/config_text.hpp"

#include "config/engine/record.hpp"

namespace corvane::config {

Result<TextBlocks> config_toml_blocks(const Config& config) {
    return detail::write_record_toml_blocks(Config::record(), &config);
}

Result<TextBlocks> config_json_blocks(const Config& config) {
    return detail::write_record_json_blocks(Config::record(), &config, JsonStyle::Pretty);
}

}  // namespace corvane::config
