#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace zemu::platform {

namespace {

// The terminal's settings while a key is awaited, so that a signal that
// ends the run can put them back first.
int tty_fd = -1;
struct termios saved_settings;

void restore_and_reraise(int sig) {
    if (tty_fd >= 0) tcsetattr(tty_fd, TCSANOW, &saved_settings);
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

int read_key(const char* accepted) {
    int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct termios raw;
    if (tcgetattr(fd, &saved_settings) != 0) {
        ::close(fd);
        return -1;
    }
    raw = saved_settings;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction act = {}, old[4];
    act.sa_handler = restore_and_reraise;
    sigemptyset(&act.sa_mask);
    tty_fd = fd;
    for (int i = 0; i < 4; ++i) sigaction(signals[i], &act, &old[i]);

    int key = -1;
    if (tcsetattr(fd, TCSANOW, &raw) == 0) {
        for (;;) {
            unsigned char c;
            ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1) break;
            if (c != 0 && std::strchr(accepted, c)) {
                key = c;
                break;
            }
        }
        tcsetattr(fd, TCSANOW, &saved_settings);
    }
    for (int i = 0; i < 4; ++i) sigaction(signals[i], &old[i], nullptr);
    tty_fd = -1;
    ::close(fd);
    return key;
}

}  // namespace zemu::platform
