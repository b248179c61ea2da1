/*
 * The untyped engine behind `Record<T>`. It holds the declared fields as `FieldBase` objects and
 * reads a TOML or JSON table, an array form or a TOML datetime into a record through each field's
 * callbacks. It can also read straight from a JSON parser, and it writes a record back into a
 * table, applying the omission policies and expanding nested records. `names_` is derived from
 * `fields_` and must be refreshed after each `add` or `flatten`; when it has fewer names than
 * there are fields, some field is flattened, and several paths check exactly that.
 */
#include "config/engine/record.hpp"

#include <cassert>

#include "config/engine/detail/json_parser.hpp"

namespace corvane::config::detail {
namespace {

bool read_field(const FieldBase& field, const Value& v, void* record, ReadCtx& ctx) {
    // While this field is read, errors are marked secret if the field is, or if an enclosing value
    // already was; the old flag comes back afterwards.
    SecretScope scope(ctx, field.secret);
    return field.read(v, record, ctx);
}

}  // namespace

void RecordCore::add(std::shared_ptr<FieldBase> field) {
    // The field's `word` is derived from its key once here, and writers pass it along with each
    // entry.
    field->word = word_key(field->key);
    fields_.push_back(std::move(field));
    refresh_names();
}

void RecordCore::refresh_names() {
    // Holds the keys of non-flattened fields in declaration order. It feeds the "expected"
    // messages and marks whether any field is flattened.
    names_.clear();
    for (const auto& f : fields_)
        if (!f->flatten) names_.push_back(f->key);
}

FieldBase& RecordCore::last() {
    // Precondition: a field has already been added. The modifiers of `Record` act on the field
    // that was added most recently.
    assert(!fields_.empty());
    return *fields_.back();
}

bool RecordCore::holds_secrets() const {
    for (const auto& f : fields_)
        if (f->secret) return true;
    return false;
}

// A linear search in declaration order, so if two fields share a key or an alias the earlier one
// wins. Flattened fields have no key of their own and are skipped; -1 means no key or alias
// matched.
int RecordCore::find(std::string_view key) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldBase& f = *fields_[i];
        if (f.flatten) continue;
        if (f.key == key) return int(i);
        for (const std::string& alias : f.aliases)
            if (alias == key) return int(i);
    }
    return -1;
}

bool RecordCore::read(const Value& v, void* record, ReadCtx& ctx) const {
    return read_as(v, record, ctx, expecting_);
}

bool RecordCore::read_variant(const Value& v, void* record, ReadCtx& ctx,
                              std::string_view union_name) const {
    // (A record with a flattened field hands undeclared keys to that field.)
    if (v.is_table() && ctx.toml() && names_.size() == fields_.size()) {
        // In TOML, a record without flattened fields reports all undeclared keys together before
        // any field is read. For example, keys {b, z} against field a give "unexpected keys in
        // table: b, z, available keys: a". Aliases are accepted here but are not listed.
        std::string unexpected;
        for (const Member& m : v.members()) {  // byte-ordered in the TOML format
            if (find(m.key) >= 0) continue;
            if (!unexpected.empty()) unexpected += ", ";
            unexpected += m.key;
        }
        if (!unexpected.empty()) {
            std::string available;
            for (std::string_view name : names_) {
                if (!available.empty()) available += ", ";
                available += name;
            }
            return ctx.fail(
                "unexpected keys in table: " + unexpected + ", available keys: " + available, v);
        }
    }
    return read_as(v, record, ctx, "struct variant " + std::string(union_name) + "::" + name_);
}

bool RecordCore::read_as(const Value& v, void* record, ReadCtx& ctx,
                         const std::string& expecting) const {
    if (v.is_table()) return read_table(v, record, ctx);
    // The array form needs positions, so it is allowed only when the record permits it and has no
    // flattened field.
    if (v.is_array() && array_form_ && names_.size() == fields_.size())
        return read_array(v, record, ctx, expecting);
    if (v.is_datetime() && ctx.toml()) {
        // A TOML datetime becomes a one-member table under `kTomlDatetimeKey`, so a record that
        // declares that key can be read from a datetime.
        Value marker = Value::table();
        marker.pos = v.pos;
        marker.members().push_back(
            Member{std::string(kTomlDatetimeKey), v.pos, v.end, Value(v.as_string())});
        return read_table(marker, record, ctx);
    }
    return ctx.invalid_type(v, expecting);
}

bool RecordCore::read_table(const Value& v, void* record, ReadCtx& ctx) const {
    // `seen` is indexed by field, so a key and its alias in the same table count as a duplicate.
    std::vector<bool> seen(fields_.size());
    const bool flattens = names_.size() != fields_.size();
    Value rest;  // the keys left to flattened fields
    if (flattens) {
        rest = Value::table();
        rest.pos = v.pos;
        rest.end = v.end;
    }
    const bool read_all = visit_members(v, ctx.format, [&](const Member& m) {
        int index = find(m.key);
        // TOML reports a key where it starts and JSON where it ends, which matches `where`.
        Position key_at = ctx.format == SourceFormat::Toml ? m.key_pos : m.key_end;
        if (index < 0) {
            if (flattens) {
                rest.members().push_back(m);
                return true;
            }
            if (ignore_unknown_) return true;
            return unknown_field(m.key, m.value.pos, m.value.end, key_at, ctx);
        }
        const FieldBase& field = *fields_[size_t(index)];
        if (seen[size_t(index)]) return ctx.fail_at("duplicate field `" + field.key + "`", key_at);
        seen[size_t(index)] = true;
        if (!read_field(field, m.value, record, ctx)) {
            ctx.error.under(m.key);
            // The inner error gets this key in front of its path. A TOML error without its own
            // position falls back to the start of the field's value.
            if (!ctx.error.pos.known() && ctx.toml()) ctx.error.pos = m.value.pos;
            return false;
        }
        return true;
    });
    if (!read_all) return false;
    // Every flattened field reads the same table of leftover keys, and only after all declared
    // keys have been read.
    for (const auto& f : fields_)
        if (f->flatten && !f->read(rest, record, ctx)) return false;
    // Only the first missing required field, in declaration order, is reported. It sits at the
    // table's start in TOML and at its end in JSON.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (!seen[i] && !fields_[i]->flatten && fields_[i]->presence == Presence::Required)
            return ctx.fail_at("missing field `" + fields_[i]->key + "`",
                               ctx.format == SourceFormat::Toml ? v.pos : v.end);
    return true;
}

bool RecordCore::unknown_field(const std::string& key, Position value_pos, Position value_end,
                               Position key_at, ReadCtx& ctx) const {
    // With fields a and b this gives "unknown field `x`, expected `a` or `b`".
    std::string expected =
        names_.empty() ? "there are no fields" : "expected " + expected_names(names_);
    ctx.fail_at("unknown field `" + key + "`, " + expected, key_at);
    // In a table that holds secrets an unknown key is likely a misspelt
    // secret one: its value stays out of any quoted line.
    if (holds_secrets() && !ctx.error.secret) {
        // `secret_from` marks the value's start, so whoever quotes the line hides from there to
        // `end` and leaves the key visible. An error that is already secret keeps its own range.
        ctx.error.secret = true;
        ctx.error.secret_from = value_pos;
        ctx.error.end = value_end;
    }
    return false;
}

bool RecordCore::read_streamed(JsonParser& in, void* record, ReadCtx& ctx) const {
    // Anything other than a JSON-text object read by a record without flattened fields is built
    // into a tree, read as usual and then wiped.
    if (ctx.format != SourceFormat::JsonText || names_.size() != fields_.size() ||
        in.peek() != '{') {
        Value v;
        if (!in.value(v)) return false;
        WipeOnExit wipe_v(v);
        return read(v, record, ctx);
    }
    std::vector<bool> seen(fields_.size());
    Position pos, end;
    const bool read_all =
        in.object(pos, end, [&](const std::string& key, Position, Position key_end) {
            const int index = find(key);
            if (index < 0) {
                // The value is checked but not built: a key this program
                // does not know may hold a large value, and only its place
                // matters (for the error, when unknown keys are refused).
                Position value_pos, value_end;
                if (!in.skip(value_pos, value_end)) return false;
                return ignore_unknown_ || unknown_field(key, value_pos, value_end, key_end, ctx);
            }
            const FieldBase& field = *fields_[size_t(index)];
            if (seen[size_t(index)])
                return ctx.fail_at("duplicate field `" + field.key + "`", key_end);
            seen[size_t(index)] = true;
            SecretScope scope(ctx, field.secret);
            if (!field.read_streamed(in, record, ctx)) {
                // A syntax error from the parser is not about this field, so it gets no key path.
                if (!in.failed()) ctx.error.under(key);
                return false;
            }
            return true;
        });
    if (!read_all) return false;
    // No flattened fields exist on this path, so every required field is checked. The position is
    // the object's end, as in `read_table` for JSON.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (!seen[i] && fields_[i]->presence == Presence::Required)
            return ctx.fail_at("missing field `" + fields_[i]->key + "`", end);
    return true;
}

char json_peek(JsonParser& in) { return in.peek(); }

bool json_value(JsonParser& in, Value& out) { return in.value(out); }

bool json_items(JsonParser& in, FunctionRef<bool()> item) {
    Position pos, end;
    return in.array(pos, end, item);
}

bool read_json_document(std::string_view text, const JsonOptions& options, ReadCtx& ctx,
                        FunctionRef<bool(JsonParser&)> read) {
    JsonParser in(text, options);
    // The parser's error replaces the context's error only when the parser itself failed. A
    // reader's failure keeps its own error, and in that case the document's end is never checked.
    if (in.begin_document() && read(in) && in.end_document()) return true;
    if (in.failed()) ctx.error = in.take_error();
    return false;
}

bool RecordCore::read_array(const Value& v, void* record, ReadCtx& ctx,
                            const std::string& expecting) const {
    const auto& items = v.items();
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldBase& field = *fields_[i];
        // Items are matched to fields by position. A missing `Defaulted` field is skipped, but any
        // later missing field that is not defaulted still fails. For example, with 3 fields and 2
        // items it gives "invalid length 2, expected <expecting> with 3 elements".
        if (i >= items.size()) {
            if (field.presence == Presence::Defaulted) continue;
            std::string count = std::to_string(fields_.size());
            return ctx.fail_at("invalid length " + std::to_string(i) + ", expected " + expecting +
                                   " with " + count +
                                   (fields_.size() == 1 ? " element" : " elements"),
                               ctx.format == SourceFormat::Toml ? v.pos : v.end);
        }
        if (!read_field(field, items[i], record, ctx)) {
            // The path names the field's key, not the item's index.
            ctx.error.under(field.key);
            if (!ctx.error.pos.known() && ctx.toml()) ctx.error.pos = items[i].pos;
            return false;
        }
    }
    // TOML quietly ignores surplus items; JSON and buffered reads refuse them at the first extra
    // item.
    if ((ctx.json() || ctx.buffered) && items.size() > fields_.size())
        return ctx.fail_at("trailing characters", ctx.where(items[fields_.size()]));
    if (ctx.json() && v.trailing_comma) return ctx.fail_at("trailing comma", v.end);
    return true;
}

bool RecordCore::same(const void* a, const void* b) const {
    // Only declared fields are compared, so a record with no fields compares equal.
    for (const auto& f : fields_)
        if (!f->same(a, b)) return false;
    return true;
}

namespace {

// For example, OmitFalse drops only `false`, and OmitEmpty drops null, "", [] and {}.
bool omitted(const Value& v, WritePolicy policy) {
    switch (policy) {
        case WritePolicy::Always:
            return false;
        case WritePolicy::OmitUnset:
            return v.is_null();
        case WritePolicy::OmitFalse:
            return v.is_bool() && !v.as_bool();
        case WritePolicy::OmitEmpty:
            return v.is_null() || (v.is_array() && v.items().empty()) ||
                   (v.is_table() && v.members().empty()) ||
                   (v.is_string() && v.as_string().empty());
    }
    return false;
}

// The nested records of a field as an entry, or Shape::None when the field
// is written as a value: its policy needs the written table to decide.
NestedRecords nested_entry(const FieldBase& f, const void* record) {
    if (!f.nests) return {};
    NestedRecords n = f.nested(record);
    using Shape = NestedRecords::Shape;
    if (n.shape == Shape::None || f.flatten) return {};
    // For OmitEmpty, a nested record that is not a list must be written first to tell whether its
    // table is empty, so it is treated as a plain value.
    if (f.policy == WritePolicy::OmitEmpty && n.shape != Shape::List) return {};
    return n;
}

// A field's written value, made where it is wanted: an entry's value is
// initialised by it without a copy.
struct Written {
    const FieldBase& field;
    const void* record;
    WriteCtx& ctx;
    // Converting to `Value` calls the field's writer, so an `Entry` built from it holds the result
    // directly.
    operator Value() const { return field.write(record, ctx); }
};

bool nested_omitted(const NestedRecords& n, WritePolicy policy) {
    // An entry is dropped only when it has no records: an Optional under OmitUnset or a List under
    // OmitEmpty. An empty One is kept.
    if (n.count != 0) return false;
    if (n.shape == NestedRecords::Shape::Optional) return policy == WritePolicy::OmitUnset;
    return n.shape == NestedRecords::Shape::List && policy == WritePolicy::OmitEmpty;
}

}  // namespace

void RecordCore::write_entries(const void* record, WriteCtx& ctx, std::vector<Value>& keep,
                               std::vector<Entry>& entries) const {
    entries.reserve(entries.size() + fields_.size());
    for (const auto& f : fields_) {
        if (NestedRecords n = nested_entry(*f, record); n.shape != NestedRecords::Shape::None) {
            if (!nested_omitted(n, f->policy)) entries.push_back(Entry{f->key, {}, n, f->word});
            continue;
        }
        if (f->flatten) {
            // `keep` owns the written tables of flattened fields while their members become
            // entries. A flattened value that is not a table adds nothing.
            keep.push_back(f->write(record, ctx));
            if (keep.back().is_table())
                for (Member& m : keep.back().members())
                    entries.push_back(Entry{m.key, std::move(m.value), {}});
            continue;
        }
        // Written into the entry (brace-initialised: parenthesised aggregate
        // construction is not accepted by every compiler), which is given
        // back when the policy leaves the value out.
        entries.push_back(Entry{f->key, Written{*f, record, ctx}, NestedRecords{}, f->word});
        Entry& e = entries.back();
        // The entry is built first because the policy tests its written value; it is taken back
        // when the policy leaves that value out.
        if (omitted(e.value, f->policy)) entries.pop_back();
    }
}

// Entries come out in declaration order, with a flattened field's keys in its place. Nested
// records are written here through their own core, and a list gives one table per element.
Value RecordCore::write(const void* record, WriteCtx& ctx) const {
    std::vector<Value> keep;
    std::vector<Entry> entries;
    write_entries(record, ctx, keep, entries);
    Value table = Value::table();
    table.members().reserve(entries.size());
    for (Entry& e : entries) {
        Value v;
        switch (e.nested.shape) {
            case NestedRecords::Shape::None:
                v = std::move(e.value);
                break;
            case NestedRecords::Shape::One:
            case NestedRecords::Shape::Optional:
                if (e.nested.count != 0) v = e.nested.core->write(e.nested.at(0), ctx);
                break;
            case NestedRecords::Shape::List:
                v = Value::array();
                v.items().reserve(e.nested.count);
                for (size_t i = 0; i < e.nested.count; ++i)
                    v.push(e.nested.core->write(e.nested.at(i), ctx));
                break;
        }
        table.members().push_back(Member{std::string(e.key), {}, {}, std::move(v)});
    }
    return table;
}

}  // namespace corvane::config::detail
