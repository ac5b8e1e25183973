#pragma once
#include <cstddef>

namespace zemu::platform {

// Every name below is a name the system opens as it stands; turning the
// user's names into such names is the driver's business.
constexpr size_t OS_PATH_MAX = 4096;

// Descriptors 0, 1 and 2 that are closed at start are opened on /dev/null
// (1 for reading only, so that a write to it fails and is reported), so
// that no file of the run ever takes one of their numbers.
void open_missing_standard_streams();

// True when a file of that name could be opened for reading (asked of the
// system without opening it).
bool file_readable(const char* path);

// Opens an input for reading; -1 when it cannot be opened or is a
// directory (errno then says why, EISDIR for a directory).
int open_input(const char* path);

// Opens (or creates) a file for writing where it is, emptied; -1 on failure.
int open_in_place(const char* path);

// Creates a file without a name in the directory, for reading and writing,
// with the permission bits less the umask; -1 when the directory takes no
// file or its file system cannot make unnamed ones.
int create_unnamed(const char* dir, unsigned mode);

// Creates a file by name, exclusively, never through a link, with the
// permission bits less the umask; -1 when a file or link is in the way or
// the file cannot be made.
int create_exclusive(const char* path, unsigned mode);

// Creates a file exclusively under the name with six characters of a fresh
// suffix written over its last six bytes ("XXXXXX"); -1 on failure.
int create_exclusive_fresh(char* path, unsigned mode);

// Gives the open file a name (another one, or its first if it has none),
// never replacing a file already there; false on failure.
bool give_name(int fd, const char* path);

// The same under the name with a fresh suffix in its last six bytes.
bool give_fresh_name(int fd, char* path);

// Puts the file named from in the place of the name to, in one step.
bool replace_name(const char* from, const char* to);

// The owner, group and permission bits of a file, for a file that takes
// its place.
struct FileOwner {
    unsigned uid = 0;   // owner
    unsigned gid = 0;   // group
    unsigned mode = 0;  // permission bits (0777 at most: a set-user-ID or set-group-ID bit is never carried over)
};

// Gives an open file, created with the permission bits created_mode (less
// the umask), the owner, group and bits of the file it replaces, as far
// as the system lets this process.
void take_owner_and_mode(int fd, const FileOwner& old, unsigned created_mode);

// Removes a file; false when it could not be removed.
bool remove_file(const char* path);

// What stands under a name, a link not followed.
enum class FileKind {
    MISSING,    // nothing: a file of that name can be created
    REGULAR,    // a plain file
    DIRECTORY,
    LINK,
    OTHER,      // a FIFO, a device, a socket
    UNREACHABLE,  // the name cannot be looked at (a directory on the way is missing or closed)
};
// For a regular file, owner (when given) is filled in too.
FileKind file_kind(const char* path, FileOwner* owner = nullptr);

// The name a chain of symbolic links ends at, each link's text read
// against the directory the link stands in; a name that is no link is its
// own end. kind and owner tell what stands there. False when the chain is
// too long or the name does not fit (errno then says why).
bool link_end(const char* path, char* out, size_t cap, FileKind& kind, FileOwner& owner);

// True when the existing file could be opened for writing (asked of the
// system without opening it).
bool file_writable(const char* path);

// Whether an open descriptor can be repositioned (a regular file can, a
// pipe or a terminal cannot).
bool repositionable(int fd);

// A pipe's buffer is made as large as the system lets any user make it,
// so that its writer keeps a stream buffer's worth and more ahead of the
// reader, and each read takes a whole buffer; anything else is left as it
// is.
void widen_pipe(int fd);

// The system's reason for a failure, as errno gives it, in English
// whatever the user's locale ("Permission denied").
const char* reason(int err);

// --- Supplied by the program -----------------------------------------------
// Defined in a layer above; tools/check_layers.sh lets nothing else of this
// layer be defined outside its folder.
//
// Ends the run after a failed read, write or close of the named file, whose
// reason errno holds (the conversion job knows what a failure leaves and
// what it removes); this layer only calls it and never returns.
[[noreturn]] void io_failure(const char* what, const char* name);
// --- end of what the program supplies ---------------------------------------

}  // namespace zemu::platform
