// The peer of bench/large_answers: reads one JSON document from standard
// input, parses it with simdjson (DOM) and prints it again (compact) to
// standard output, as a fast JSON reader and writer would handle an answer.
#include <simdjson.h>

#include <cstdio>
#include <string>

int main() {
    std::string text;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    simdjson::padded_string padded(text);
    std::string().swap(text);
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto error = parser.parse(padded).get(doc)) {
        std::fprintf(stderr, "simdjson_reader: %s\n", simdjson::error_message(error));
        return 1;
    }
    const std::string out = simdjson::to_string(doc);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
