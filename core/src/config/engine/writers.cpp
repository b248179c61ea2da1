#include "config/engine/writers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>

#include "config/engine/detail/record_core.hpp"
#include "config/engine/text_blocks.hpp"
#include "util/ascii_class.hpp"
#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"

namespace corvane::config {

namespace detail {

bool word_key(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!(ascii::is_alnum(c) || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace detail

namespace {

using detail::NestedRecords;
using detail::RecordCore;
using detail::word_key;
using Shape = NestedRecords::Shape;

constexpr bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Whether a basic (double-quoted) TOML string takes the text as it is: no
// `"`, `\` or control character in it.
bool basic_string_as_is(std::string_view text) {
    return ascii::run_end<false, '"', '\\', '\x7f'>(text, 0) == text.size();
}

bool is_array_of_tables(const Value& v) {
    if (!v.is_array() || v.items().empty()) return false;
    for (const Value& item : v.items())
        if (!item.is_table()) return false;
    return true;
}

// A value written on its key's line (or as an element of an inline array).
bool is_plain(const Value& v) { return !v.is_null() && !v.is_table() && !is_array_of_tables(v); }

// How a member sits in a TOML table: on its key's line, as a sub-table or
// array of tables (written after the plain members), or left out (null).
enum class Place : uint8_t { Plain, Sub, None };

Place place_of(const Value& v) {
    if (v.is_null()) return Place::None;
    return is_plain(v) ? Place::Plain : Place::Sub;
}

Place place_of(const RecordCore::Entry& e) {
    switch (e.nested.shape) {
        case Shape::None:
            return place_of(e.value);
        case Shape::One:
            return Place::Sub;
        case Shape::Optional:
            return e.nested.count ? Place::Sub : Place::None;
        case Shape::List:
            return e.nested.count ? Place::Sub : Place::Plain;  // an empty list is `key = []`
    }
    return Place::None;
}

// A member's key, and whether it is known to be one word (`word_key`).
struct Key {
    std::string_view text;
    bool word = false;
};

// The text being written: one string, or (`write_in_blocks`) a series of
// strings of about a mebibyte each, cut between tables, so that a large text
// never needs one piece of its whole size nor the copies of its regrowth.
// The string is sized ahead of the text (its first `used_` bytes), so that
// a piece is copied in without the string's own checks; it grows only when a
// piece does not fit.
class Output {
  public:
    static constexpr size_t kBlock = size_t(1) << 20;
    // Room past a block's size for the table that crosses it (a larger one
    // grows the block).
    static constexpr size_t kBlockSlack = size_t(16) << 10;

    void write_in_blocks() {
        in_blocks_ = true;
        out_.reserve(kBlock + kBlockSlack);
    }
    std::string take_text() {
        out_.resize(used_);
        return std::move(out_);
    }
    TextBlocks take_blocks() {
        out_.resize(used_);
        if (used_ != 0) blocks_.push_back(std::move(out_));
        return std::move(blocks_);
    }

  protected:
    bool nothing_written() const { return used_ == 0 && blocks_.empty(); }
    void may_cut() {
        if (!in_blocks_ || used_ < kBlock) return;
        out_.resize(used_);
        blocks_.push_back(std::move(out_));
        out_ = std::string();
        used_ = 0;
        out_.reserve(kBlock + kBlockSlack);
    }

    void put(char c) {
        room(1);
        out_[used_++] = c;
    }
    void put(std::string_view text) {
        room(text.size());
        copy(out_.data() + used_, text);
        used_ += text.size();
    }
    void put_spaces(size_t n) {
        room(n);
        std::memset(out_.data() + used_, ' ', n);
        used_ += n;
    }
    void put_bool(bool b) {
        if (b)
            put("true");  // (each a piece of fixed size)
        else
            put("false");
    }
    template <class Integer>
    void put_integer(Integer i) {
        room(24);
        char* at = out_.data() + used_;
        used_ += size_t(std::to_chars(at, at + 24, i).ptr - at);
    }
    // The few texts that need escapes go through the shared escaping.
    void put_escaped(std::string_view text, EscapeStyle style) {
        std::string escaped;
        append_escaped(escaped, text, style);
        put(escaped);
    }

  private:
    // Most pieces (keys, values, line starts) are short: those of up to 16
    // bytes are copied as two words that may overlap, without a call.
    static void copy(char* to, std::string_view text) {
        const char* from = text.data();
        const size_t n = text.size();
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            copy_ends<uint64_t>(to, from, n);
        } else if (n >= 4) {
            copy_ends<uint32_t>(to, from, n);
        } else if (n >= 2) {
            copy_ends<uint16_t>(to, from, n);
        } else if (n == 1) {
            *to = *from;
        }
    }
    template <class Word>
    static void copy_ends(char* to, const char* from, size_t n) {
        Word head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }

    void room(size_t n) {
        if (out_.size() - used_ < n) grow(n);
    }
    // Room for `n` more bytes. The capacity at least doubles when short;
    // the size (the bytes made ready ahead of the text) grows by about the
    // text's size, at most 64 KiB at a time and within the capacity, so that
    // the memory past the text is left untouched. (Kept out of line: the
    // pieces' own path stays short.)
    [[gnu::noinline]] void grow(size_t n) {
        out_.resize(used_);  // the text alone is carried over
        if (out_.capacity() < used_ + n) out_.reserve(std::max(used_ + n, 2 * out_.capacity()));
        const size_t ahead = std::max(n, std::clamp(used_, size_t(256), size_t(64) << 10));
        out_.resize(std::min(out_.capacity(), used_ + ahead));
    }

    std::string out_;
    size_t used_ = 0;
    TextBlocks blocks_;
    bool in_blocks_ = false;
};

// The written members of the records being walked, one level per nesting
// depth: a level's buffers serve every record met at its depth in turn, so
// that walking a large configuration allocates them only once.
class EntryLevels {
  public:
    // The members of `record`, valid until the matching `leave`.
    const std::vector<RecordCore::Entry>& enter(const RecordCore& core, const void* record,
                                                WriteCtx& ctx) {
        if (depth_ == levels_.size()) levels_.emplace_back();
        Level& level = levels_[depth_++];
        level.entries.clear();
        level.keep.clear();
        core.write_entries(record, ctx, level.keep, level.entries);
        return level.entries;
    }
    void leave() { --depth_; }

  private:
    struct Level {
        std::vector<RecordCore::Entry> entries;
        std::vector<Value> keep;
    };
    std::deque<Level> levels_;  // a deque: a level stays in place while deeper ones are added
    size_t depth_ = 0;
};

// Writes tables in the layout of `config.show` into one buffer: a value
// tree's tables, or a declared record's, whose nested records are walked in
// place instead of being built as trees first.
class TomlWriter : public Output {
  public:
    explicit TomlWriter(TomlArrays arrays) : arrays_(arrays) {}

    // Writes the tree or the record; the text is then taken whole or in blocks.
    Result<void> write(const Value& doc) {
        if (!doc.is_table()) return fail("root must be a table");
        table(doc, false, true);
        return status();
    }

    Result<void> write(const RecordCore& core, const void* record) {
        record_table(core, record, false, true);
        return status();
    }

  private:
    Result<void> status() {
        if (!ctx_.error.empty()) return fail(ctx_.error);
        if (!error_.empty()) return fail(error_);
        return {};
    }

    void header(bool array_element) {
        if (!nothing_written()) put('\n');
        put(array_element ? "[[" : "[");
        for (size_t i = 0; i < path_.size(); ++i) {
            if (i) put('.');
            key(path_[i]);
        }
        put(array_element ? "]]\n" : "]\n");
    }

    void key(Key k) {
        if (k.word || word_key(k.text))
            put(k.text);
        else
            quoted(k.text);
    }

    void quoted(std::string_view text) {
        // Most texts need no escape: one look at each byte finds that out.
        if (basic_string_as_is(text)) {
            put('"');
            put(text);
            put('"');
            return;
        }
        if (std::none_of(text.begin(), text.end(),
                         [](unsigned char c) { return c == '\'' || is_control(c); })) {
            put('\'');
            put(text);
            put('\'');
            return;
        }
        put('"');
        put_escaped(text, EscapeStyle::Toml);
        put('"');
    }

    // The layout of one table, whatever holds its members: `each(f)` calls
    // f(key, member) for every member in order. The members' places are
    // found once, kept on `places_` while the table is written.
    template <class Each>
    void layout(const Each& each, bool array_element, bool root) {
        const size_t first = places_.size();
        bool has_plain = false, has_sub = false;
        each([&](Key, const auto& m) {
            const Place p = place_of(m);
            places_.push_back(p);
            has_plain = has_plain || p == Place::Plain;
            has_sub = has_sub || p == Place::Sub;
        });
        if (!root && (array_element || has_plain || !has_sub)) header(array_element);
        size_t at = first;
        each([&](Key k, const auto& m) {
            if (places_[at++] != Place::Plain) return;
            key(k);
            put(" = ");
            plain(m);
            put('\n');
        });
        if (has_sub) {
            at = first;
            each([&](Key k, const auto& m) {
                if (places_[at++] != Place::Sub) return;
                path_.push_back(k);
                sub(m);
                path_.pop_back();
            });
        }
        places_.resize(first);
    }

    void table(const Value& t, bool array_element, bool root) {
        layout(
            [&](const auto& f) {
                for (const Member& m : t.members()) f(Key{m.key}, m.value);
            },
            array_element, root);
        may_cut();
    }

    void record_table(const RecordCore& core, const void* record, bool array_element, bool root) {
        const std::vector<RecordCore::Entry>& entries = levels_.enter(core, record, ctx_);
        layout(
            [&](const auto& f) {
                for (const RecordCore::Entry& e : entries) f(Key{e.key, e.word}, e);
            },
            array_element, root);
        levels_.leave();
        may_cut();
    }

    void plain(const Value& v) { value(v, true); }
    void plain(const RecordCore::Entry& e) {
        if (e.nested.shape == Shape::None)
            value(e.value, true);
        else
            put("[]");
    }

    void sub(const Value& v) {
        if (v.is_table()) {
            table(v, false, false);
        } else {
            for (const Value& item : v.items()) table(item, true, false);
        }
    }
    void sub(const RecordCore::Entry& e) {
        if (e.nested.shape == Shape::None) return sub(e.value);
        for (size_t i = 0; i < e.nested.count; ++i)
            record_table(*e.nested.core, e.nested.at(i), e.nested.shape == Shape::List, false);
    }

    void value(const Value& v, bool top) {
        switch (v.kind()) {
            case Kind::Null:
                error_ = error_.empty() ? "unsupported None value" : error_;
                break;
            case Kind::Bool:
                put_bool(v.as_bool());
                break;
            case Kind::Int:
                put_integer(v.as_int());
                break;
            case Kind::UInt:
                put_integer(v.as_uint());
                break;
            case Kind::Float: {
                double f = v.as_float();
                if (std::isnan(f))
                    put("nan");
                else
                    put(format_float(f));
                break;
            }
            case Kind::String:
                quoted(v.as_string());
                break;
            case Kind::DateTime:
                put(v.as_string());
                break;
            case Kind::Array: {
                const auto& items = v.items();
                if (top && items.size() >= 2 && arrays_ == TomlArrays::OnePerLine) {
                    put("[\n");
                    for (const Value& item : items) {
                        put("    ");
                        value(item, false);
                        put(",\n");
                    }
                    put(']');
                } else {
                    put('[');
                    for (size_t i = 0; i < items.size(); ++i) {
                        if (i) put(", ");
                        value(items[i], false);
                    }
                    put(']');
                }
                break;
            }
            case Kind::Table: {
                if (v.members().empty()) {
                    put("{}");
                    break;
                }
                put("{ ");
                bool first = true;
                for (const Member& m : v.members()) {
                    if (m.value.is_null()) continue;
                    if (!first) put(", ");
                    first = false;
                    key(Key{m.key});
                    put(" = ");
                    value(m.value, false);
                }
                put(" }");
                break;
            }
        }
    }

    TomlArrays arrays_;
    WriteCtx ctx_{Syntax::Toml};
    EntryLevels levels_;
    std::vector<Place> places_;
    std::vector<Key> path_;
    std::string error_;
};

// Writes JSON into one buffer: value trees, or declared records whose nested
// records are walked in place.
class JsonWriter : public Output {
  public:
    explicit JsonWriter(JsonStyle style) : style_(style) {}

    void write(const Value& v) { value(v, 0); }

    Result<void> write(const RecordCore& core, const void* record) {
        record_object(core, record, 0);
        if (!ctx_.error.empty()) return fail(ctx_.error);
        return {};
    }

  private:
    // A line break and `level` steps of two-space indentation, in one piece
    // but for very deep levels.
    void newline(int level) {
        if (style_ == JsonStyle::Compact) return;
        static constexpr std::string_view kBreak =
            "\n                                                              ";
        const size_t size = 1 + size_t(level) * 2;
        if (size <= kBreak.size()) {
            put(kBreak.substr(0, size));
        } else {
            put('\n');
            put_spaces(size - 1);
        }
    }

    void quoted(std::string_view text) {
        put('"');
        const size_t plain = json::unescaped_prefix(text);
        put(text.substr(0, plain));
        if (plain < text.size()) put_escaped(text.substr(plain), EscapeStyle::Json);
        put('"');
    }

    void key(Key k) {
        if (k.word) {
            put('"');
            put(k.text);
            put('"');
        } else {
            quoted(k.text);
        }
        if (style_ == JsonStyle::Compact)
            put(':');
        else
            put(": ");
    }

    // An array (`[`, `]`) or object (`{`, `}`) of `count` entries, entry i
    // written by `entry(i, depth + 1)` on its own line.
    template <class Fn>
    void container(char open, char close, size_t count, int depth, const Fn& entry) {
        put(open);
        if (count == 0) {
            put(close);
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (i) put(',');
            newline(depth + 1);
            entry(i, depth + 1);
        }
        newline(depth);
        put(close);
    }
    template <class Fn>
    void array(size_t count, int depth, const Fn& item) {
        container('[', ']', count, depth, item);
    }
    // Member i is written by `member(i, depth + 1)`, its key included.
    template <class Fn>
    void object(size_t count, int depth, const Fn& member) {
        container('{', '}', count, depth, member);
    }

    void value(const Value& v, int depth) {
        switch (v.kind()) {
            case Kind::Null:
                put("null");
                break;
            case Kind::Bool:
                put_bool(v.as_bool());
                break;
            case Kind::Int:
                put_integer(v.as_int());
                break;
            case Kind::UInt:
                put_integer(v.as_uint());
                break;
            case Kind::Float:
                if (std::isfinite(v.as_float()))
                    put(format_float(v.as_float()));
                else
                    put("null");
                break;
            case Kind::String:
                quoted(v.as_string());
                break;
            case Kind::DateTime:  // an object with the one marker member
                object(1, depth, [&](size_t, int) {
                    key(Key{kTomlDatetimeKey});
                    quoted(v.as_string());
                });
                break;
            case Kind::Array:
                array(v.items().size(), depth, [&](size_t i, int d) { value(v.items()[i], d); });
                break;
            case Kind::Table:
                object(v.members().size(), depth, [&](size_t i, int d) {
                    key(Key{v.members()[i].key});
                    value(v.members()[i].value, d);
                });
                break;
        }
    }

    void record_object(const RecordCore& core, const void* record, int depth) {
        const std::vector<RecordCore::Entry>& entries = levels_.enter(core, record, ctx_);
        object(entries.size(), depth, [&](size_t i, int d) {
            const RecordCore::Entry& e = entries[i];
            key(Key{e.key, e.word});
            const NestedRecords& n = e.nested;
            switch (n.shape) {
                case Shape::None:
                    value(e.value, d);
                    break;
                case Shape::One:
                case Shape::Optional:
                    if (n.count)
                        record_object(*n.core, n.at(0), d);
                    else
                        put("null");
                    break;
                case Shape::List:
                    array(n.count, d,
                          [&](size_t j, int dj) { record_object(*n.core, n.at(j), dj); });
                    break;
            }
        });
        levels_.leave();
        may_cut();
    }

    JsonStyle style_;
    WriteCtx ctx_{Syntax::Json};
    EntryLevels levels_;
};

}  // namespace

Result<std::string> write_toml(const Value& doc, TomlArrays arrays) {
    TomlWriter w(arrays);
    if (auto done = w.write(doc); !done) return std::move(done).error();
    return w.take_text();
}

std::string write_json(const Value& v, JsonStyle style) {
    JsonWriter w(style);
    w.write(v);
    return w.take_text();
}

namespace detail {

Result<std::string> write_record_toml(const RecordCore& core, const void* record) {
    TomlWriter w(TomlArrays::OnePerLine);
    if (auto done = w.write(core, record); !done) return std::move(done).error();
    return w.take_text();
}

Result<std::string> write_record_json(const RecordCore& core, const void* record, JsonStyle style) {
    JsonWriter w(style);
    if (auto done = w.write(core, record); !done) return std::move(done).error();
    return w.take_text();
}

Result<TextBlocks> write_record_toml_blocks(const RecordCore& core, const void* record) {
    TomlWriter w(TomlArrays::OnePerLine);
    w.write_in_blocks();
    if (auto done = w.write(core, record); !done) return std::move(done).error();
    return w.take_blocks();
}

Result<TextBlocks> write_record_json_blocks(const RecordCore& core, const void* record,
                                            JsonStyle style) {
    JsonWriter w(style);
    w.write_in_blocks();
    if (auto done = w.write(core, record); !done) return std::move(done).error();
    return w.take_blocks();
}

}  // namespace detail

}  // namespace corvane::config
