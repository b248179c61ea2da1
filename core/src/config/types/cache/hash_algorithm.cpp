#include "config/types/cache/hash_algorithm.hpp"

#include "config/engine/enum_codec.hpp"

namespace corvane::config {

const EnumSpec<HashAlgorithm>& enum_spec(HashAlgorithm) {
    static const EnumSpec<HashAlgorithm> spec{{
        {HashAlgorithm::None, "none", {"raw"}},
        {HashAlgorithm::XxHash3, "xxhash3", {}},
        {HashAlgorithm::Md5, "md5", {}},
        {HashAlgorithm::Sha256, "sha256", {}},
    }};
    return spec;
}

std::string_view diagnostic_name(HashAlgorithm algorithm) {
    switch (algorithm) {
        case HashAlgorithm::None:
            return "None";
        case HashAlgorithm::XxHash3:
            return "XxHash3";
        case HashAlgorithm::Md5:
            return "Md5";
        case HashAlgorithm::Sha256:
            return "Sha256";
    }
    return "None";
}

}  // namespace corvane::config
