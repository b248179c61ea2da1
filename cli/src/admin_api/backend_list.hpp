#pragma once
// The one declaration of the backend list answer (records.hpp), for the
// files that instantiate it with their summary record.
#include "admin_api/answer_reader.hpp"
#include "admin_api/records.hpp"

namespace corvane::cli::admin {

template <class Summary>
const config::Record<BackendList<Summary>>& BackendList<Summary>::record() {
    using R = BackendList<Summary>;
    static const config::Record<R> r = answer_record<R>("BackendListResponse")
                                           .field("total", &R::total, codecs::usize)
                                           .required()
                                           .field("healthy", &R::healthy, codecs::usize)
                                           .required()
                                           .field("unhealthy", &R::unhealthy, codecs::usize)
                                           .required()
                                           .field("backends", &R::backends)
                                           .required();
    return r;
}

}  // namespace corvane::cli::admin
