#include "driver/failure.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "driver/console.h"
#include "driver/paths.h"
#include "platform/files.h"

namespace zemu {

namespace {

// The system's names of the job's work files; an empty name is no file.
OsPath work_file_paths[2];

}  // namespace

void note_work_file(int slot, const char* name) {
    char* dst = work_file_paths[slot];
    dst[0] = '\0';
    if (name) os_path(name, work_file_paths[slot]);
}

}  // namespace zemu

namespace zemu::platform {

// One "error : " line naming the file, the job's work files removed, exit
// status 1. The help text or text already given to standard output goes
// out first, so that it is not lost behind the error.
void io_failure(const char* what, const char* name) {
    std::fflush(stdout);
    console_print(stderr, "error : %s error -> %s\n", what, name);
    for (auto& path : work_file_paths)
        if (path[0]) ::unlink(path);
    std::_Exit(1);
}

}  // namespace zemu::platform
