#pragma once
// Enumerations: values named by strings, with optional second names.
//
//   enum class CipherProfile { Modern, Intermediate, Old };
//   const EnumSpec<CipherProfile>& enum_spec(CipherProfile);   // found by ADL
//
//   const EnumSpec<CipherProfile>& enum_spec(CipherProfile) {
//       static const EnumSpec<CipherProfile> spec{{
//           {CipherProfile::Modern, "modern"},
//           {CipherProfile::Intermediate, "intermediate"},
//           {CipherProfile::Old, "old", {"legacy"}},
//       }};
//       return spec;
//   }
//
// Fields of such an enumeration type then read and write it without more
// declaration. Second names are accepted, listed in messages right after
// their first name, and never written; an entry whose written name is one of
// its second names says so in `written`:
//   {StaleFallback::Return503, "return503", {"return_503"}, "return_503"}
#include <string>
#include <string_view>
#include <vector>

#include "config/engine/codecs.hpp"

namespace corvane::config {

// The names of one enumeration, in declaration order; the type-independent
// reading lives here.
class EnumNames {
  public:
    struct Entry {
        std::string_view name;
        std::vector<std::string_view> aliases;
    };
    explicit EnumNames(std::vector<Entry> entries);

    // The entry that `name` names (first or second name), or -1.
    int find(std::string_view name) const;
    std::string_view name(size_t entry) const { return entries_[entry].name; }
    size_t size() const { return entries_.size(); }
    // Reads a value in any accepted shape into the entry index.
    bool read(const Value& v, size_t& entry, ReadCtx& ctx) const;
    // Reads the name of a tagged value: a string (`payload` null) or a table
    // of one member (TOML) / an object of one member (JSON) whose value is
    // the payload. A buffered read takes the JSON rules in every format.
    bool read_tag(const Value& v, size_t& entry, const Value*& payload, ReadCtx& ctx) const;
    // Checks the payload of a value without data: an empty table or array
    // (TOML), null (JSON and buffered reads).
    static bool read_unit(const Value& payload, ReadCtx& ctx);
    // "unknown variant `x`, expected ..."
    std::string unknown_variant(std::string_view name) const;

  private:
    std::vector<Entry> entries_;
    std::vector<std::string_view> accepted_;  // names and second names, in message order
};

template <class E>
struct EnumSpec {
    struct Entry {
        E value;
        std::string_view name;
        std::vector<std::string_view> aliases = {};
        std::string_view written = {};  // the name writers use; `name` when empty
    };
    explicit EnumSpec(std::vector<Entry> list)
        : entries(std::move(list)), names(make_names(entries)) {}

    std::vector<Entry> entries;
    EnumNames names;

    std::string_view name_of(E value) const {
        for (const Entry& e : entries)
            if (e.value == value) return e.written.empty() ? e.name : e.written;
        return {};
    }

  private:
    static EnumNames make_names(const std::vector<Entry>& list) {
        std::vector<EnumNames::Entry> out;
        for (const Entry& e : list) out.push_back({e.name, e.aliases});
        return EnumNames(std::move(out));
    }
};

template <class E>
struct EnumCodec {
    bool read(const Value& v, E& out, ReadCtx& ctx) const {
        const EnumSpec<E>& spec = enum_spec(E{});
        size_t entry = 0;
        if (!spec.names.read(v, entry, ctx)) return false;
        out = spec.entries[entry].value;
        return true;
    }
    Value write(const E& in, WriteCtx&) const {
        return Value(std::string(enum_spec(E{}).name_of(in)));
    }
};

template <class E>
requires std::is_enum_v<E> && requires { enum_spec(E{}); }
struct DefaultCodec<E> {
    using type = EnumCodec<E>;
};

// The configuration name of an enumeration value.
template <class E>
std::string_view enum_name(E value) {
    return enum_spec(E{}).name_of(value);
}

}  // namespace corvane::config
