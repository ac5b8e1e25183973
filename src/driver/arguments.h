#pragma once
#include <cstdint>
#include <vector>

namespace zemu {

// What one command-line argument is. Each is decided once, before the
// banner, so that the switches and the file loop read the same list.
enum class ArgKind : uint8_t {
    OPTIONS,      // an option string: its switches are applied
    FILE,         // the name of an input file
    STDIN,        // "-": standard input, converted to standard output
    HELP,         // "--help" or "-h": the help text, like /H
    VERSION,      // "--version" or "-V": the version line alone
    FILES_FOLLOW, // "--": every later argument is a file name
};

// The kinds of argv[1] to argv[argc - 1], at the same index (index 0, the
// program name, is FILES_FOLLOW and stands for nothing).
struct Arguments {
    int count;                  // argc
    char** list;                // argv
    std::vector<ArgKind> kinds; // one per entry of list
};

void classify_arguments(int argc, char** argv, Arguments& args);

// Whether the list names at least one input (a file or "-"), and whether
// it asks for the version line.
bool names_an_input(const Arguments& args);
bool asks_for_version(const Arguments& args);

}  // namespace zemu
