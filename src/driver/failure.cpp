#include "driver/failure.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/console.h"
#include "driver/paths.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace zemu {

namespace {

// The system's names of the job's named files, by slot; an empty name is
// no file.
OsPath job_file_paths[3];

}  // namespace

void note_job_file(int slot, const char* path) {
    char* dst = job_file_paths[slot];
    dst[0] = '\0';
    if (path && std::strlen(path) < sizeof job_file_paths[slot]) std::strcpy(dst, path);
}

}  // namespace zemu

namespace zemu::platform {

void remove_job_files() {
    for (auto& path : job_file_paths)
        if (path[0]) ::unlink(path);
}

// One "error : " line naming the file, the job's named files removed, exit
// status 1. The help text or text already given to standard output goes
// out first, so that it is not lost behind the error.
void io_failure(const char* what, const char* name) {
    int err = errno;
    std::fflush(stdout);
    console_print(stderr, "error : %s error -> %s (%s)\n", what, name, reason(err));
    hold_exit_signals();
    remove_job_files();
    std::_Exit(1);
}

}  // namespace zemu::platform
