// zemu: HTML documents in Japanese or ASCII into plain text.

#include <errno.h>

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

// What the question about an existing output came to.
enum class Overwrite { YES, SKIP, UNANSWERED };

Overwrite ask_overwrite() {
    OsPath os;
    if (!platform::file_readable(os_path(output_path, os))) return Overwrite::YES;
    if (skip_unanswerable(output_path)) return Overwrite::UNANSWERED;
    console_print(stderr, ALREADY_EXISTS, output_path);
    int key = wait_for_key("OoYyAaSs");
    console_print(stderr, "%c\n", key);
    if (key == 'A' || key == 'a') options.confirm_overwrite = false;
    if (key == 'S' || key == 's') {
        console_print(stderr, "skipped : %-12s\n", output_path);
        return Overwrite::SKIP;
    }
    return Overwrite::YES;
}

// Standard input, whatever it is (a file, a pipe, the terminal up to the
// end of input), converted to standard output without a status line. A
// pipe or a terminal is read once, straight through: detection's sample
// stays in the stream's buffer for pass 1. A terminal shows the text in
// its own code unless /K named one; a file or a pipe gets the output code.
void convert_stdin() {
    bool file = platform::repositionable(0);
    if (!file) platform::widen_pipe(0);
    platform::attach(input_stream, 0, file ? platform::StreamMode::RANDOM : platform::StreamMode::SEQUENTIAL, "stdin");
    platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
    CodeKind code = options.output_code;
    if (!options.output_code_named && platform::is_terminal(1)) {
        options.output_code = console_code_kind();
        retake_image_format();
    }
    bool done = convert_file(nullptr, nullptr);
    options.output_code = code;
    if (!done) finish(1);
}

// One named input: its text goes to standard output when that is
// redirected (and /W1 is not given), else to a .txt file beside it (after
// the question, if one is there already). False when the file failed; its
// failure has been reported.
bool convert_named(const char* arg, bool to_stdout) {
    OsPath os;
    int fd = platform::open_input(os_path(arg, os));
    if (fd < 0) {
        int err = errno;
        console_print(stderr, "error : file not open -> %s (%s)\n", arg, platform::reason(err));
        return false;
    }
    // A named pipe (a FIFO, "<(command)", /dev/stdin) is read once, straight
    // through, as standard input is when it is a pipe.
    bool file = platform::repositionable(fd);
    if (!file) platform::widen_pipe(fd);
    platform::attach(input_stream, fd, file ? platform::StreamMode::RANDOM : platform::StreamMode::SEQUENTIAL, arg);
    platform::keep_failures(input_stream);
    if (to_stdout) {
        platform::attach(output_stream, 1, platform::StreamMode::APPEND, "stdout");
        return convert_file(arg, nullptr);
    }
    if (!derive_output_name(arg, output_path)) {
        console_print(stderr, NAME_TOO_LONG, arg);
        platform::close(input_stream);
        return false;
    }
    if (options.confirm_overwrite) {
        Overwrite answer = ask_overwrite();
        if (answer != Overwrite::YES) {
            platform::close(input_stream);
            return answer == Overwrite::SKIP;
        }
    }
    return convert_file(arg, output_path);
}

void print_closing_line() {
    if (options.show_progress) console_print(stderr, CLOSING_LINE);
}

[[noreturn]] void filter_mode() {
    convert_stdin();
    print_closing_line();
    finish(0);
}

// Every input in the order of the arguments, whatever standard input is.
// A failed file ends the run, unless /W1 is given: then the run goes on
// with the next file, and its status tells that one failed.
[[noreturn]] void file_mode(const Arguments& args) {
    bool to_stdout = !options.write_files && !platform::is_terminal(1);
    bool any_failed = false;
    for (int i = 1; i < args.count; ++i) {
        ArgKind kind = args.kinds[static_cast<size_t>(i)];
        bool done = true;
        if (kind == ArgKind::FILE) done = convert_named(args.list[i], to_stdout);
        else if (kind == ArgKind::STDIN) convert_stdin();
        if (!done && !options.write_files) finish(1);
        any_failed |= !done;
    }
    print_closing_line();
    finish(any_failed ? 1 : 0);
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
    // An exit on any other road (a question that cannot be answered, the
    // answer "n") takes the job's named files along.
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
    if (zemu::banner_wanted(args, envp)) zemu::print_banner();
    zemu::load_settings(args, envp);
    zemu::run(args);
}
