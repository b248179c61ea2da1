#pragma once
// Steps 29 to 34 of the validator: `[esi]` settings that open a fetch relay,
// split the fragment cache per client, overflow the document deadline or
// leak raw markup, and fragment rules whose pattern cannot match.
#include <vector>

#include "config/validate/step.hpp"

namespace corvane::config {

struct EsiFragmentRule;

// 29: warns when an enabled ESI may fetch from any public host ("*").
StepResult check_esi_allowed_hosts(const Config& config, const CheckContext& ctx);
// 30: warns when an enabled ESI propagates client-identity headers.
StepResult check_esi_propagate_headers(const Config& config, const CheckContext& ctx);
// 31: an enabled ESI's whole-document timeout above ten years.
StepResult check_esi_total_timeout(const Config& config, const CheckContext& ctx);
// 32: serve_template on document errors without its acknowledgement.
StepResult check_esi_template_leak(const Config& config, const CheckContext& ctx);
// 33: fetches from any host, private ones included, without acknowledgement.
StepResult check_esi_open_ssrf(const Config& config, const CheckContext& ctx);
// 34: every fragment rule's pattern compiles, whether ESI is enabled or not.
StepResult check_esi_fragment_rules(const Config& config, const CheckContext& ctx);
StepResult check_esi_fragment_rules(const std::vector<EsiFragmentRule>& rules);

}  // namespace corvane::config
