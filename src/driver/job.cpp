#include "driver/job.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/detect.h"
#include "codes/pass1.h"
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
// nothing; it takes its name only when a failure leaves it behind for the
// user. Where a file system cannot make unnamed files it is created under
// its name, exclusively, and removed by name.
//
// An unnamed work file, which nothing else can reach, is kept open from
// one document to the next and written over, instead of being made anew
// for each: a document that fits in the stream's buffer then never needs
// the file itself. What is left of an earlier document is cut off when a
// pass has written its own, and before the file is left behind.
struct WorkFile {
    platform::Stream& stream;  // the job's stream for it
    int slot;                  // its entry among the files a failure removes
    const char* name;          // "ZMU_TEMP.$$1" or "ZMU_TEMP.$$2", as messages show it
    OsPath path;               // the system's name it has, or takes when it is left behind
    bool named;                // it carries that name on disk
    bool kept;                 // it is open, unnamed, from an earlier document
};

WorkFile work1{work_file1, SLOT_WORK1, WORK_NAME1, {}, false, false};
WorkFile work2{work_file2, SLOT_WORK2, WORK_NAME2, {}, false, false};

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
// make it so, else under that name.
int create_in_its_directory(WorkFile& w) {
    OsPath dir;
    int fd = platform::create_unnamed(dir_part(w.path, dir), 0600);
    w.named = false;
    if (fd < 0) {
        platform::hold_exit_signals();
        fd = platform::create_exclusive(w.path, 0600);
        w.named = fd >= 0;
        if (w.named) note_job_file(w.slot, w.path);
        platform::release_exit_signals();
    }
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

// The work file stays after a failure, under its name, with what it holds
// of this document (nothing, when emptied): the next run in that
// directory asks about it.
void leave_work_file(WorkFile& w, bool emptied) {
    if (emptied) {
        platform::discard(w.stream);
        platform::truncate_here(w.stream);
    }
    platform::flush(w.stream);
    platform::hold_exit_signals();
    if (!w.named) w.named = platform::give_name(w.stream.fd, w.path);
    note_job_file(w.slot, nullptr);
    platform::release_exit_signals();
}

// A file of that name already there is only replaced when the user says
// so. earlier is the work file made before this one, which stays when
// this one cannot be had.
void open_work_file(WorkFile& w, WorkFile* earlier) {
    OsPath path;
    work_path(w, path);
    if (platform::file_readable(path)) {
        console_print(stderr, "warning : %s already exists. Overwrite ok? (y/n)", w.name);
        int key = wait_for_key("yYnN");
        console_print(stderr, "%c\n", key);
        if (key == 'n' || key == 'N') {
            if (earlier) leave_work_file(*earlier, true);
            std::exit(1);
        }
        platform::remove_file(path);
    }
    if (w.kept) {
        platform::discard(w.stream);
        return;
    }
    std::strcpy(w.path, path);
    int fd = create_in_its_directory(w);
    if (fd < 0 && !options.work_dir_named && refused_by_directory(errno)) fd = create_elsewhere(w);
    if (fd < 0) {
        if (earlier) leave_work_file(*earlier, true);
        console_print(stderr, "error : tempfile open error-> %s\n", w.name);
        std::exit(1);
    }
    platform::attach_new(w.stream, fd, w.name);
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

void print_status(const char* input_name, const char* output_name, int code) {
    if (!input_name) return;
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
//   pass 1     codes::to_sjis         src/codes/pass1.cpp     input -> work file 1, in Shift_JIS
//   pass 2     render::render_html    src/render/scanner.cpp  work file 1 -> work file 2, marked lines
//                render::handle_tag   src/render/tags.cpp     the pattern table; the tags' actions in
//                                     structure_tags.cpp and special_tags.cpp
//                writer               src/render/writer.cpp   end_line, begin_line, put_byte, take-backs
//                decode_entity        src/render/entities.cpp character references
//   pass 3     render::align_lines    src/render/align.cpp    work file 2 -> output, markers laid out
//
// The job opens and closes every stream; the passes only read, write and
// seek the streams they are given or reach (shared/streams.h).
void convert_file(const char* input_name, const char* output_name) {
    open_work_file(work1, nullptr);
    open_work_file(work2, &work1);

    CodeKind code = choose_code();
    print_status(input_name, output_name, code);

    run_pass1(code);
    if (input_name) platform::close(input_stream);

    if (output_name && !begin_output(output_name)) {
        // The run ends here with the work files left in place; work file 1
        // holds the whole document, not only what its buffer kept.
        leave_work_file(work1, false);
        leave_work_file(work2, true);
        console_print(stderr, "error : file not open -> %s\n", output_name);
        std::exit(1);
    }
    run_passes_2_and_3([] { close_work_file(work1); });
    close_work_file(work2);
    if (output_name) commit_output(output_name);
    else platform::flush(output_stream);

    if (input_name) console_print(stderr, "converted \n");
}

}  // namespace zemu
