#include "config/types/cache/query_params.hpp"

#include "config/engine/enum_codec.hpp"
#include "config/engine/record.hpp"

namespace corvane::config {

const EnumSpec<ParamKind>& enum_spec(ParamKind) {
    static const EnumSpec<ParamKind> spec{{
        {ParamKind::OrderedList, "ordered_list", {}},
        {ParamKind::Set, "set", {}},
        {ParamKind::Singleton, "singleton", {}},
        {ParamKind::Raw, "raw", {}},
        {ParamKind::Noise, "noise", {}},
    }};
    return spec;
}

bool rewrites_values(ParamKind kind) {
    return kind == ParamKind::OrderedList || kind == ParamKind::Set || kind == ParamKind::Singleton;
}

const Record<QueryParamSchema>& QueryParamSchema::record() {
    static const Record<QueryParamSchema> r = Record<QueryParamSchema>("QueryParamSchema")
                                                  .field("kind", &QueryParamSchema::kind)
                                                  .required();
    return r;
}

}  // namespace corvane::config
