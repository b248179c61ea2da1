#include "config/validate/advisory_phase.hpp"

#include <array>
#include <iterator>

#include "config/validate/collectors.hpp"
#include "config/validate/inert_settings.hpp"

namespace corvane::config {
namespace {

void append(Findings& out, Findings more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
}

template <FindingKind Kind, FindingTexts (*Collect)(const Config&)>
void add_texts(const Config& config, const CheckContext&, Findings& out) {
    for (std::string& text : Collect(config)) out.push_back(Finding{Kind, "", std::move(text), {}});
}

void add_inert_settings(const Config& config, const CheckContext&, Findings& out) {
    append(out, inert_setting_findings(config));
}

void add_insecure_site_backends(const Config& config, const CheckContext& ctx, Findings& out) {
    append(out, collect_insecure_backend_tls_warnings(config, ctx.env));
}

using Collector = void (*)(const Config&, const CheckContext&, Findings&);
constexpr std::array<Collector, 10> kCollectors = {
    add_texts<FindingKind::NormalizeArrayExclude, collect_normalize_array_exclude_warnings>,
    add_texts<FindingKind::BotTtlRetention, collect_bot_ttl_retention_warnings>,
    add_inert_settings,
    add_texts<FindingKind::PersistenceRecovery, collect_persistence_recovery_warnings>,
    add_texts<FindingKind::CacheTagCapacity, collect_cache_tag_capacity_warnings>,
    add_texts<FindingKind::Operator, collect_operator_warnings>,
    add_texts<FindingKind::CookieSpelling, collect_cookie_spelling_warnings>,
    add_texts<FindingKind::DuplicateSite, collect_duplicate_site_warnings>,
    add_insecure_site_backends,
    add_texts<FindingKind::Tls, collect_tls_warnings>,
};

}  // namespace

Findings collect_advisories(const Config& config, const CheckContext& ctx) {
    Findings out;
    for (Collector collect : kCollectors) collect(config, ctx, out);
    return out;
}

StepResult check_advisories(const Config& config, const CheckContext& ctx) {
    Findings findings = collect_advisories(config, ctx);
    for (const Finding& finding : findings) log_finding(finding);
    if (ctx.findings) append(*ctx.findings, std::move(findings));
    return std::nullopt;
}

}  // namespace corvane::config
