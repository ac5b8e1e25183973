#include "driver/job.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/detect.h"
#include "codes/pass1.h"
#include "driver/console.h"
#include "driver/failure.h"
#include "driver/paths.h"
#include "platform/files.h"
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

// The work-file directory, unless it and the name would pass the length
// limit: then the current directory.
void work_path(char (&path)[PATH_LIMIT + 1], const char* name) {
    const char* dir = options.work_dir.data();
    if (std::strlen(dir) + std::strlen(name) > PATH_LIMIT) dir = "";
    std::strcpy(path, dir);
    std::strcat(path, name);
}

// A file of that name already there is only replaced when the user says
// so; the work file is then created anew, exclusively.
void open_work_file(platform::Stream& stream, int slot, const char* path, const char* name) {
    OsPath os;
    os_path(path, os);
    if (platform::file_readable(os)) {
        console_print(stderr, "warning : %s already exists. Overwrite ok? (y/n)", name);
        int key = wait_for_key("yYnN");
        console_print(stderr, "%c\n", key);
        if (key == 'n' || key == 'N') std::exit(1);
        platform::remove_file(os);
    }
    int fd = platform::create_work_file(os);
    if (fd < 0) {
        console_print(stderr, "error : tempfile open error-> %s\n", name);
        std::exit(1);
    }
    platform::attach(stream, fd, platform::StreamMode::RANDOM, name);
    note_work_file(slot, path);
}

void close_work_file(platform::Stream& stream, int slot, const char* path) {
    platform::close(stream);
    OsPath os;
    platform::remove_file(os_path(path, os));
    note_work_file(slot, nullptr);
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
    char path1[PATH_LIMIT + 1], path2[PATH_LIMIT + 1];
    work_path(path1, WORK_NAME1);
    open_work_file(work_file1, 0, path1, WORK_NAME1);
    work_path(path2, WORK_NAME2);
    open_work_file(work_file2, 1, path2, WORK_NAME2);

    CodeKind code = CODE_SJIS;
    if (options.convert_input)
        code = options.input_code ? static_cast<CodeKind>(options.input_code) : codes::detect_code(input_stream);
    print_status(input_name, output_name, code);

    codes::to_sjis(code, input_stream, work_file1);
    if (input_name) platform::close(input_stream);

    if (output_name) {
        OsPath os;
        int fd = platform::create_output(os_path(output_name, os));
        if (fd < 0) {
            // The run ends here with the work files left in place; work
            // file 1 is to hold the whole document, not what its buffer kept.
            platform::flush(work_file1);
            console_print(stderr, "error : file not open -> %s\n", output_name);
            std::exit(1);
        }
        platform::attach(output_stream, fd, platform::StreamMode::APPEND, output_name);
    }
    render::render_html();
    close_work_file(work_file1, 0, path1);
    render::align_lines();
    close_work_file(work_file2, 1, path2);
    if (output_name) platform::close(output_stream);
    else platform::flush(output_stream);

    if (input_name) console_print(stderr, "converted \n");
}

}  // namespace zemu
