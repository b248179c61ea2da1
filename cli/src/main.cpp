#include "cli/startup.hpp"

int main(int argc, char** argv) { return corvane::cli::cli_main(argc, argv); }
