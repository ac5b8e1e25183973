// Pages made to the shapes of the Japanese documentation that systems
// commonly install: a generated manual page with a short META tag and
// little Japanese text, a DocBook chapter with an XML declaration and an
// http-equiv META tag, a hand-written FAQ with no declaration, and a help
// page of kana only. Each is converted as it stands, and written again in
// four codes with no declaration, with an http-equiv META tag and with a
// short one: every version must be detected as its code (the status line
// says which) and give the same text.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run_zemu.h"

namespace zemu {
namespace {

using namespace test;

struct PageCode {
    const char* iconv_name;  // what iconv calls it
    const char* declared;    // what a declaration calls it
    const char* label;       // on the status line
};

const PageCode PAGE_CODES[] = {
    {"CP932", "Shift_JIS", " S-JIS "},
    {"EUC-JP", "EUC-JP", "  EUC  "},
    {"ISO-2022-JP", "ISO-2022-JP", "  JIS  "},
    {"UTF-8", "UTF-8", " UTF-8 "},
};

// The declaration put into each version; {} stands for the code's name.
const char* const DECLARATIONS[] = {
    "",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset={}\">",
    "<meta charset=\"{}\">",
};

struct Page {
    const char* name;
    const char* word;  // a word of its text
};

const Page PAGES[] = {{"search.htm", "検索"}, {"chapter.htm", "設定"}, {"faq.htm", "道具箱"}, {"kana.htm", "キー"}};

std::string fixture(const char* name) {
    return read_file(std::string(ZEMU_SOURCE_DIR) + "/tests/fixtures/pages/" + name);
}

// The page without its XML declaration and declaring META tags; at is
// where a META tag goes: where the first of them stood, else after the
// HEAD tag.
std::string undeclared(const std::string& page, size_t& at) {
    const std::regex xml("<\\?xml[^>]*>", std::regex::icase);
    const std::regex meta("<meta[^>]*charset[^>]*>", std::regex::icase);
    const std::regex head("<head[^>]*>", std::regex::icase);
    std::string text = std::regex_replace(page, xml, "", std::regex_constants::format_first_only);
    std::smatch m;
    if (std::regex_search(text, m, meta)) {
        at = static_cast<size_t>(m.position(0));
        return std::regex_replace(text, meta, "");
    }
    at = std::regex_search(text, m, head) ? static_cast<size_t>(m.position(0) + m.length(0)) : 0;
    return text;
}

std::string with_declaration(const char* form, const char* name) {
    std::string tag = form;
    size_t brace = tag.find("{}");
    if (brace != std::string::npos) tag.replace(brace, 2, name);
    return tag;
}

struct Version {
    std::string file;   // its name in the run's directory
    std::string bytes;
    const char* label;  // the right code's label
};

std::vector<Version> versions(const char* page_name) {
    std::string page = fixture(page_name);
    std::vector<Version> out = {{"as.htm", page, " UTF-8 "}};
    size_t at = 0;
    std::string bare = undeclared(page, at);
    for (const auto& code : PAGE_CODES) {
        for (int form = 0; form < 3; ++form) {
            std::string text = bare.substr(0, at) + with_declaration(DECLARATIONS[form], code.declared) + bare.substr(at);
            std::string file = std::string(1, code.declared[0]) + std::to_string(form) + ".htm";
            out.push_back({file, recode(text, code.iconv_name), code.label});
        }
    }
    return out;
}

std::string status_line(const std::string& file, const char* label) {
    std::string name = file;
    name.resize(12, ' ');
    return "converting : " + name + " [" + label + "]";
}

class DetectPages : public InTempDir {
protected:
    // One run in file mode over all the files; each text lands beside its
    // input, replacing the text of an earlier run.
    RunResult convert_all(const std::vector<Version>& all, std::vector<std::string> args = {}) {
        args.push_back("/O0");
        for (const auto& v : all) {
            write_file(dir.file(v.file), v.bytes);
            args.push_back(v.file);
        }
        return run_zemu(job(args));
    }

    std::string text_of(const std::string& file) { return read_file(dir.file(file.substr(0, file.size() - 4) + ".txt")); }
};

TEST_F(DetectPages, EveryVersionDetectedAndConvertedAlike) {
    for (const auto& page : PAGES) {
        std::vector<Version> all = versions(page.name);
        RunResult r = convert_all(all);
        ASSERT_EQ(r.status, 0) << page.name << "\n" << r.err;
        std::string text = text_of("as.htm");
        EXPECT_NE(text.find(sjis(page.word)), std::string::npos) << page.name;
        for (const auto& v : all) {
            EXPECT_NE(r.err.find(status_line(v.file, v.label)), std::string::npos) << page.name << " " << v.file << "\n" << r.err;
            EXPECT_EQ(text_of(v.file), text) << page.name << " " << v.file;
        }
    }
}

// A UTF-8 mark answers UTF-8 and is no part of the text.
TEST_F(DetectPages, Utf8MarkDetectedAndDropped) {
    std::string page = fixture("faq.htm");
    RunResult r = convert_all({{"plain.htm", page, ""}, {"marked.htm", "\xEF\xBB\xBF" + page, ""}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(status_line("marked.htm", " UTF-8 ")), std::string::npos) << r.err;
    EXPECT_EQ(text_of("marked.htm"), text_of("plain.htm"));
}

// /I names the code whatever the page declares or its bytes prove; /Ia
// after it lets detection decide again.
TEST_F(DetectPages, SwitchesStillForce) {
    std::vector<Version> all = versions("search.htm");
    const Version& euc = all[6];  // EUC-JP with a short META tag
    ASSERT_EQ(euc.file, "E2.htm");
    RunResult forced = convert_all({euc}, {"/Is"});
    EXPECT_NE(forced.err.find(status_line(euc.file, " S-JIS ")), std::string::npos) << forced.err;
    RunSpec s = job({"/O0", "/Ia", euc.file});
    s.env.push_back("ZEMU=/Is");
    RunResult restored = run_zemu(s);
    EXPECT_NE(restored.err.find(status_line(euc.file, "  EUC  ")), std::string::npos) << restored.err;
}

}  // namespace
}  // namespace zemu
