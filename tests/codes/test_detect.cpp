#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/detect.h"
#include "platform/stream.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using namespace std::string_literals;

platform::Stream detect_input;  // 64 KiB buffer: kept out of the stack

// The code detected for the given bytes, and where the reading stopped.
CodeKind detect(const std::string& bytes, int64_t* stop = nullptr) {
    platform::attach(detect_input, test::memory_file(bytes), platform::StreamMode::RANDOM, "input");
    platform::seek(detect_input, 5);  // detection reads from the start anyway
    CodeKind code = codes::detect_code(detect_input);
    if (stop) *stop = platform::tell(detect_input);
    platform::close(detect_input);
    return code;
}

struct DetectCase {
    const char* what;
    std::string sample;
    CodeKind code;
};

void run_cases(const std::vector<DetectCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(detect(c.sample), c.code) << c.what;
}

// Shift_JIS text that the byte count alone would call Shift_JIS.
const std::string SJIS_TEXT = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd";

TEST(DetectCode, ByteOrderMarks) {
    run_cases({
        {"little-endian mark", "\xFF\xFE" "A\0"s, CODE_UNICODE},
        {"little-endian mark alone", "\xFF\xFE", CODE_UNICODE},
        {"big-endian mark", "\xFE\xFF\0A"s, CODE_UNICODE_BE},
        {"mark before a META tag", "\xFF\xFE<meta content=\"text/html; charset=utf-8\">", CODE_UNICODE},
        {"mark before JIS escapes", "\xFE\xFF\x1B$B\x1B(B", CODE_UNICODE_BE},
        {"one byte of a mark", "\xFF", CODE_SJIS},
        {"UTF-8 mark is no mark", "\xEF\xBB\xBF" "abc", CODE_SJIS},
        {"UTF-16 without a mark", "<\0m\0e\0t\0a\0 \0c\0o\0n\0t\0e\0n\0t\0=\0u\0t\0f\0-\0008\0>\0"s, CODE_EUC},
    });
}

TEST(DetectCode, MetaTagsThatDeclareUtf8) {
    run_cases({
        {"quoted content value", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + SJIS_TEXT,
         CODE_UTF8},
        {"unquoted value before the >", "<META HTTP-EQUIV=Content-Type CONTENT=text/html;charset=utf-8>", CODE_UTF8},
        {"blanks around the =", "<meta charset  =  \"utf-8\" content>", CODE_UTF8},
        {"content after charset", "<meta charset=\"utf-8\" content=\"x\">", CODE_UTF8},
        {"content inside another word", "<meta http-equiv=content-type charset=utf-8>", CODE_UTF8},
        {"META as a prefix", "<metadata content charset=utf-8>", CODE_UTF8},
        {"upper-case charset", "<Meta Content=\"text/html; CHARSET=UTF-8\">", CODE_UTF8},
        {"a later META tag", "<meta name=a content=b><meta content=\"text/html; charset=utf-8\">", CODE_UTF8},
        {"zero byte ends the tag text", "<meta content=\"text/html; charset=utf-8\0\">"s, CODE_UTF8},
        {"before JIS escapes", "<meta content=\"text/html; charset=utf-8\">\x1B$B\x1B(B", CODE_UTF8},
        {"zero byte inside an earlier tag", "<p\0x><meta content=\"text/html; charset=utf-8\">"s, CODE_UTF8},
        {"unquoted value up to a double quote", "<meta content=text/html;charset=utf-8\" x>", CODE_UTF8},
        {"charset inside another word", "<meta content=x mycharset=utf-8>", CODE_UTF8},
    });
}

TEST(DetectCode, MetaTagsThatDoNot) {
    run_cases({
        {"no content anywhere", "<meta charset=\"utf-8\">", CODE_EUC},
        {"utf8 without the hyphen", "<meta content=\"text/html; charset=utf8\">", CODE_EUC},
        {"single quotes", "<meta content='text/html; charset=utf-8'>", CODE_EUC},
        {"more text after an unquoted value", "<meta content=text/html; charset=utf-8 x>", CODE_EUC},
        {"parameter after the charset", "<meta content=\"text/html; charset=utf-8; level=1\">", CODE_EUC},
        {"blank before META", "< meta content=\"text/html; charset=utf-8\">", CODE_EUC},
        {"only the first charset counts", "<meta content charset=\"sjis\" charset=\"utf-8\">", CODE_EUC},
        {"empty value", "<meta content=\"text/html; charset=\">", CODE_EUC},
        {"two =", "<meta content charset==utf-8>", CODE_EUC},
        {"TAB is no blank", "<meta content charset=\t\"utf-8\">", CODE_EUC},
        {"inside a comment", "<!-- <meta content=\"text/html; charset=utf-8\"> -->", CODE_EUC},
        {"zero byte before the tag", "\0<meta content=\"text/html; charset=utf-8\">"s, CODE_EUC},
        {"zero byte cuts META short", "<meta\0 content=\"text/html; charset=utf-8\">"s, CODE_EUC},
        {"no > at all", "<meta content=\"text/html; charset=utf-8\"", CODE_EUC},
        {"another charset", "<meta content=\"text/html; charset=Shift_JIS\">" + SJIS_TEXT, CODE_SJIS},
        {"blank inside the quotes", "<meta content charset=\" utf-8\">", CODE_EUC},
        {"quote before the =", "<meta content charset\"=utf-8\">", CODE_EUC},
    });
}

TEST(DetectCode, MetaScanEndsAtPosition10240) {
    const std::string tag = "<meta content=\"text/html; charset=utf-8\">";
    std::string ends_at_10239 = std::string(10240 - tag.size(), 'x') + tag;
    std::string ends_at_10240 = "x" + ends_at_10239;
    std::string starts_at_10240 = std::string(10240, 'x') + tag;
    run_cases({
        {"> at 10239", ends_at_10239, CODE_UTF8},
        {"> at 10240", ends_at_10240, CODE_EUC},
        {"< at 10240", starts_at_10240, CODE_EUC},
    });
}

TEST(DetectCode, JisEscapes) {
    run_cases({
        {"ESC $B and ESC (B", "\x1B$B\x30\x21\x1B(B" + SJIS_TEXT, CODE_JIS},
        {"ESC $B alone", "\x1B$B\x30\x21", CODE_EUC},
        {"SO and SI", "\x0E\x31\x0F", CODE_JIS},
        {"closing before opening", "\x1B(J" "abc\x1B$@", CODE_JIS},
        {"ESC K and ESC H", "\x1BK\x30\x21\x1BH", CODE_JIS},
        {"ESC $B and ESC (H", "\x1B$B\x1B(H", CODE_JIS},
        {"SO and ESC (B", "\x0E\x1B(B", CODE_JIS},
        {"SI alone", "\x0F", CODE_EUC},
        {"ESC (I is neither", "\x1B(I\x1B(B", CODE_EUC},
        {"ESC $ without B", "\x1B$A\x1B(B", CODE_EUC},
        {"zero byte ends the text", "\x1B$B\0\x1B(B"s, CODE_EUC},
        {"ESC at the end of the text", "\x0E\x1B", CODE_EUC},
        {"ESC ( cut by a zero byte", "\x0E\x1B(\0B"s, CODE_EUC},
        {"ESC H needs no second byte", "\x0E\x1BH", CODE_JIS},
    });
}

// The sample is the first 16383 bytes: what follows is neither searched
// nor counted.
TEST(DetectCode, SampleEndsAfter16383Bytes) {
    std::string closes_inside = "\x1B$B" + std::string(16377, 'a') + "\x1B(B";
    std::string closes_outside = "\x1B$B" + std::string(16378, 'a') + "\x1B(B";
    run_cases({
        {"closing sequence ends at 16382", closes_inside, CODE_JIS},
        {"closing sequence cut at 16383", closes_outside, CODE_EUC},
        {"bytes after the sample not counted", std::string(16383, 'a') + SJIS_TEXT, CODE_EUC},
        {"last byte of the sample counted", std::string(16382, 'a') + "\x82", CODE_SJIS},
    });
}

TEST(DetectCode, ByteCount) {
    run_cases({
        {"empty", "", CODE_EUC},
        {"ASCII only", "<html><body>plain</body></html>\r\n", CODE_EUC},
        {"4 and 1", "\xA1\xB0\xC0\xDF\x80", CODE_EUC},
        {"7 and 2", "\xA1\xA2\xA3\xA4\xA5\xA6\xA7\x9F\xE0", CODE_SJIS},
        {"3 and 0", "\xA1\xB0\xDF", CODE_EUC},
        {"0 and 1", "\xFF", CODE_SJIS},
        {"0xA0 counts for neither", "\xA0\xA0", CODE_EUC},
        {"bytes after a zero byte counted", "\0\x82"s, CODE_SJIS},
        {"EUC-JP kana", "\xA4\xA2\xA4\xA4\xA4\xA6", CODE_EUC},
        {"Shift_JIS text", SJIS_TEXT, CODE_SJIS},
    });
}

// Detection reads at most the two bytes of a mark and the sample.
TEST(DetectCode, ReadingStopsAfterTheSample) {
    struct {
        std::string bytes;
        int64_t stop;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {std::string(16383, 'a'), 16383},
        {std::string(16384, 'a'), 16383},
        {std::string(200000, 'a'), 16383},
        {"\xFF\xFE" + std::string(200000, 'a'), 2},
    };
    for (const auto& c : cases) {
        int64_t stop = -1;
        detect(c.bytes, &stop);
        EXPECT_EQ(stop, c.stop) << c.bytes.size();
    }
}

// A short file after a long one: the long file's bytes are no part of
// the short one's sample.
TEST(DetectCode, NothingCarriedFromTheLastFile) {
    const std::string tag = "<meta content=\"text/html; charset=utf-8\">";
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B" + tag), CODE_UTF8);
    EXPECT_EQ(detect("\x1B$B"), CODE_EUC);
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B"), CODE_JIS);
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B" + tag.substr(0, tag.size() - 1)), CODE_JIS);
}

}  // namespace
}  // namespace zemu
