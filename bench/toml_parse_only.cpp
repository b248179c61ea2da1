// Parses one TOML file with toml++ and nothing else: the reference that
// bench/config_check_vs_parse.py times `config.check` against.
#include <toml++/toml.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: toml_parse_only FILE\n");
        return 2;
    }
    try {
        toml::table doc = toml::parse_file(argv[1]);
        return doc.empty() ? 1 : 0;
    } catch (const toml::parse_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
