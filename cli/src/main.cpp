#include <cstdio>
#include <cstring>
#include <iostream>

#include "util/version.hpp"

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::cout << corvane::kProgramName << ' ' << corvane::kVersion << '\n';
        return 0;
    }
    std::cerr << "usage: corvane-cli <COMMAND>\n";
    return 2;
}
