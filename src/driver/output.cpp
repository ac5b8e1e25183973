#include "driver/output.h"

#include <errno.h>

#include <cstring>

#include "driver/failure.h"
#include "driver/paths.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/stream.h"
#include "shared/streams.h"

namespace zemu {

namespace {

// The longest name of one directory entry the system takes.
constexpr size_t ENTRY_MAX = 255;
// The suffix of the new file's name beside the output; its X's become a
// fresh value for each try.
constexpr char TEMP_SUFFIX[] = ".XXXXXX";

OsPath target;    // the file the output's name stands for: the end of its chain of links
OsPath temp;      // the new file's name beside the target; empty while it has none
bool in_place;    // the target is no regular file and is written where it is
bool replacing;   // a file stands at the target, to be replaced

// The new file's name, its X's still to be filled: the target's with the
// suffix, its last part cut where the suffix would make it longer than a
// directory entry may be. False when it does not fit.
bool temp_pattern(OsPath& out) {
    const char* slash = std::strrchr(target, '/');
    size_t base = slash ? static_cast<size_t>(slash - target) + 1 : 0;
    size_t len = std::strlen(target);
    if (len - base + sizeof TEMP_SUFFIX - 1 > ENTRY_MAX) len = base + ENTRY_MAX - (sizeof TEMP_SUFFIX - 1);
    if (len + sizeof TEMP_SUFFIX > sizeof out) return false;
    std::memcpy(out, target, len);
    std::memcpy(out + len, TEMP_SUFFIX, sizeof TEMP_SUFFIX);
    return true;
}

// Unnamed where the file system can make it so, else under a fresh name.
// A file that replaces another gets the old one's owner and bits; made
// under a name, it is first made for its owner alone, as until then
// anyone could open it by that name. A new one gets the usual bits less
// the umask.
int create_beside_target(const platform::FileOwner& old) {
    OsPath dir, name;
    unsigned mode = replacing ? old.mode : 0666;
    int fd = platform::create_unnamed(dir_part(target, dir), mode);
    if (fd < 0 && temp_pattern(name)) {
        mode = replacing ? 0600 : 0666;
        platform::hold_exit_signals();
        fd = platform::create_exclusive_fresh(name, mode);
        if (fd >= 0) {
            std::strcpy(temp, name);
            note_job_file(SLOT_OUTPUT, temp);
        }
        platform::release_exit_signals();
    }
    if (fd >= 0 && replacing) platform::take_owner_and_mode(fd, old, mode);
    return fd;
}

// An unnamed new output where no file stood takes the output's name at
// once, which never replaces a file; false when a file has come there
// meanwhile, or the file system takes no such name.
bool name_new_output() {
    if (replacing || temp[0]) return false;
    return platform::give_name(output_stream.fd, target);
}

}  // namespace

bool begin_output(const char* name) {
    OsPath os, pattern;
    in_place = false;
    temp[0] = '\0';
    // The new file's name must fit, so that a name too long for it fails
    // here, where the output is created, and not once it is written.
    platform::FileKind kind;
    platform::FileOwner old;
    if (!*os_path(name, os)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!platform::link_end(os, target, sizeof target, kind, old)) return false;
    if (!temp_pattern(pattern)) {
        errno = ENAMETOOLONG;
        return false;
    }
    int fd = -1;
    replacing = kind == platform::FileKind::REGULAR;
    switch (kind) {
    case platform::FileKind::MISSING:
        fd = create_beside_target(old);
        break;
    case platform::FileKind::REGULAR:
        // A file that may not be written is not replaced behind its back.
        if (platform::file_writable(target)) fd = create_beside_target(old);
        break;
    case platform::FileKind::OTHER:
        in_place = true;
        fd = platform::open_in_place(os);
        break;
    case platform::FileKind::DIRECTORY:
        errno = EISDIR;
        break;
    default:
        break;  // unreachable: errno holds why the name could not be looked at
    }
    if (fd < 0) return false;
    platform::attach(output_stream, fd, platform::StreamMode::APPEND, name);
    platform::keep_failures(output_stream);
    return true;
}

bool commit_output() {
    if (in_place) {
        platform::close(output_stream);
        errno = output_stream.failed_errno;
        return !output_stream.failed;
    }
    platform::flush(output_stream);
    int err = output_stream.failed_errno;
    bool done = false;
    platform::hold_exit_signals();
    if (!output_stream.failed && name_new_output()) {
        // An unnamed file can only be named while it is open: should the
        // close then fail, the name goes with it.
        note_job_file(SLOT_OUTPUT, target);
        platform::close(output_stream);
        done = !output_stream.failed;
        err = output_stream.failed_errno;
        if (!done) platform::remove_file(target);
        note_job_file(SLOT_OUTPUT, nullptr);
        platform::release_exit_signals();
        errno = err;
        return done;
    }
    // The new file goes under a fresh name beside the target, is closed,
    // and then takes the target's place; the fresh name is recorded while
    // it exists.
    OsPath pattern;
    if (!output_stream.failed && !temp[0] && temp_pattern(pattern)) {
        if (platform::give_fresh_name(output_stream.fd, pattern)) {
            std::strcpy(temp, pattern);
            note_job_file(SLOT_OUTPUT, temp);
        } else {
            err = errno;
        }
    }
    bool named = temp[0] != '\0';
    platform::close(output_stream);
    if (output_stream.failed) err = output_stream.failed_errno;
    if (named && !output_stream.failed) {
        done = platform::replace_name(temp, target);
        if (!done) err = errno;
    }
    // A new file that has not taken the output's place goes; an unnamed
    // one has gone with its close.
    if (named && !done) platform::remove_file(temp);
    note_job_file(SLOT_OUTPUT, nullptr);
    temp[0] = '\0';
    platform::release_exit_signals();
    errno = err;
    return done;
}

}  // namespace zemu
