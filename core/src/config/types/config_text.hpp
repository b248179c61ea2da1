#pragma once
// The text of `config.show` for a whole configuration, in blocks of about a
// mebibyte each: a large configuration's text is never held in one piece.
// Joined, the blocks are the text of `serialize_config_toml` /
// `serialize_config_json` (config/types/config.hpp).
#include "config/engine/text_blocks.hpp"
#include "config/types/config.hpp"

namespace corvane::config {

Result<TextBlocks> config_toml_blocks(const Config& config);
Result<TextBlocks> config_json_blocks(const Config& config);

}  // namespace corvane::config
