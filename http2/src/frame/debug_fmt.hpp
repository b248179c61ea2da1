#pragma once
// Diagnostic forms of the engine's values, as the trace events print them.
// A value writes itself into a `DebugOut`, either plainly on one line
// ("Reset { stream_id: StreamId(1), error_code: CANCEL }") or in the alternate
// form, one field per line indented by four spaces.
//
//   void debug_fmt(DebugOut& out, const Reset& r) {
//       DebugStruct(out, "Reset").field("stream_id", r.stream_id).field("error_code",
//       r.error_code);
//   }
//   debug_string(reset);        // plain
//   debug_string(reset, true);  // alternate
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane::h2 {

struct DebugOut {
    std::string& text;
    bool alternate = false;
};

// Decimal numbers and booleans.
void debug_fmt(DebugOut& out, bool value);
void debug_fmt(DebugOut& out, uint64_t value);
inline void debug_fmt(DebugOut& out, uint32_t value) {
    debug_fmt(out, static_cast<uint64_t>(value));
}
inline void debug_fmt(DebugOut& out, uint16_t value) {
    debug_fmt(out, static_cast<uint64_t>(value));
}
inline void debug_fmt(DebugOut& out, uint8_t value) {
    debug_fmt(out, static_cast<uint64_t>(value));
}

// A byte string: b"...", printable ASCII as itself, \" \\ \t \n \r \0 escaped,
// any other byte as \xNN.
struct ByteString {
    std::span<const uint8_t> bytes;
};
void debug_fmt(DebugOut& out, ByteString value);

// Text written as it is (flag forms, names).
struct Verbatim {
    std::string_view text;
};
inline void debug_fmt(DebugOut& out, Verbatim value) { out.text += value.text; }

namespace detail {
// Writes `write(sub)` into `out` as the value of a field: in the alternate form
// the value's own line breaks are indented one level deeper.
void write_nested(DebugOut& out, void (*write)(DebugOut&, const void*), const void* value);
template <class T>
void write_value(DebugOut& out, const void* value) {
    debug_fmt(out, *static_cast<const T*>(value));
}
}  // namespace detail

class DebugStruct {
  public:
    DebugStruct(DebugOut& out, std::string_view name);
    ~DebugStruct() { finish(); }
    DebugStruct(const DebugStruct&) = delete;
    DebugStruct& operator=(const DebugStruct&) = delete;

    template <class T>
    DebugStruct& field(std::string_view name, const T& value) {
        begin_field(name);
        detail::write_nested(out_, &detail::write_value<T>, &value);
        end_field();
        return *this;
    }
    void finish();

  private:
    void begin_field(std::string_view name);
    void end_field();
    DebugOut& out_;
    bool has_fields_ = false;
    bool finished_ = false;
};

// Name(value), or Name(\n    value,\n) in the alternate form.
template <class T>
void debug_tuple(DebugOut& out, std::string_view name, const T& value) {
    out.text += name;
    out.text += '(';
    if (out.alternate) out.text += "\n    ";
    detail::write_nested(out, &detail::write_value<T>, &value);
    if (out.alternate) out.text += ",\n";
    out.text += ')';
}

// [a, b, c], or one element per line in the alternate form.
template <class T>
void debug_list(DebugOut& out, std::span<const T> values) {
    out.text += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (out.alternate) {
            out.text += "\n    ";
        } else if (i > 0) {
            out.text += ", ";
        }
        detail::write_nested(out, &detail::write_value<T>, &values[i]);
        if (out.alternate) out.text += ',';
    }
    if (out.alternate && !values.empty()) out.text += '\n';
    out.text += ']';
}

template <class T>
std::string debug_string(const T& value, bool alternate = false) {
    std::string text;
    DebugOut out{text, alternate};
    debug_fmt(out, value);
    return text;
}

}  // namespace corvane::h2
