#pragma once
// What a rule does with the traffic its match block selects. Each action is
// untagged: a simple name (a string; in JSON also `{"name": null}`), else a
// table or array of the complex record. The proxy carries actions out; here
// they are read, checked and shown.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/engine/duration.hpp"
#include "config/engine/record_fwd.hpp"

namespace corvane::config {

template <class E>
struct EnumSpec;

enum class SimpleRequestAction : uint8_t { Pass, Cache };
const EnumSpec<SimpleRequestAction>& enum_spec(SimpleRequestAction);

enum class SimpleResponseAction : uint8_t { Pass };
const EnumSpec<SimpleResponseAction>& enum_spec(SimpleResponseAction);

// Any combination of the four, none included; the proxy decides precedence.
struct ComplexRequestAction {
    std::optional<uint16_t> error;  // a status code
    std::optional<std::string> error_message;
    std::optional<std::string> backend;   // a `[[backends]]` name
    std::optional<std::string> director;  // a `[[directors]]` name

    static const Record<ComplexRequestAction>& record();
};

struct ComplexResponseAction {
    std::optional<Duration> ttl;
    std::optional<Duration> grace;
    std::map<std::string, std::string> set_header;
    std::vector<std::string> remove_header;
    std::vector<std::string> add_tags;
    bool pass = false;  // unlike the simple `pass`, shown as a table

    static const Record<ComplexResponseAction>& record();
};

using RequestAction = std::variant<SimpleRequestAction, ComplexRequestAction>;
using ResponseAction = std::variant<SimpleResponseAction, ComplexResponseAction>;

}  // namespace corvane::config
