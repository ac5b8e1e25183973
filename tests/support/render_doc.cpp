/*
 * Runs the program's conversion passes over in-memory files and returns what they wrote, so that
 * tests can compare bytes. Each runner makes the files, attaches them to streams, runs its passes,
 * closes the streams and only then reads back through a descriptor it kept. The streams are shared
 * objects, so two runs must not overlap.
 */
#include "support/render_doc.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "shared/options.h"
#include "shared/streams.h"
#include "codes/to_sjis.h"
#include "driver/job.h"
#include "render/align.h"

namespace zemu::test {

Rendered render_doc(std::string_view sjis_html) {
    using namespace platform;
    // Work file 1 goes to its stream without a duplicate, because its bytes are not read back
    // here.
    int f1 = memory_file(sjis_html), f2 = memory_file(""), out = memory_file("");
    // The streams own duplicates, so the files stay readable after closing.
    attach(work_file1, f1, StreamMode::RANDOM, "work1");
    attach(work_file2, dup(f2), StreamMode::RANDOM, "work2");
    attach(output_stream, dup(out), StreamMode::APPEND, "out");
    run_passes_2_and_3(nullptr);
    close(work_file1);
    close(work_file2);
    close(output_stream);
    // Pass 3 only reads work file 2, so it still holds what pass 2 wrote.
    Rendered r;
    // A duplicate shares its file position with the original, but file_bytes starts from offset 0
    // wherever the passes left it.
    r.marked = file_bytes(f2);
    r.text = file_bytes(out);
    ::close(f2);
    ::close(out);
    return r;
}

namespace {

// Streams hold large buffers: kept out of the stack.
platform::Stream pass1_input;
platform::Stream pass1_work;

}  // namespace

std::string pass1(CodeKind code, std::string_view input) {
    using namespace platform;
    int in = memory_file(input), work = memory_file("");
    attach(pass1_input, in, StreamMode::RANDOM, "input");
    attach(pass1_work, dup(work), StreamMode::RANDOM, "work1");
    codes::to_sjis(code, pass1_input, pass1_work);
    close(pass1_input);
    close(pass1_work);
    std::string out = file_bytes(work);
    ::close(work);
    return out;
}

void RenderTest::SetUp() { options = Options{}; }
void RenderTest::TearDown() { options = Options{}; }

namespace {

void expect_rendered(const std::vector<DocCase>& cases, std::string Rendered::*part) {
    for (const DocCase& c : cases) {
        // The copy is taken before the setter runs, so one case's changes cannot reach the next.
        // EXPECT_EQ carries on after a mismatch, so the restore below still happens.
        const Options before = options;
        if (c.set) c.set(options);
        EXPECT_EQ(render_doc(c.html).*part, c.expected) << c.name;
        options = before;
    }
}

}  // namespace

void expect_marked(const std::vector<DocCase>& cases) { expect_rendered(cases, &Rendered::marked); }
void expect_texts(const std::vector<DocCase>& cases) { expect_rendered(cases, &Rendered::text); }

std::string align_only(std::string_view marked) {
    using namespace platform;
    int f2 = memory_file(marked), out = memory_file("");
    attach(work_file2, f2, StreamMode::RANDOM, "work2");
    attach(output_stream, dup(out), StreamMode::APPEND, "out");
    render::align_lines();
    close(work_file2);
    close(output_stream);
    std::string text = file_bytes(out);
    ::close(out);
    return text;
}

}  // namespace zemu::test
