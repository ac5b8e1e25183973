#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/code_kind.h"
#include "shared/options.h"
#include "support/memory_file.h"

namespace zemu::test {

// Work file 2 and the final text of one document, rendered with the
// options as they stand, through in-memory files.
struct Rendered {
    std::string marked;  // work file 2 after pass 2
    std::string text;    // the output after pass 3
};

Rendered render_doc(std::string_view sjis_html);

// Work file 1 after pass 1 over the given input in the given code.
std::string pass1(CodeKind code, std::string_view input);

// Pass 3 alone over a given work file 2.
std::string align_only(std::string_view marked);

// The three alignment markers of work file 2.
inline const std::string L = "<[left__]>";
inline const std::string C = "<[center]>";
inline const std::string R = "<[right_]>";

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// HTML in, marked lines or text out: a document, what its case changes in
// the options, and what it must give.
struct DocCase {
    const char* name;
    std::string html;
    std::string expected;  // work file 2 for expect_marked, the final text for expect_texts
    std::function<void(Options&)> set = {};  // applied to the options as they stand; none when empty
};

// Renders each document and compares work file 2 (expect_marked) or the
// final text (expect_texts), naming the case that differs. A case renders
// with the options as they stand, changed by its setter; the options are
// put back after it.
void expect_marked(const std::vector<DocCase>& cases);
void expect_texts(const std::vector<DocCase>& cases);

// A test of rendering that starts from the options' start values and
// leaves them so.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void expect_cases(const std::vector<DocCase>& cases) { expect_marked(cases); }
};

}  // namespace zemu::test
