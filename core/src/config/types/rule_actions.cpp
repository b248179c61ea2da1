/*
 * Describes the rule actions to the config engine: name tables for the simple request and response
 * actions, and records for their complex table forms. Each description is built once in a
 * function-local static. `rules.cpp` wraps these in untagged codecs, which try the simple name
 * first and then the record, following the variant order.
 */
#include "config/types/rule_actions.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

// Names match exactly; the tests refuse `"Pass"` and `" pass"`. In JSON a simple action may also
// be written `{"cache": null}`, but `{"cache": {}}` is refused.
const EnumSpec<SimpleRequestAction>& enum_spec(SimpleRequestAction) {
    static const EnumSpec<SimpleRequestAction> spec{{
        {SimpleRequestAction::Pass, "pass", {}},
        {SimpleRequestAction::Cache, "cache", {}},
    }};
    return spec;
}

// The one response name is `pass`, so `"cache"` as a response action fails every shape.
const EnumSpec<SimpleResponseAction>& enum_spec(SimpleResponseAction) {
    static const EnumSpec<SimpleResponseAction> spec{{
        {SimpleResponseAction::Pass, "pass", {}},
    }};
    return spec;
}

// All four members are defaulted. An empty table `{}` gives an action with nothing set, and the
// array form `[0, "", "b1", "d1"]` fills them in this order. An `error` must fit 16 bits: `70000`,
// `-1` and `"403"` all fail.
const Record<ComplexRequestAction>& ComplexRequestAction::record() {
    static const Record<ComplexRequestAction> r =
        Record<ComplexRequestAction>("ComplexRequestAction")
            .field("error", &ComplexRequestAction::error)
            .defaulted()
            .field("error_message", &ComplexRequestAction::error_message)
            .defaulted()
            .field("backend", &ComplexRequestAction::backend)
            .defaulted()
            .field("director", &ComplexRequestAction::director)
            .defaulted();
    return r;
}

// Only `ttl` and `grace` are defaulted and dropped from TOML when unset. The maps, lists and
// `pass` are always shown, even when empty. A `ttl` must be a duration text, so `300` is refused.
const Record<ComplexResponseAction>& ComplexResponseAction::record() {
    static const Record<ComplexResponseAction> r =
        Record<ComplexResponseAction>("ComplexResponseAction")
            .field("ttl", &ComplexResponseAction::ttl)
            .defaulted()
            .field("grace", &ComplexResponseAction::grace)
            .defaulted()
            .field("set_header", &ComplexResponseAction::set_header)
            .field("remove_header", &ComplexResponseAction::remove_header)
            .field("add_tags", &ComplexResponseAction::add_tags)
            .field("pass", &ComplexResponseAction::pass);
    return r;
}

}  // namespace corvane::config
