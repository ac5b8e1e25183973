// The output codes end to end: the text of every example page and of a
// page holding every JIS X 0208 character, written in EUC-JP, ISO-2022-JP
// and UTF-8 and read back by zemu itself, is the text that Shift_JIS gives;
// UTF-8 is what iconv makes of the Shift_JIS text, but for the characters
// it keeps that code page 932 has no own form for, which written as
// Shift_JIS writes them give the Shift_JIS text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codes/best_fit.h"
#include "codes/sjis_unicode_tables.h"
#include "support/run_zemu.h"
#include "support/unicode_text.h"

namespace zemu {
namespace {

using namespace test;

bool is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_jis_x0208_lead(uint8_t b) { return (b >= 0x81 && b <= 0x84) || (b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA); }

// True when a Shift_JIS text holds nothing but ASCII, JIS X 0208
// characters and half-width katakana: the texts every output code carries
// whole.
bool only_jis_x0208(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
        if (!is_jis_x0208_lead(b) || i + 1 == text.size()) return false;
        uint8_t second = static_cast<uint8_t>(text[++i]);
        if (second < 0x40 || second == 0x7F || second > 0xFC) return false;
        if (codes::sjis_to_unicode(b, second) == 0) return false;
    }
    return true;
}

// Every JIS X 0208 character, every half-width katakana and printable
// ASCII, in runs of changing length under every kind of block: centred and
// right-aligned lines narrower and wider than the width, lists, tables and
// preformatted text.
std::string generated_page() {
    std::string chars;
    for (int lead = 0x81; lead <= 0xEA; ++lead) {
        if (!is_jis_x0208_lead(static_cast<uint8_t>(lead))) continue;
        for (int second = 0x40; second <= 0xFC; ++second)
            if (second != 0x7F && codes::sjis_to_unicode(static_cast<uint8_t>(lead), static_cast<uint8_t>(second)))
                chars += {static_cast<char>(lead), static_cast<char>(second)};
    }
    for (int b = 0xA1; b <= 0xDF; ++b) chars += static_cast<char>(b);
    for (int b = 0x21; b <= 0x7E; ++b)
        if (b != '<' && b != '&') chars += static_cast<char>(b);
    const char* const opens[] = {"<p>", "<center>", "<div align=right>", "<ul><li>", "<pre>", "<table><tr><td>", "<h2>"};
    const char* const closes[] = {"</p>", "</center>", "</div>", "</ul>", "</pre>", "</table>", "</h2>"};
    std::string page = "<html><head><title>\x8a\xbf\x8e\x9a\x82\xcc\x88\xea\x97\x97</title></head><body>\n";
    size_t at = 0;
    for (int block = 0; at < chars.size(); ++block) {
        int kind = block % 7;
        page += opens[kind];
        size_t take = 2 * (3 + (block * 7) % 50);  // bytes, 6 to 104
        for (size_t n = 0; n < take && at < chars.size();) {
            size_t len = is_lead(static_cast<uint8_t>(chars[at])) ? 2 : 1;
            page.append(chars, at, len);
            at += len;
            n += len;
            if (n % 9 == 0) page += kind == 5 ? "<td>" : " ";
        }
        page += closes[kind];
        page += "\n";
    }
    return page + "&amp; &lt;tag&gt;</body></html>\n";
}

// UTF-8 text with each character that code page 932 has no own form for
// as Shift_JIS writes it, the rest as UTF-8.
std::string kept_as_shift_jis(const std::string& utf8_text) {
    std::string out;
    for (uint32_t cp : code_points_of(utf8_text)) {
        if (codes::unicode_to_sjis_own(cp) || cp < 0x80) {
            out += utf8_of(cp);
            continue;
        }
        std::string sjis_bytes;
        codes::emit_code_point<false>(cp, [&](uint8_t b) { sjis_bytes += static_cast<char>(b); });
        out += utf8(sjis_bytes);
    }
    return out;
}

struct Page {
    std::string name;
    std::string bytes;
};

std::vector<Page> corpus() {
    std::vector<Page> pages;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZEMU_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".htm")
            pages.push_back({entry.path().filename().string(), read_file(entry.path().string())});
    pages.push_back({"generated page", generated_page()});
    return pages;
}

class OutCodes : public InTempDir {
protected:
    std::string filter(const std::string& bytes, std::vector<std::string> args) {
        RunSpec s = job(std::move(args));
        s.in = In::PIPE;
        s.input = bytes;
        s.out = Out::PIPE;
        RunResult r = run_zemu(s);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_F(OutCodes, RoundTripThroughEveryCode) {
    const std::vector<std::vector<std::string>> switch_sets = {{}, {"/C40", "/Q1", "/U7", "/G3", "/D1"}};
    const struct {
        const char* out;
        const char* in;
    } codes[] = {{"/Ke", "/Ie"}, {"/Kj", "/Ij"}, {"/K8", "/I8"}};
    std::vector<Page> pages = corpus();
    ASSERT_GE(pages.size(), 5u);
    for (const Page& page : pages) {
        for (const auto& switches : switch_sets) {
            std::string shown = page.name;
            for (const auto& s : switches) shown += " " + s;
            std::vector<std::string> args = switches;
            args.push_back("/Ks");
            std::string sjis_text = filter(page.bytes, args);
            ASSERT_TRUE(only_jis_x0208(sjis_text)) << shown;
            ASSERT_GT(sjis_text.size(), 100u) << shown;
            std::vector<std::string> back = switches;
            back.push_back("/Is");
            std::string sjis_back = filter(sjis_text, back);
            for (const auto& code : codes) {
                args.back() = code.out;
                std::string coded = filter(page.bytes, args);
                EXPECT_NE(coded, sjis_text) << shown << " " << code.out;
                back.back() = code.in;
                EXPECT_TRUE(filter(coded, back) == sjis_back) << shown << " " << code.out;
                if (std::string(code.out) == "/K8") {
                    EXPECT_TRUE(kept_as_shift_jis(coded) == utf8(sjis_text)) << shown;
                }
            }
        }
    }
}

// The start values give Shift_JIS with CR LF; /N0 takes the CR away from
// the line ends alone, in file mode as in filter mode.
TEST_F(OutCodes, LineEndsInFileMode) {
    const std::string page = "<p>a&#13;b</p><center>\x82\xa0</center>";
    write_file(dir.file("p.htm"), page);
    RunSpec s = job({"/Kj", "/N0", "/C10", "p.htm"});
    s.in = In::PTY;
    ASSERT_EQ(run_zemu(s).status, 0);
    EXPECT_EQ(read_file(dir.file("p.txt")), "\n\na\rb\n\n    \x1B$B$\"\x1B(B\n");
    EXPECT_EQ(filter(page, {"/C10"}), "\r\n\r\na\rb\r\n\r\n    \x82\xa0\r\n");
}

}  // namespace
}  // namespace zemu
