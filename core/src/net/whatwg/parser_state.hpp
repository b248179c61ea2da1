#pragma once
// The basic URL parser's state machine, shared by the files that hold its
// states (parser.cpp: schemes and relative references; parser_authority.cpp:
// credentials, host and port; parser_file.cpp: file URLs; parser_path.cpp:
// path, query and fragment). Internal to the URL module.
#include <string>

#include "net/whatwg/url.hpp"

namespace corvane::net::whatwg::detail {

inline constexpr char32_t kEof = 0xFFFFFFFF;

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// What one step of the machine did: go on with the next code point, or stop
// with a failure (its validation error name).
struct Step {
    std::string failure;  // empty: go on
};

struct Parser {
    std::u32string input;
    const Url* base = nullptr;
    Url url;
    State state = State::scheme_start;
    std::u32string buffer;
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;
    long pointer = 0;

    char32_t c() const { return at(pointer); }
    char32_t at(long i) const {
        return i >= 0 && i < static_cast<long>(input.size()) ? input[i] : kEof;
    }
    // The code points after the current one.
    std::u32string_view remaining() const;
    bool remaining_starts_with(std::u32string_view prefix) const {
        return remaining().starts_with(prefix);
    }

    Step run_scheme_start();
    Step run_scheme();
    Step run_no_scheme();
    Step run_special_relative_or_authority();
    Step run_path_or_authority();
    Step run_relative();
    Step run_relative_slash();
    Step run_special_authority_slashes();
    Step run_special_authority_ignore_slashes();
    Step run_authority();
    Step run_host();
    Step run_port();
    Step run_file();
    Step run_file_slash();
    Step run_file_host();
    Step run_path_start();
    Step run_path();
    Step run_opaque_path();
    Step run_query();
    Step run_fragment();

    // Copies the base's credentials, host and port.
    void take_base_authority();
    // Removes the last path segment, keeping a lone Windows drive letter of a file URL.
    void shorten_path();
    Step set_host_from_buffer(State next);
    // On "?" or "#": begins the query or the fragment and says so.
    bool start_query_or_fragment(char32_t ch);
};

bool is_windows_drive_letter(std::u32string_view s);
bool is_normalized_windows_drive_letter(std::string_view s);
bool starts_with_windows_drive_letter(std::u32string_view s);

}  // namespace corvane::net::whatwg::detail
