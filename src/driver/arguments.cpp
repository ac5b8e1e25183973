#include "driver/arguments.h"

#include <sys/stat.h>

#include <cstring>

#include "driver/console.h"
#include "driver/paths.h"

namespace zemu {

namespace {

bool exists(const char* name) {
    OsPath os;
    struct stat st;
    return ::stat(os_path(name, os), &st) == 0;
}

// Whether the text of arg up to the place end names an existing
// directory.
bool is_directory_prefix(const char* arg, const char* end) {
    char prefix[PATH_LIMIT + 1];
    size_t n = static_cast<size_t>(end - arg);
    if (n > PATH_LIMIT) return false;
    std::memcpy(prefix, arg, n);
    prefix[n] = '\0';
    OsPath os;
    struct stat st;
    return ::stat(os_path(prefix, os), &st) == 0 && S_ISDIR(st.st_mode);
}

// The rules in their order. A name that exists is a file name whatever it
// holds; of the others, one that begins with "/" is an option string
// (/C40, /S0/L0), unless its first directory exists (/home/me/missing.htm
// is a name of a file that is not there, and is reported as such).
ArgKind kind_of(const char* arg) {
    if (std::strcmp(arg, "--") == 0) return ArgKind::FILES_FOLLOW;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return ArgKind::HELP;
    if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) return ArgKind::VERSION;
    if (std::strcmp(arg, "-") == 0) return ArgKind::STDIN;
    if (arg[0] != '/' || exists(arg)) return ArgKind::FILE;
    const char* second = console_find(arg + 1, '/');
    if (second && is_directory_prefix(arg, second)) return ArgKind::FILE;
    return ArgKind::OPTIONS;
}

}  // namespace

void classify_arguments(int argc, char** argv, Arguments& args) {
    args.count = argc;
    args.list = argv;
    args.kinds.assign(static_cast<size_t>(argc > 0 ? argc : 0), ArgKind::FILES_FOLLOW);
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        ArgKind kind = files_only ? ArgKind::FILE : kind_of(argv[i]);
        if (kind == ArgKind::FILES_FOLLOW) files_only = true;
        args.kinds[static_cast<size_t>(i)] = kind;
    }
}

bool names_an_input(const Arguments& args) {
    for (ArgKind kind : args.kinds)
        if (kind == ArgKind::FILE || kind == ArgKind::STDIN) return true;
    return false;
}

bool asks_for_version(const Arguments& args) {
    for (ArgKind kind : args.kinds)
        if (kind == ArgKind::VERSION) return true;
    return false;
}

}  // namespace zemu
