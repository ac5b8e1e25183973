// zemu: HTML documents in Japanese or ASCII into Shift_JIS text.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/sjis.h"
#include "driver/console.h"
#include "driver/job.h"
#include "driver/paths.h"
#include "driver/switches.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/stream.h"
#include "platform/terminal.h"
#include "shared/streams.h"

namespace zemu {

namespace {

constexpr char CLOSING_LINE[] = "\n\x97\xb9.\n";
constexpr char NAME_TOO_LONG[] =
    "error : \x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7 -> %s\n";
constexpr char ALREADY_EXISTS[] =
    "warning : %-12s \x82\xcd\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7. "
    "[S:\xbd\xb7\xaf\xcc\xdf O:\x8f\xe3\x8f\x91\x82\xab A:\x88\xc8\x8d~\x91S\x82\xc4\x8f\xe3\x8f\x91\x82\xab]";

char output_path[PATH_LIMIT + 1];

[[noreturn]] void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

// page.htm gives page.txt: the extension after the last "\" goes (a "." in
// a directory name stays), and ".txt" is appended.
void derive_output_name(const char* arg) {
    if (std::strlen(arg) > PATH_LIMIT) {
        std::fprintf(stderr, NAME_TOO_LONG, arg);
        finish(1);
    }
    std::strcpy(output_path, arg);
    const char* sep = sjis_find_last(output_path, '\\');
    const char* dot = sjis_find_last(sep ? sep + 1 : output_path, '.');
    if (dot) output_path[dot - output_path] = '\0';
    if (std::strlen(output_path) + 5 > PATH_LIMIT) {
        std::fprintf(stderr, NAME_TOO_LONG, arg);
        finish(1);
    }
    std::strcat(output_path, ".txt");
}

// False when the user chose to skip this file.
bool may_overwrite() {
    OsPath os;
    if (!platform::file_readable(os_path(output_path, os))) return true;
    std::fprintf(stderr, ALREADY_EXISTS, output_path);
    int key = wait_for_key("OoYyAaSs");
    std::fprintf(stderr, "%c\n", key);
    if (key == 'A' || key == 'a') options.confirm_overwrite = 0;
    if (key == 'S' || key == 's') {
        std::fprintf(stderr, "skipped : %-12s\n", output_path);
        return false;
    }
    return true;
}

[[noreturn]] void filter_mode() {
    OsPath dir;
    int fd = platform::rewindable_stdin(os_path(options.work_dir.data(), dir));
    platform::attach(input_stream, fd, platform::StreamMode::RANDOM, "stdin");
    platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
    convert_file(nullptr, nullptr);
    std::fputs(CLOSING_LINE, stderr);
    finish(0);
}

[[noreturn]] void file_mode(int argc, char** argv) {
    if (argc < 2) {
        print_usage();
        finish(1);
    }
    bool to_stdout = !platform::is_terminal(1);
    if (to_stdout) platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
    bool file_seen = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (has_switch_char(arg)) continue;
        file_seen = true;
        OsPath os;
        int fd = platform::open_input(os_path(arg, os));
        if (fd < 0) {
            std::fprintf(stderr, "error : file not open -> %s\n", arg);
            finish(1);
        }
        platform::attach(input_stream, fd, platform::StreamMode::RANDOM, arg);
        if (to_stdout) {
            convert_file(arg, nullptr);
            continue;
        }
        derive_output_name(arg);
        if (options.confirm_overwrite && !may_overwrite()) {
            platform::close(input_stream);
            continue;
        }
        convert_file(arg, output_path);
    }
    if (!file_seen) {
        print_usage();
        finish(1);
    }
    std::fputs(CLOSING_LINE, stderr);
    finish(0);
}

}  // namespace

// Before the first file is opened or the first line written.
void prepare_process() {
    platform::open_missing_standard_streams();
    // An output whose reader has gone, or a file that passes the size
    // limit, fails its write like any other, so the run reports it and
    // removes its files instead of dying.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    platform::catch_exit_signals();
    // An exit on any other road (a question that cannot be answered) takes
    // the job's named files along; a failure that leaves files behind has
    // taken them out of the list first.
    std::atexit(platform::remove_job_files);
}

}  // namespace zemu

int main(int argc, char** argv, char** envp) {
    zemu::prepare_process();
    zemu::print_banner();
    zemu::load_settings(argc, argv, envp);
    if (!zemu::platform::is_terminal(0)) zemu::filter_mode();
    zemu::file_mode(argc, argv);
}
