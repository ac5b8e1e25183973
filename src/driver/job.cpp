#include "driver/job.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/detect.h"
#include "codes/pass1.h"
#include "driver/console.h"
#include "driver/options.h"
#include "driver/streams.h"
#include "platform/files.h"
#include "render/scanner.h"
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
    if (platform::file_readable(path)) {
        std::fprintf(stderr, "warning : %s already exists. Overwrite ok? (y/n)", name);
        int key = wait_for_key("yYnN");
        std::fprintf(stderr, "%c\n", key);
        if (key == 'n' || key == 'N') std::exit(1);
        platform::remove_file(path);
    }
    int fd = platform::create_work_file(path);
    if (fd < 0) {
        std::fprintf(stderr, "error : tempfile open error-> %s\n", name);
        std::exit(1);
    }
    platform::attach(stream, fd, platform::StreamMode::RANDOM, name);
    platform::note_work_file(slot, path);
}

void close_work_file(platform::Stream& stream, int slot, const char* path) {
    platform::close(stream);
    platform::remove_file(path);
    platform::note_work_file(slot, nullptr);
}

void print_status(const char* input_name, const char* output_name, int code) {
    if (!input_name) return;
    const char* label = code_label(code);
    if (output_name && options.convert_input)
        std::fprintf(stderr, "converting : %-12s [%s] -> %s\r", input_name, label, output_name);
    else if (output_name)
        std::fprintf(stderr, "converting : %-12s -> %s\r", input_name, output_name);
    else if (options.convert_input)
        std::fprintf(stderr, "converting : %-12s [%s]\r", input_name, label);
    else
        std::fprintf(stderr, "converting : %-12s\r", input_name);
}

}  // namespace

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
        int fd = platform::create_output(output_name);
        if (fd < 0) {
            // The run ends here with the work files left in place; work
            // file 1 is to hold the whole document, not what its buffer kept.
            platform::flush(work_file1);
            std::fprintf(stderr, "error : file not open -> %s\n", output_name);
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

    if (input_name) std::fputs("converted \n", stderr);
}

}  // namespace zemu
