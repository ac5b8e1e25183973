#include "platform/signals.h"

#include <signal.h>

#include "platform/terminal.h"

namespace zemu::platform {

namespace {

const int EXIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void end_by_signal(int sig) {
    restore_terminal();
    remove_job_files();
    signal(sig, SIG_DFL);
    // Delivered, with its default action, as soon as the handler returns
    // and the signal is no longer blocked.
    raise(sig);
}

sigset_t exit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EXIT_SIGNALS) sigaddset(&set, sig);
    return set;
}

}  // namespace

void catch_exit_signals() {
    struct sigaction act = {};
    act.sa_handler = end_by_signal;
    // No other of them may run the handler a second time meanwhile.
    act.sa_mask = exit_signal_set();
    for (int sig : EXIT_SIGNALS) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &act, nullptr);
    }
}

void hold_exit_signals() {
    sigset_t set = exit_signal_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_exit_signals() {
    sigset_t set = exit_signal_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace zemu::platform
