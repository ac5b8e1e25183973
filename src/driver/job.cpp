#include "driver/job.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/detect.h"
#include "codes/to_sjis.h"
#include "driver/console.h"
#include "driver/failure.h"
#include "driver/output.h"
#include "driver/paths.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/stream.h"
#include "shared/options.h"
#include "shared/streams.h"
#include "render/scanner.h"
#include "render/align.h"
#include "render/writer.h"

namespace zemu {

namespace {

constexpr char WORK_NAME1[] = "ZMU_TEMP.$$1";
constexpr char WORK_NAME2[] = "ZMU_TEMP.$$2";

const char* code_label(int code) {
    switch (code) {
    case CODE_JIS: return "  JIS  ";
    case CODE_SJIS: return " S-JIS ";
    case CODE_EUC: return "  EUC  ";
    case CODE_UNICODE: return "Unicode";
    case CODE_UTF8: return " UTF-8 ";
    default: return "Unknown";
    }
}

// A work file of the job under way. It has no name while the job runs,
// so that runs sharing a directory never meet and a killed run leaves
// nothing. Where a file system cannot make unnamed files it is created
// under a name that no other run holds (the work file's name and a fresh
// suffix), exclusively, and removed by name, also after any failure: the
// input is still there, so what it holds saves nothing, while a file
// under the work file's own name would stop every later run in that
// directory at its question.
//
// An unnamed work file, which nothing else can reach, is kept open from
// one document to the next and written over, instead of being made anew
// for each: a document that fits in the stream's buffer then never needs
// the file itself. What is left of an earlier document is cut off when a
// pass has written its own.
struct WorkFile {
    platform::Stream& stream;  // the job's stream for it
    int slot;                  // its entry among the files a failure removes
    const char* name;          // "ZMU_TEMP.$$1" or "ZMU_TEMP.$$2", as messages show it
    OsPath path;               // the system's name it is made under; with a fresh suffix while it carries it
    bool named;                // it carries that name on disk
    bool kept;                 // it is open, unnamed, from an earlier document
};

WorkFile work1{work_file1, SLOT_WORK1, WORK_NAME1, {}, false, false};
WorkFile work2{work_file2, SLOT_WORK2, WORK_NAME2, {}, false, false};

// The suffix of a named work file; its X's become a fresh value for each try.
constexpr char FRESH_SUFFIX[] = ".XXXXXX";

// The work file's name in the work-file directory, unless the two would
// pass the length limit: then in the current directory.
void work_path(const WorkFile& w, OsPath& out) {
    char path[PATH_LIMIT + 1];
    const char* dir = options.work_dir.data();
    if (std::strlen(dir) + std::strlen(w.name) > PATH_LIMIT) dir = "";
    std::strcpy(path, dir);
    std::strcat(path, w.name);
    os_path(path, out);
}

// The file in the directory of w.path: unnamed where the file system can
// make it so, else under w.path with a fresh suffix. errno says why when
// neither can be made.
int create_in_its_directory(WorkFile& w) {
    OsPath dir;
    int fd = platform::create_unnamed(dir_part(w.path, dir), 0600);
    w.named = false;
    if (fd >= 0) return fd;
    if (std::strlen(w.path) + sizeof FRESH_SUFFIX > sizeof w.path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcat(w.path, FRESH_SUFFIX);
    platform::hold_exit_signals();
    fd = platform::create_exclusive_fresh(w.path, 0600);
    int err = errno;
    w.named = fd >= 0;
    if (w.named) note_job_file(w.slot, w.path);
    platform::release_exit_signals();
    errno = err;
    return fd;
}

// Whether a failed creation was the directory's refusal to take any file
// (not a name in the way, nor a lack of descriptors).
bool refused_by_directory(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
}

// Nothing can be created in the current directory (a read-only folder)
// and the user named no directory: the system's directory for temporary
// files takes the work file instead.
int create_elsewhere(WorkFile& w) {
    const char* tmpdir = std::getenv("TMPDIR");
    for (const char* dir : {tmpdir, "/tmp"}) {
        if (!dir || !*dir || std::strlen(dir) + std::strlen(w.name) + 2 > sizeof w.path) continue;
        std::strcpy(w.path, dir);
        std::strcat(w.path, "/");
        std::strcat(w.path, w.name);
        int fd = create_in_its_directory(w);
        if (fd >= 0) return fd;
    }
    return -1;
}

// A named work file goes; an unnamed one stays open for the next document.
void close_work_file(WorkFile& w) {
    w.kept = !w.named;
    if (w.kept) return;
    platform::close(w.stream);
    platform::hold_exit_signals();
    platform::remove_file(w.path);
    note_job_file(w.slot, nullptr);
    platform::release_exit_signals();
}

// The same for a job that ends part-way: what the file holds is not
// wanted, so nothing more of it is written.
void drop_work_file(WorkFile& w) {
    if (w.stream.mode == platform::StreamMode::CLOSED) return;
    platform::discard(w.stream);
    close_work_file(w);
}

// The question about a file of the work file's name that another run has
// left. False when no terminal can answer it under /W1: the job is then
// skipped, and said so.
bool may_replace_leftover(const WorkFile& w, const OsPath& path, const char* output_name) {
    if (!platform::file_readable(path)) return true;
    if (skip_unanswerable(output_name)) return false;
    console_print(stderr, "warning : %s already exists. Overwrite ok? (y/n)", w.name);
    int key = wait_for_key("yYnN");
    console_print(stderr, "%c\n", key);
    // The answer "n" ends the run; the work files made so far go with it.
    if (key == 'n' || key == 'N') std::exit(1);
    platform::remove_file(path);
    return true;
}

// False when the job is skipped at the question about a leftover file.
// A work file that cannot be made ends the run.
bool open_work_file(WorkFile& w, const char* output_name) {
    OsPath path;
    work_path(w, path);
    if (!may_replace_leftover(w, path, output_name)) return false;
    if (w.kept) {
        platform::discard(w.stream);
        return true;
    }
    std::strcpy(w.path, path);
    int fd = create_in_its_directory(w);
    int err = errno;
    if (fd < 0 && !options.work_dir_named && refused_by_directory(err)) fd = create_elsewhere(w);
    if (fd < 0) {
        // The work-file directory's own reason, which the user can mend.
        console_print(stderr, "error : tempfile open error-> %s (%s)\n", w.name, platform::reason(err));
        std::exit(1);
    }
    platform::attach_new(w.stream, fd, w.name);
    return true;
}

void print_status(const char* input_name, const char* output_name, int code) {
    if (!input_name || !options.show_progress) return;
    const char* label = code_label(code);
    if (output_name && options.convert_input)
        console_print(stderr, "converting : %-12s [%s] -> %s\r", input_name, label, output_name);
    else if (output_name)
        console_print(stderr, "converting : %-12s -> %s\r", input_name, output_name);
    else if (options.convert_input)
        console_print(stderr, "converting : %-12s [%s]\r", input_name, label);
    else
        console_print(stderr, "converting : %-12s\r", input_name);
}

// A named input that could not be read (the only stream of a job whose
// failure is kept for the job to report, besides the output): the job
// ends with its line, and the input is closed.
bool input_failed() {
    if (!input_stream.failed) return false;
    const char* what = input_stream.failed;
    int err = input_stream.failed_errno;
    drop_work_file(work1);
    drop_work_file(work2);
    platform::close(input_stream);
    console_print(stderr, "error : %s error -> %s (%s)\n", what, input_stream.name, platform::reason(err));
    return true;
}

}  // namespace

CodeKind choose_code() {
    if (!options.convert_input) return CODE_SJIS;
    return options.input_code != CODE_AUTO ? options.input_code : codes::detect_code(input_stream);
}

void run_pass1(CodeKind code) {
    codes::to_sjis(code, input_stream, work_file1);
    platform::truncate_here(work_file1);
}

void run_passes_2_and_3(void (*work1_done)()) {
    render::render_html();
    if (work1_done) work1_done();
    render::align_lines();
}

// One document's road through the three passes:
//
//   detection  codes::detect_code     src/codes/detect.cpp    which code the input is in
//   pass 1     codes::to_sjis         src/codes/to_sjis.cpp   input -> work file 1, in Shift_JIS; the
//                                     decoders in jis_, euc_, utf16_ and utf8_decoder.cpp
//   pass 2     render::render_html    src/render/scanner.cpp  work file 1 -> work file 2, marked lines
//                render::handle_tag   src/render/tags.cpp     the pattern table; the tags' actions in
//                                     structure_tags.cpp and special_tags.cpp
//                writer               src/render/writer.cpp   end_line, begin_line, put_byte, take-backs
//                decode_entity        src/render/entities.cpp character references
//   pass 3     render::align_lines    src/render/align.cpp    work file 2 -> output, markers laid out
//
// The job opens and closes every stream; the passes only read, write and
// seek the streams they are given or reach (shared/streams.h).
//
// Both work files hold Shift_JIS text, work file 2 in marked lines
// (render/state.h). Under UTF-8 output a character that code page 932 has
// no form of its own for stands in them as a kept character: the byte 0xFD
// and four digits, 0xA0 plus six bits of its code point each, highest
// first (codes/kept_char.h); a byte 0xFD of the text is written as 0xFE.
bool convert_file(const char* input_name, const char* output_name) {
    if (!open_work_file(work1, output_name)) return false;
    if (!open_work_file(work2, output_name)) {
        drop_work_file(work1);
        return false;
    }

    CodeKind code = choose_code();
    if (input_failed()) return false;
    print_status(input_name, output_name, code);

    run_pass1(code);
    if (input_name) platform::close(input_stream);
    if (input_failed()) return false;

    if (output_name && !begin_output(output_name)) {
        int err = errno;
        drop_work_file(work1);
        drop_work_file(work2);
        console_print(stderr, "error : file not open -> %s (%s)\n", output_name, platform::reason(err));
        return false;
    }
    run_passes_2_and_3([] { close_work_file(work1); });
    close_work_file(work2);
    if (output_name && !commit_output()) {
        int err = errno;
        const char* what = output_stream.failed ? output_stream.failed : "write";
        console_print(stderr, "error : %s error -> %s (%s)\n", what, output_name, platform::reason(err));
        return false;
    }
    if (!output_name) platform::flush(output_stream);

    if (input_name && options.show_progress) console_print(stderr, "converted \n");
    return true;
}

}  // namespace zemu
