/*
 * Feeds hand-made byte strings to codes::detect_code and checks which character code comes back
 * and how far the input was read. Each string goes through detect(), which wraps it in an
 * in-memory file on one shared stream; run_cases() does this for tables of named samples. Together
 * the expected results fix the order of the decision: byte order mark, META or XML declaration,
 * JIS escapes, well-formed UTF-8, well-formed EUC-JP, and last a count of byte values. To show
 * which step answered, samples are often built so that a later step would answer differently.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "codes/detect.h"
#include "platform/stream.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using namespace std::string_literals;

// Reused by each detect() call, so calls must not overlap: one attaches it, reads and closes it
// before the next.
platform::Stream detect_input;  // 64 KiB buffer: kept out of the stack

// The code detected for the given bytes, and where the reading stopped.
CodeKind detect(const std::string& bytes, int64_t* stop = nullptr) {
    platform::attach(detect_input, test::memory_file(bytes), platform::StreamMode::RANDOM, "input");
    platform::seek(detect_input, 5);  // detection reads from the start anyway
    CodeKind code = codes::detect_code(detect_input);
    // The position has to be taken while the stream is still attached, hence before the close.
    if (stop) *stop = platform::tell(detect_input);
    platform::close(detect_input);
    return code;
}

struct DetectCase {
    const char* what;
    std::string sample;
    CodeKind code;
};

// EXPECT rather than ASSERT: a failing case is reported by its name and the rest of the table
// still runs.
void run_cases(const std::vector<DetectCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(detect(c.sample), c.code) << c.what;
}

// Text the later steps tell apart: Shift_JIS, which the byte count calls
// Shift_JIS; EUC-JP and UTF-8, each proved by its bytes.
const std::string SJIS_TEXT = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd";
// Six two-byte characters, both bytes of each within 0xA1-0xFE. The byte count alone would also
// say EUC-JP here (10 bytes in 0xA1-0xDF against 2 above), but for the first six bytes it has only
// 4 against 2, which gives Shift_JIS.
const std::string EUC_TEXT = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xCA\xB8\xBE\xCF";
// Three characters of EUC-JP, which the byte count would call Shift_JIS.
const std::string EUC_FEW = EUC_TEXT.substr(0, 6);
const std::string UTF8_TEXT = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0";

TEST(DetectCode, ByteOrderMarks) {
    // Literals with a zero byte need the s suffix, or the string would end at that byte.
    // "\xFF\xFE" and "A" are separate literals because A is a hex digit and would be taken into
    // the escape. An incomplete mark is ordinary text: a lone 0xFF reaches the byte count as 0
    // against 1 and gives Shift_JIS.
    run_cases({
        {"little-endian mark", "\xFF\xFE" "A\0"s, CODE_UNICODE},
        {"little-endian mark alone", "\xFF\xFE", CODE_UNICODE},
        {"big-endian mark", "\xFE\xFF\0A"s, CODE_UNICODE_BE},
        {"mark before a META tag", "\xFF\xFE<meta content=\"text/html; charset=utf-8\">", CODE_UNICODE},
        {"mark before JIS escapes", "\xFE\xFF\x1B$B\x1B(B", CODE_UNICODE_BE},
        {"one byte of a mark", "\xFF", CODE_SJIS},
        {"UTF-8 mark", "\xEF\xBB\xBF" + SJIS_TEXT, CODE_UTF8},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", CODE_UTF8},
        {"UTF-8 mark before a declaration", "\xEF\xBB\xBF<meta charset=shift_jis>", CODE_UTF8},
        {"two bytes of a UTF-8 mark", "\xEF\xBB" + SJIS_TEXT, CODE_SJIS},
        {"UTF-16 without a mark", "<\0m\0e\0t\0a\0 \0c\0h\0a\0r\0s\0e\0t\0=\0u\0t\0f\0-\0008\0>\0"s, CODE_EUC},
    });
}

// Every name each code goes by, in a META tag and in an XML declaration,
// in front of text whose bytes would say otherwise.
TEST(DetectCode, EveryLabelNamesItsCode) {
    struct {
        CodeKind code;
        std::vector<const char*> labels;
        // Text that gives a different code when no declaration is honoured, so a label that is not
        // recognised shows up as a failure.
        std::string contrary;
    } codes[] = {
        {CODE_UTF8, {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"}, SJIS_TEXT},
        {CODE_SJIS, {"shift_jis", "shift-jis", "sjis", "x-sjis", "ms932", "ms_kanji", "windows-31j", "csshiftjis", "cp932"},
         EUC_TEXT},
        {CODE_EUC, {"euc-jp", "x-euc-jp", "cseucpkdfmtjapanese", "eucjp", "ujis"}, UTF8_TEXT},
        {CODE_JIS, {"iso-2022-jp", "csiso2022jp"}, SJIS_TEXT},
    };
    for (const auto& c : codes) {
        for (std::string label : c.labels) {
            std::string upper = label;
            // toupper is undefined for negative values other than EOF, which a plain char may
            // hold, hence the cast.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_EQ(detect("<meta charset=\"" + label + "\">" + c.contrary), c.code) << label;
            EXPECT_EQ(detect("<META CHARSET=" + upper + ">" + c.contrary), c.code) << upper;
            EXPECT_EQ(detect("<?xml version=\"1.0\" encoding=\"" + upper + "\"?>" + c.contrary), c.code) << label;
            // One letter more makes the name unknown, so names must match whole and not as a
            // prefix. The tag is pure ASCII and adds nothing to the byte count, so the result must
            // be that of the text alone.
            EXPECT_EQ(detect("<meta charset=\"" + label + "x\">" + c.contrary), detect(c.contrary)) << label << "x";
        }
    }
}

TEST(DetectCode, DeclarationForms) {
    // In each case the declared code differs from what the rest of the sample would give, so it
    // passes only if the declaration was read. A tag with an unknown name is skipped and the scan
    // goes on, while the first tag with a known name settles the matter even against UTF-8 text
    // after it.
    run_cases({
        {"http-equiv, quoted content", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">" + SJIS_TEXT,
         CODE_UTF8},
        {"unquoted content before the >", "<META HTTP-EQUIV=Content-Type CONTENT=text/html;charset=euc-jp>" + SJIS_TEXT,
         CODE_EUC},
        {"short form, double quotes", "<meta charset=\"euc-jp\">" + SJIS_TEXT, CODE_EUC},
        {"short form, single quotes", "<meta charset='euc-jp'>" + SJIS_TEXT, CODE_EUC},
        {"short form, closed by />", "<meta charset=\"utf-8\" />" + SJIS_TEXT, CODE_UTF8},
        {"short form, unquoted, closed by />", "<meta charset=utf-8/>" + SJIS_TEXT, CODE_UTF8},
        {"blanks around the =", "<meta charset \t\r\n= \t\r\n\"euc-jp\">" + SJIS_TEXT, CODE_EUC},
        {"content in single quotes", "<meta content='text/html; charset=euc-jp'>" + SJIS_TEXT, CODE_EUC},
        {"XML declaration", "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"no\"?>" + EUC_TEXT, CODE_SJIS},
        {"XML declaration, single quotes", "<?XML version='1.0' encoding='euc-jp'?>" + SJIS_TEXT, CODE_EUC},
        {"XML declaration before a META tag", "<?xml encoding=\"utf-8\"?><meta charset=euc-jp>", CODE_UTF8},
        {"META as a prefix", "<metadata charset=euc-jp>" + SJIS_TEXT, CODE_EUC},
        {"charset inside another word", "<meta name=x data-charset=euc-jp>" + SJIS_TEXT, CODE_EUC},
        {"a later META tag", "<meta name=a content=b><meta charset=euc-jp>" + SJIS_TEXT, CODE_EUC},
        {"an unknown name does not end the scan", "<meta charset=utf-16><meta charset=euc-jp>" + SJIS_TEXT, CODE_EUC},
        {"the first declaring tag decides", "<meta charset=euc-jp><meta charset=utf-8>" + UTF8_TEXT, CODE_EUC},
        {"zero byte inside an earlier tag", "<p\0x><meta charset=euc-jp>"s + SJIS_TEXT, CODE_EUC},
    });
}

// The name ends at a quote of either kind, a blank, ";", "/", or the end
// of the tag text (its ">" or a zero byte).
TEST(DetectCode, WhereTheNameEnds) {
    // EUC-JP comes out only if the name was cut to exactly euc-jp; otherwise it is unknown and
    // SJIS_TEXT gives Shift_JIS. That is what happens with "?", which stays part of the name, and
    // so the unquoted XML form, where "?" comes before the ">", declares nothing.
    run_cases({
        {"double quote", "<meta charset='euc-jp\"x'>" + SJIS_TEXT, CODE_EUC},
        {"single quote", "<meta charset=\"euc-jp'x\">" + SJIS_TEXT, CODE_EUC},
        {"space", "<meta content=text/html; charset=euc-jp x>" + SJIS_TEXT, CODE_EUC},
        {"TAB", "<meta charset=euc-jp\tx>" + SJIS_TEXT, CODE_EUC},
        {"CR", "<meta charset=euc-jp\rx>" + SJIS_TEXT, CODE_EUC},
        {"LF", "<meta charset=euc-jp\nx>" + SJIS_TEXT, CODE_EUC},
        {"semicolon", "<meta content=\"text/html; charset=euc-jp; level=1\">" + SJIS_TEXT, CODE_EUC},
        {"slash", "<meta charset=euc-jp/x>" + SJIS_TEXT, CODE_EUC},
        {"the >", "<meta charset=euc-jp>" + SJIS_TEXT, CODE_EUC},
        {"a zero byte", "<meta charset=euc-jp\0x>"s + SJIS_TEXT, CODE_EUC},
        {"no other byte ends it", "<meta charset=euc-jp?>" + SJIS_TEXT, CODE_SJIS},
        {"XML declaration, unquoted", "<?xml encoding=euc-jp?>" + SJIS_TEXT, CODE_SJIS},
    });
}

// Tags that declare nothing leave the decision to the later steps: here
// the byte count, which calls ASCII EUC-JP.
TEST(DetectCode, TagsThatDeclareNothing) {
    // Most of these name utf-8, so a tag wrongly accepted would show as CODE_UTF8. A zero byte
    // outside a tag ends the search for declarations, whereas one inside a tag only cuts that
    // tag's text short, as the earlier-tag case of DeclarationForms shows. Within one tag, a bogus
    // first charset is not made good by a second one.
    run_cases({
        {"no =", "<meta charset utf-8>", CODE_EUC},
        {"no charset word", "<meta content=\"text/html\">", CODE_EUC},
        {"two =", "<meta charset==utf-8>", CODE_EUC},
        {"empty value", "<meta content=\"text/html; charset=\">", CODE_EUC},
        {"blank inside the quotes", "<meta charset=\" utf-8\">", CODE_EUC},
        {"quote before the =", "<meta charset\"=utf-8\">", CODE_EUC},
        {"only the first charset counts", "<meta charset=\"bogus\" content=\"text/html; charset=utf-8\">", CODE_EUC},
        {"only the first encoding counts", "<?xml encoding=\"x\" encoding=\"utf-8\"?>", CODE_EUC},
        {"charset in an XML declaration", "<?xml charset=\"utf-8\"?>", CODE_EUC},
        {"encoding in a META tag", "<meta encoding=\"utf-8\">", CODE_EUC},
        {"another tag", "<body charset=utf-8>", CODE_EUC},
        {"XML without the ?", "<xml encoding=utf-8>", CODE_EUC},
        {"blank before META", "< meta charset=utf-8>", CODE_EUC},
        {"inside a comment", "<!-- <meta charset=utf-8> -->", CODE_EUC},
        {"zero byte before the tag", "\0<meta charset=utf-8>"s, CODE_EUC},
        {"zero byte cuts META short", "<met\0a charset=utf-8>"s, CODE_EUC},
        {"no > at all", "<meta charset=utf-8", CODE_EUC},
        {"an unknown name", "<meta charset=x-user-defined>" + SJIS_TEXT, CODE_SJIS},
    });
}

TEST(DetectCode, DeclarationsSeenUpToPosition10240) {
    const std::string tag = "<meta charset=utf-8>";
    // The tag is 20 bytes long, so 10220 filler bytes put its ">" at position 10239, the last one
    // searched. One more filler byte moves it to 10240 and the tag is no longer seen as closed.
    std::string ends_at_10239 = std::string(10240 - tag.size(), 'x') + tag;
    std::string ends_at_10240 = "x" + ends_at_10239;
    std::string starts_at_10240 = std::string(10240, 'x') + tag;
    run_cases({
        {"> at 10239", ends_at_10239, CODE_UTF8},
        {"> at 10240", ends_at_10240, CODE_EUC},
        {"< at 10240", starts_at_10240, CODE_EUC},
    });
}

// Each step answers before the ones after it.
TEST(DetectCode, Precedence) {
    const std::string jis = "\x1B$B\x46\x7C\x1B(B";
    // Each sample satisfies two steps at once. C3 A9 is one UTF-8 character and also one EUC-JP
    // pair, and EUC_FEW is well-formed EUC-JP although its count of 4 against 2 would give
    // Shift_JIS.
    run_cases({
        {"declaration before JIS escapes", "<meta charset=shift_jis>" + jis, CODE_SJIS},
        {"declaration before UTF-8 bytes", "<meta charset=shift_jis>" + UTF8_TEXT, CODE_SJIS},
        {"JIS escapes before UTF-8 bytes", jis + UTF8_TEXT, CODE_JIS},
        {"UTF-8 before EUC-JP, both well-formed", "\xC3\xA9", CODE_UTF8},
        {"EUC-JP before the count", EUC_FEW, CODE_EUC},
    });
}

TEST(DetectCode, Utf8ProvedByItsBytes) {
    const std::string pad = std::string(100, 'a');
    // A sequence cut off by the end of the sample is accepted, but only if the bytes present are
    // valid: E0 must be followed by A0-BF, so E0 80 fails even at the very end. The failing
    // samples fall through to the byte count, where UTF8_TEXT alone has 5 against 12 and gives
    // Shift_JIS. A zero byte does not stop this check.
    run_cases({
        {"Japanese text", "<p>" + UTF8_TEXT + "</p>", CODE_UTF8},
        {"two-byte form", "caf\xC3\xA9", CODE_UTF8},
        {"four-byte form", "\xF0\x9F\x98\x80", CODE_UTF8},
        {"lowest three-byte form", "\xE0\xA0\x80", CODE_UTF8},
        {"last before the surrogates", "\xED\x9F\xBF", CODE_UTF8},
        {"highest code point", "\xF4\x8F\xBF\xBF", CODE_UTF8},
        {"after a zero byte", "\0"s + UTF8_TEXT, CODE_UTF8},
        {"cut at the end", pad + "\xE3\x81", CODE_UTF8},
        {"cut after its lead", pad + "\xF0", CODE_UTF8},
        {"overlong two-byte form", UTF8_TEXT + "\xC1\xBF", CODE_SJIS},
        {"overlong three-byte form", UTF8_TEXT + "\xE0\x9F\xBF", CODE_SJIS},
        {"surrogate", UTF8_TEXT + "\xED\xA0\x80", CODE_SJIS},
        {"above U+10FFFF", UTF8_TEXT + "\xF4\x90\x80\x80", CODE_SJIS},
        {"lead F5", UTF8_TEXT + "\xF5\x80\x80\x80", CODE_SJIS},
        {"lone trailing byte", UTF8_TEXT + "\x80" + UTF8_TEXT, CODE_SJIS},
        {"sequence cut by ASCII", UTF8_TEXT + "\xE3\x81" "a", CODE_SJIS},
        {"one invalid byte", UTF8_TEXT + "\xFF" + UTF8_TEXT, CODE_SJIS},
        {"a bad second byte that the end would excuse", pad + "\xE0\x80", CODE_SJIS},
    });
}

// A UTF-8 page without a declaration whose sample of 16383 bytes ends
// inside a character, after its lead or after its second byte.
TEST(DetectCode, Utf8CutAtTheEndOfTheSample) {
    // The three-byte characters start at offset 4 or 5. With 4, byte 16383 is the third byte of a
    // character, since 16379 leaves 2 when divided by 3; with 5 it is the second. The two starts
    // thus cut after the second byte and after the lead.
    for (std::string start : {"<p>\n", "<p>\n\n"}) {
        std::string page = start;
        while (page.size() < 20000) page += UTF8_TEXT;
        // Guards the arithmetic: a byte of the form 10xxxxxx continues a character, so the cut
        // really falls inside one.
        ASSERT_EQ(static_cast<uint8_t>(page[16383]) & 0xC0, 0x80) << "the sample ends inside a character";
        EXPECT_EQ(detect(page), CODE_UTF8) << start.size();
        page[16383] = '\xFF';  // after the sample: never looked at
        EXPECT_EQ(detect(page), CODE_UTF8) << start.size();
    }
    // The lead E3 is the last byte of the sample. Were the cut not excused, the count would be 0
    // against 1 and the answer Shift_JIS.
    EXPECT_EQ(detect(std::string(16382, 'a') + "\xE3\x81\x82"), CODE_UTF8);
}

TEST(DetectCode, EucJpProvedByItsBytes) {
    // Here the EUC-JP answers come from the well-formedness check, because the count would give
    // Shift_JIS: 8E B1 8E B2 C6 FC, for one, has 3 against 3. Half-width kana alone are not enough
    // proof; a character of another kind must be present. A lead cut off at the end is excused but
    // proves nothing by itself. One invalid byte rejects the whole sample: EUC_TEXT with 0xFF
    // counts 10 against 3, hence Shift_JIS.
    run_cases({
        {"a few characters", "<title>" + EUC_FEW + "</title>", CODE_EUC},
        {"half-width kana with a character", "\x8E\xB1\x8E\xB2" + EUC_FEW.substr(0, 2), CODE_EUC},
        {"three-byte character", "\x8F\xA2\xAF" + EUC_FEW.substr(0, 2), CODE_EUC},
        {"cut at the end", EUC_FEW + "\xC6", CODE_EUC},
        {"half-width kana alone", "\x8E\xB1\x8E\xB2\x8E\xB3", CODE_SJIS},
        {"a cut lead alone", "abc\xFC", CODE_SJIS},
        {"kana byte out of range", EUC_TEXT + "\x8E\xE0", CODE_SJIS},
        {"three-byte character out of range", EUC_TEXT + "\x8F\xA1\x80", CODE_SJIS},
        {"one invalid byte", EUC_FEW + "\x80" + EUC_FEW, CODE_SJIS},
        {"0xFF", EUC_TEXT + "\xFF", CODE_SJIS},
    });
}

// What no step before it proves goes to the byte count, unchanged.
TEST(DetectCode, ShiftJisAndAsciiLeftToTheCount) {
    // Half-width katakana in single bytes come out as EUC-JP: B1 B2 B3 counts 3 against 0. The
    // hiragana sample has 4 against 5, as its A0 is not counted.
    run_cases({
        {"ASCII only", "<html><body>plain</body></html>\r\n", CODE_EUC},
        {"hiragana", "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8", CODE_SJIS},
        {"katakana", "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49", CODE_SJIS},
        {"half-width katakana", "\xB1\xB2\xB3\xB4\xB5", CODE_EUC},
        {"half-width katakana in a page", "<p>\xB1\xB2\xB3</p>", CODE_EUC},
        {"Shift_JIS text", SJIS_TEXT, CODE_SJIS},
    });
}

TEST(DetectCode, JisEscapes) {
    // JIS needs both an opening sequence (ESC $B, ESC $@, ESC K or SO) and a closing one (ESC (B,
    // ESC (J, ESC (H, ESC H or SI), in either order and not necessarily of the same kind. With
    // only one of them, the mostly ASCII samples fall through to the count and give EUC-JP. Unlike
    // the later steps, this search ends at a zero byte.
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
    // 3 + 16377 + 3 bytes make 16383, so the final B is the last byte of the sample. One more
    // filler byte pushes it out and leaves ESC ( without its letter.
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
    // The case names give the bytes in 0xA1-0xDF first, then those in 0x80-0x9F and 0xE0-0xFF. 4
    // against 1 is EUC-JP and 7 against 2 is Shift_JIS, so the first number must be somewhere
    // between 3.5 and 4 times the second. A tie at 0 gives EUC-JP, which is why empty and ASCII
    // input do.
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
        // After a complete mark nothing more is read, so the position is 2 or 3. An incomplete
        // UTF-8 mark belongs to the sample, whose 16383 bytes then include it.
        int64_t stop;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {std::string(16383, 'a'), 16383},
        {std::string(16384, 'a'), 16383},
        {std::string(200000, 'a'), 16383},
        {"\xFF\xFE" + std::string(200000, 'a'), 2},
        {"\xEF\xBB\xBF" + std::string(200000, 'a'), 3},
        {"\xEF\xBB" + std::string(200000, 'a'), 16383},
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
    // Must run first: it leaves a closing escape and a complete META tag that the shorter inputs
    // below would pick up if old bytes counted.
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B" + tag), CODE_UTF8);
    // Only the opening escape is new; a leftover closing one would turn the answer into JIS, a
    // leftover tag into UTF-8.
    EXPECT_EQ(detect("\x1B$B"), CODE_EUC);
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B"), CODE_JIS);
    // The tag lacks just its ">", the very byte the first input had at this position, so reading
    // one byte too far would complete it and give UTF-8.
    EXPECT_EQ(detect("\x1B$B" + std::string(1000, 'a') + "\x1B(B" + tag.substr(0, tag.size() - 1)), CODE_JIS);
}

}  // namespace
}  // namespace zemu
