#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace zemu::platform {

namespace {

// The terminal and its settings while a key is awaited, so that a signal
// that ends the run can put them back first; -1 when none is in use.
volatile sig_atomic_t tty_fd = -1;
struct termios saved_settings;

}  // namespace

void restore_terminal() {
    if (tty_fd >= 0) tcsetattr(tty_fd, TCSANOW, &saved_settings);
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool terminal_to_ask() {
    int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct termios settings;
    bool usable = tcgetattr(fd, &settings) == 0;
    ::close(fd);
    return usable;
}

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
    tty_fd = fd;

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
    tty_fd = -1;
    ::close(fd);
    return key;
}

}  // namespace zemu::platform
