#pragma once
// The declarative description of an answer record and the one generic reader
// that every record goes through. A record is described once, by its name and
// its fields in declaration order:
//
//   template <> const RecordDesc<CacheClearResponse>& describe<CacheClearResponse>() {
//       static const RecordDesc<CacheClearResponse> d{"CacheClearResponse", {
//           field(&CacheClearResponse::cleared, "cleared", required),
//           field(&CacheClearResponse::entries_removed, "entries_removed", required, usize), ...}};
//       return d;
//   }
//
// Reading: an object (known keys set their field, other keys are skipped, a
// repeated key is refused, absent required keys are refused in declaration
// order) or an array of the values in declaration order. Defaults are the
// members' initial values; an optional field has a std::optional member, which
// null leaves empty (null is refused by every other type). Positions follow
// where the reading stopped.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "admin_api/records.hpp"
#include "config/engine/json_reader.hpp"
#include "config/engine/read_error.hpp"
#include "config/engine/value.hpp"
#include "util/error.hpp"

namespace corvane::cli::admin {

using config::ReadError;
using config::ReadResult;
using config::Value;

enum class Presence { required, optional, defaulted };
inline constexpr Presence required = Presence::required;
inline constexpr Presence optional = Presence::optional;
inline constexpr Presence defaulted = Presence::defaulted;

// The integer name of counts and sizes, given as a field's integer name.
inline constexpr std::string_view usize = "usize";

template <class R>
struct Field {
    std::string_view key;
    std::string_view alias;  // a second key read into the same field
    Presence presence;
    // Reads a value (null included) into the record's member.
    std::function<std::optional<ReadError>(const Value&, R&)> read;
    // The member as a JSON value (null when an optional one is absent).
    std::function<Value(const R&)> write;
};

template <class R>
struct RecordDesc {
    std::string_view name;
    std::vector<Field<R>> fields;
};

// Specialised once per record (records.cpp for those of records.hpp).
template <class R>
const RecordDesc<R>& describe();
template <>
const RecordDesc<ErrorResponse>& describe<ErrorResponse>();
template <>
const RecordDesc<PurgeResponse>& describe<PurgeResponse>();
template <>
const RecordDesc<BanEntry>& describe<BanEntry>();
template <>
const RecordDesc<BanListResponse>& describe<BanListResponse>();
template <>
const RecordDesc<BackendSummary>& describe<BackendSummary>();
template <>
const RecordDesc<BackendListResponse>& describe<BackendListResponse>();
template <>
const RecordDesc<DnsBackendStats>& describe<DnsBackendStats>();
template <>
const RecordDesc<DnsBackendEntry>& describe<DnsBackendEntry>();
template <>
const RecordDesc<DnsDiscoveryListResponse>& describe<DnsDiscoveryListResponse>();
template <>
const RecordDesc<DnsRefreshResponse>& describe<DnsRefreshResponse>();
template <>
const RecordDesc<CacheClearResponse>& describe<CacheClearResponse>();
template <>
const RecordDesc<SnapshotResponse>& describe<SnapshotResponse>();
template <>
const RecordDesc<LaunchProgress>& describe<LaunchProgress>();
template <>
const RecordDesc<CacheStats>& describe<CacheStats>();
template <>
const RecordDesc<BackendStatsDetail>& describe<BackendStatsDetail>();
template <>
const RecordDesc<BackendLatencyDetail>& describe<BackendLatencyDetail>();
template <>
const RecordDesc<BackendDetail>& describe<BackendDetail>();

template <class R>
ReadResult<R> read_record(const Value& v);
template <class R>
Value record_value(const R& record);

namespace detail {

inline ReadError value_error(std::string_view what, const Value& v, std::string_view expected) {
    const bool container = v.is_array() || v.is_table();
    return ReadError(std::string(what) + ": " + config::describe_found(v) + ", expected " + std::string(expected),
                     container ? v.pos : v.end);
}
inline ReadError invalid_type(const Value& v, std::string_view expected) {
    return value_error("invalid type", v, expected);
}

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
constexpr std::string_view integer_name() {
    if constexpr (std::is_same_v<T, uint16_t>) return "u16";
    if constexpr (std::is_same_v<T, uint32_t>) return "u32";
    if constexpr (std::is_same_v<T, int64_t>) return "i64";
    return "u64";
}

// `int_name` overrides the expected text of an integer (`usize`).
template <class T>
std::optional<ReadError> read_value(const Value& v, T& out, std::string_view int_name) {
    if constexpr (is_optional<T>::value) {
        if (v.is_null()) {
            out.reset();
            return std::nullopt;
        }
        typename T::value_type inner{};
        if (auto err = read_value(v, inner, int_name)) return err;
        out = std::move(inner);
        return std::nullopt;
    } else if constexpr (is_vector<T>::value) {
        if (!v.is_array()) return invalid_type(v, "a sequence");
        out.clear();
        for (const Value& item : v.items()) {
            typename T::value_type element{};
            if (auto err = read_value(item, element, int_name)) return err;
            out.push_back(std::move(element));
        }
        return std::nullopt;
    } else if constexpr (is_answer_record<T>) {
        auto rec = read_record<T>(v);
        if (!rec) return std::move(rec).error();
        out = std::move(*rec);
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return invalid_type(v, "a string");
        out = v.as_string();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_bool()) return invalid_type(v, "a boolean");
        out = v.as_bool();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, double>) {
        if (v.is_float()) out = v.as_float();
        else if (v.kind() == config::Kind::UInt) out = static_cast<double>(v.as_uint());
        else if (v.is_integer()) out = static_cast<double>(v.as_int());
        else return invalid_type(v, "f64");
        return std::nullopt;
    } else {
        static_assert(std::is_integral_v<T>);
        const std::string_view name = int_name.empty() ? integer_name<T>() : int_name;
        if (!v.is_integer()) return invalid_type(v, name);
        if constexpr (std::is_signed_v<T>) {
            if (v.kind() == config::Kind::UInt) return value_error("invalid value", v, name);
            out = static_cast<T>(v.as_int());
        } else {
            if (v.negative()) return value_error("invalid value", v, name);
            const uint64_t u = v.kind() == config::Kind::UInt ? v.as_uint() : static_cast<uint64_t>(v.as_int());
            if (u > std::numeric_limits<T>::max()) return value_error("invalid value", v, name);
            out = static_cast<T>(u);
        }
        return std::nullopt;
    }
}

template <class T>
Value to_value(const T& x) {
    if constexpr (is_optional<T>::value) {
        return x ? to_value(*x) : Value::null();
    } else if constexpr (is_vector<T>::value) {
        Value list = Value::array();
        for (const auto& item : x) list.push(to_value(item));
        return list;
    } else if constexpr (is_answer_record<T>) {
        return record_value(x);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, double>) {
        return Value(x);
    } else if constexpr (std::is_signed_v<T>) {
        return Value(static_cast<int64_t>(x));
    } else {
        return Value(static_cast<uint64_t>(x));
    }
}

}  // namespace detail

// A field of member type M. Optional fields have std::optional members.
template <class R, class M>
Field<R> field(M R::*member, std::string_view key, Presence presence, std::string_view int_name = {},
               std::string_view alias = {}) {
    return Field<R>{key, alias, presence,
                    [member, int_name](const Value& v, R& r) { return detail::read_value(v, r.*member, int_name); },
                    [member](const R& r) { return detail::to_value(r.*member); }};
}

// The record as a JSON table: every described field, in description order.
template <class R>
Value record_value(const R& record) {
    Value table = Value::table();
    for (const Field<R>& f : describe<R>().fields) table.set(std::string(f.key), f.write(record));
    return table;
}

template <class R>
ReadResult<R> read_record(const Value& v) {
    const RecordDesc<R>& d = describe<R>();
    const std::string record_text = "struct " + std::string(d.name);
    R out{};
    if (v.is_table()) {
        std::vector<bool> seen(d.fields.size(), false);
        for (const config::Member& m : v.members()) {
            size_t i = 0;
            while (i < d.fields.size() && m.key != d.fields[i].key &&
                   (d.fields[i].alias.empty() || m.key != d.fields[i].alias)) {
                ++i;
            }
            if (i == d.fields.size()) continue;  // not ours: skipped
            if (seen[i]) return ReadError("duplicate field `" + std::string(d.fields[i].key) + "`", m.key_end);
            seen[i] = true;
            if (auto err = d.fields[i].read(m.value, out)) return std::move(*err);
        }
        for (size_t i = 0; i < d.fields.size(); ++i) {
            if (!seen[i] && d.fields[i].presence == Presence::required) {
                return ReadError("missing field `" + std::string(d.fields[i].key) + "`", v.end);
            }
        }
        return out;
    }
    if (v.is_array()) {
        const auto& items = v.items();
        if (items.size() > d.fields.size()) return ReadError("trailing characters", items[d.fields.size()].pos);
        for (size_t i = 0; i < items.size(); ++i) {
            if (auto err = d.fields[i].read(items[i], out)) return std::move(*err);
        }
        for (size_t i = items.size(); i < d.fields.size(); ++i) {
            if (d.fields[i].presence == Presence::required) {
                const size_t n = d.fields.size();
                return ReadError("invalid length " + std::to_string(items.size()) + ", expected " + record_text +
                                     " with " + std::to_string(n) + (n == 1 ? " element" : " elements"),
                                 v.end);
            }
        }
        return out;
    }
    return detail::invalid_type(v, record_text);
}

// A JSON answer body read as the described record R; a failure carries the
// reader's text. Commands outside this folder read their own records with it
// (and may specialise read_answer<R> on top of it).
template <class R>
Result<R> read_json_record(std::string_view body) {
    auto doc = config::parse_json(body);
    if (!doc) return doc.error().to_error();
    auto rec = read_record<R>(*doc);
    if (!rec) return rec.error().to_error();
    return std::move(*rec);
}

// Defines read_answer<R> (answer_reader.hpp) for a described record R; used
// inside namespace corvane::cli::admin, one line per record.
#define CORVANE_ANSWER_RECORD(R) \
    template <>                  \
    Result<R> read_answer<R>(std::string_view body) { return read_json_record<R>(body); }

}  // namespace corvane::cli::admin
