// How the tables of documents come out under /R1 /D0: converts each file
// named with the switches given (the program's own passes, through files
// in memory) and prints, per file, the tables laid out as a grid, those
// that kept their rows and why, those whose rows kept no line of their
// own (each taken back by a tag, as a list in a cell does; "empty" for
// those with nothing in their rows), and for each table with a row line
// the verdict, the line of the text its rows begin at, and for a grid the
// lines with text it wrote. With -m the marked lines of work file 2 go to
// standard output instead, the byte GRID_ESC shown as \e.
//
//   zemu_tables [-m] [switches...] file...
//
// An argument with a "/" that names no file is a switch string.
//
// Built beside the program (cmake/tools.cmake); make layout-table and
// tools/grid_check.py run it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/job.h"
#include "driver/switches.h"
#include "platform/stream.h"
#include "render/align.h"
#include "shared/options.h"
#include "shared/streams.h"
#include "support/memory_file.h"

namespace {

using namespace zemu;

void print_marked(const std::string& marked) {
    for (unsigned char c : marked) {
        if (c == 0x1A) std::fputs("\\e", stdout);
        else std::fputc(c, stdout);
    }
}

// The causes of falling back, as tools/layout_table.py names them.
const char* cause_name(char c) {
    switch (c) {
    case 'e': return "document-end";
    case 'n': return "nested";
    case 'c': return "cell-before-row";
    case 'l': return "line-in-cell";
    case 'w': return "wrap";
    case 'm': return "columns";
    case 'W': return "width";
    default: return "other";
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool marked = false;
    int first_file = 1;
    for (; first_file < argc; ++first_file) {
        const char* a = argv[first_file];
        if (std::strcmp(a, "-m") == 0) marked = true;
        else if (std::strchr(a, '/') && access(a, F_OK) != 0) {
            // Switches: anything with a "/" that names no file.
            if (apply_switches(a) != SwitchOutcome::APPLIED) {
                std::fprintf(stderr, "zemu_tables: switch refused: %s\n", a);
                return 2;
            }
        } else {
            break;
        }
    }
    options.confirm_overwrite = false;
    for (int i = first_file; i < argc; ++i) {
        int in = open(argv[i], O_RDONLY);
        if (in < 0) {
            std::fprintf(stderr, "zemu_tables: cannot read %s\n", argv[i]);
            return 2;
        }
        int f1 = test::memory_file(""), f2 = test::memory_file(""), out = test::memory_file("");
        platform::attach(input_stream, in, platform::StreamMode::RANDOM, argv[i]);
        platform::attach(work_file1, f1, platform::StreamMode::RANDOM, "work1");
        platform::attach(work_file2, dup(f2), platform::StreamMode::RANDOM, "work2");
        platform::attach(output_stream, out, platform::StreamMode::APPEND, "out");
        run_pass1(choose_code());
        run_passes_2_and_3(nullptr);
        platform::close(input_stream);
        platform::close(work_file1);
        platform::close(work_file2);
        platform::close(output_stream);
        if (marked) {
            print_marked(test::file_bytes(f2));
        } else {
            const render::TableReport& r = render::table_report;
            int kept = 0, rowless = 0;
            for (int32_t n : r.fell_back) kept += n;
            for (int32_t n : r.rowless) rowless += n;
            std::printf("file %s grids %d kept %d", argv[i], r.grids, kept);
            for (int c = 0; c < 128; ++c)
                if (r.fell_back[static_cast<size_t>(c)]) std::printf(" %s=%d", cause_name(static_cast<char>(c)), r.fell_back[static_cast<size_t>(c)]);
            std::printf(" rowless %d", rowless);
            for (int c = 0; c < 128; ++c)
                if (r.rowless[static_cast<size_t>(c)]) std::printf(" %s=%d", c == 'g' ? "empty" : cause_name(static_cast<char>(c)), r.rowless[static_cast<size_t>(c)]);
            std::printf("\n");
            for (int32_t t = 0; t < r.recorded; ++t) {
                const render::TableRecord& rec = r.tables[static_cast<size_t>(t)];
                std::printf("table %d %s line %d text %d\n", t, rec.verdict == 'g' ? "grid" : cause_name(rec.verdict), rec.line, rec.text_lines);
            }
        }
        ::close(f2);
    }
    return 0;
}
