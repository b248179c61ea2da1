// libFuzzer target for the URL lists of `launch start`: the URL file's lines,
// the inline comma-separated list, and the start request written from them.
// Invariants: no entry is empty, none holds a line feed, no file entry is a
// comment, no inline entry a comma; the list reads back from the request's
// JSON body unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/launch/url_list.hpp"
#include "config/engine/json_reader.hpp"
#include "util/utf8.hpp"

using namespace corvane::cli;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    UrlList list;
    for (const std::string& url : parse_url_lines(text)) {
        if (url.empty() || url.front() == '#' || url.find('\n') != std::string::npos) std::abort();
        list.add(url);
    }
    for (const std::string& url : parse_inline_urls(text))
        if (url.empty() || url.find(',') != std::string::npos) std::abort();

    const std::vector<std::string> urls = list.to_vector();
    auto body = corvane::config::parse_json(list.take_start_body(true));
    if (!body || !body->is_table()) std::abort();
    const auto* array = body->find("urls");
    if (!array || array->items().size() != urls.size()) std::abort();
    if (corvane::utf8::valid(text))
        for (size_t i = 0; i < urls.size(); ++i)
            if (array->items()[i].as_string() != urls[i]) std::abort();
    return 0;
}
