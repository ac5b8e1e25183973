// zemu: HTML documents in Japanese or ASCII into plain text.

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "driver/arguments.h"
#include "driver/console.h"
#include "driver/job.h"
#include "driver/paths.h"
#include "driver/switches.h"
#include "driver/usage.h"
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

// False when the user chose to skip this file.
bool may_overwrite() {
    OsPath os;
    if (!platform::file_readable(os_path(output_path, os))) return true;
    console_print(stderr, ALREADY_EXISTS, output_path);
    int key = wait_for_key("OoYyAaSs");
    console_print(stderr, "%c\n", key);
    if (key == 'A' || key == 'a') options.confirm_overwrite = false;
    if (key == 'S' || key == 's') {
        console_print(stderr, "skipped : %-12s\n", output_path);
        return false;
    }
    return true;
}

// Standard input, whatever it is (a file, a pipe, the terminal up to the
// end of input), converted to standard output without a status line. A
// pipe or a terminal is read once, straight through: detection's sample
// stays in the stream's buffer for pass 1.
void convert_stdin() {
    bool file = platform::repositionable(0);
    if (!file) platform::widen_pipe(0);
    platform::attach(input_stream, 0, file ? platform::StreamMode::RANDOM : platform::StreamMode::SEQUENTIAL, "stdin");
    platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
    convert_file(nullptr, nullptr);
}

// One named input: its text goes to standard output when that is
// redirected, else to a .txt file beside it (after the question, if one
// is there already).
void convert_named(const char* arg, bool to_stdout) {
    OsPath os;
    int fd = platform::open_input(os_path(arg, os));
    if (fd < 0) {
        console_print(stderr, "error : file not open -> %s\n", arg);
        finish(1);
    }
    platform::attach(input_stream, fd, platform::StreamMode::RANDOM, arg);
    if (to_stdout) {
        platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
        convert_file(arg, nullptr);
        return;
    }
    if (!derive_output_name(arg, output_path)) {
        console_print(stderr, NAME_TOO_LONG, arg);
        finish(1);
    }
    if (options.confirm_overwrite && !may_overwrite()) {
        platform::close(input_stream);
        return;
    }
    convert_file(arg, output_path);
}

[[noreturn]] void filter_mode() {
    convert_stdin();
    console_print(stderr, CLOSING_LINE);
    finish(0);
}

// Every input in the order of the arguments, whatever standard input is.
[[noreturn]] void file_mode(const Arguments& args) {
    bool to_stdout = !platform::is_terminal(1);
    for (int i = 1; i < args.count; ++i) {
        ArgKind kind = args.kinds[static_cast<size_t>(i)];
        if (kind == ArgKind::FILE) convert_named(args.list[i], to_stdout);
        else if (kind == ArgKind::STDIN) convert_stdin();
    }
    console_print(stderr, CLOSING_LINE);
    finish(0);
}

// Named inputs are converted whatever standard input is; without one,
// standard input is the document unless it is the terminal, where the
// user has not said what to convert.
[[noreturn]] void run(const Arguments& args) {
    if (names_an_input(args)) file_mode(args);
    if (!platform::is_terminal(0)) filter_mode();
    print_usage(stderr);
    finish(1);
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
    zemu::choose_console_code();
    zemu::Arguments args;
    zemu::classify_arguments(argc, argv, args);
    if (zemu::asks_for_version(args)) {
        zemu::print_version();
        zemu::finish(0);
    }
    zemu::print_banner();
    zemu::load_settings(args, envp);
    zemu::run(args);
}
