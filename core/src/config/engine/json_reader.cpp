#include "config/engine/json_reader.hpp"

#include "config/engine/detail/json_parser.hpp"

namespace corvane::config {

ReadResult<Value> parse_json(std::string_view text, const JsonOptions& options) {
    detail::JsonParser parser(text, options);
    Value root;
    if (!parser.parse_document(root)) return parser.take_error();
    return root;
}

}  // namespace corvane::config
