#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "codes/best_fit.h"
#include "codes/to_sjis.h"
#include "platform/stream.h"

namespace zemu::codes {

// The decoders of the input codes that are converted, each in a file of
// its own, and the loop they all run in. Each takes the input from its
// position on (to_sjis has passed over a byte-order mark) into work file
// 1 as Shift_JIS. keep: the output is UTF-8, which keeps every character
// (kept_char.h): the Unicode decoders write kept characters, and the JIS
// and EUC-JP decoders write a byte 0xFD as 0xFE (unmark).
void decode_jis(platform::Stream& input, platform::Stream& work1, bool keep);
void decode_euc(platform::Stream& input, platform::Stream& work1, bool keep);
void decode_utf16(bool big_end, platform::Stream& input, platform::Stream& work1, bool keep);
void decode_utf8(platform::Stream& input, platform::Stream& work1, bool keep);

// A short text through the EUC-JP or the UTF-8 decoder, for text_to_sjis
// and text_to_sjis_kept.
size_t euc_text_to_sjis(std::string_view text, char* out, size_t cap);
size_t utf8_text_to_sjis(std::string_view text, char* out, size_t cap);
size_t euc_text_to_sjis_kept(std::string_view text, char* out, size_t cap);
size_t utf8_text_to_sjis_kept(std::string_view text, char* out, size_t cap);

// Under UTF-8 output a byte 0xFD of Shift_JIS, EUC-JP or JIS text, which is
// no character, goes into work file 1 as 0xFE, no character either: there
// 0xFD opens a kept character (kept_char.h) and nothing else.
inline void unmark(uint8_t* p, size_t n) {
    for (uint8_t* end = p + n; (p = static_cast<uint8_t*>(std::memchr(p, KEPT_MARK, static_cast<size_t>(end - p))));)
        *p++ = KEPT_STANDIN;
}

// A decoder is one step per lead byte: step(b, in, put) decodes the
// sequence that b opens, reading on through `in` as it needs, writes at
// most STEP_MAX bytes through put, and answers false when the input ended
// inside the sequence (which is then dropped).
//
// Most steps run straight over the buffers of both streams: while the
// input buffer holds at least the longest sequence a step can read and
// work file 1's buffer has room for its output, no end or room test is
// needed per byte. Near the end of a buffer the same step runs through
// the stream itself, which refills as it goes.
// A kept character is the longest output of a step (kept_char.h).
constexpr uint32_t STEP_MAX = KEPT_LEN;

// Reads inside a run that is known to hold enough bytes.
struct RunReader {
    const uint8_t* p;
    int next() { return *p++; }
    void put_back() { --p; }
};

// Reads through the stream, which knows where the input ends.
struct StreamReader {
    platform::Stream& s;
    int next() { return platform::get_byte(s); }
    void put_back() { platform::seek(s, platform::tell(s) - 1); }
};

// A decoder may also take bytes in bulk: bulk(p, p_end, o, o_end) advances
// over what it can convert many bytes at a time (always ending where a
// sequence ends) and stops where a step is needed; it is tried again
// after every step.
struct NoBulk {
    void operator()(const uint8_t*&, const uint8_t*, uint8_t*&, const uint8_t*) const {}
    static constexpr bool present = false;
};

// UNMARK: every byte written goes through unmark.
template <uint32_t MAX_IN, bool UNMARK, typename Step, typename Bulk = NoBulk>
inline void run_decoder(platform::Stream& input, platform::Stream& work1, Step step, Bulk bulk = Bulk{}) {
    for (;;) {
        uint32_t avail, room;
        const uint8_t* in = platform::read_run(input, avail);
        if (avail >= MAX_IN) {
            uint8_t* out = platform::write_run(work1, STEP_MAX, room);
            const uint8_t* in_end = in + avail - (MAX_IN - 1);
            uint8_t* const out_end = out + room - (STEP_MAX - 1);
            RunReader rd{in};
            uint8_t* o = out;
            auto put = [&o](uint8_t b) { *o++ = b; };
            while (rd.p < in_end && o < out_end) {
                if constexpr (Bulk::present) {
                    bulk(rd.p, in + avail, o, out + room);
                    if (rd.p >= in_end || o >= out_end) break;
                }
                step(*rd.p++, rd, put);
            }
            platform::skip_run(input, static_cast<uint32_t>(rd.p - in));
            if constexpr (UNMARK) unmark(out, static_cast<size_t>(o - out));
            platform::commit_run(work1, static_cast<uint32_t>(o - out));
            continue;
        }
        int b = platform::get_byte(input);
        if (b < 0) break;
        std::array<uint8_t, STEP_MAX> bytes;
        uint32_t n = 0;
        auto put = [&bytes, &n](uint8_t c) { bytes[n++] = c; };
        StreamReader rd{input};
        bool complete = step(b, rd, put);
        if constexpr (UNMARK) unmark(bytes.data(), n);
        platform::put_bytes(work1, bytes.data(), n);
        if (!complete) break;
    }
}

// A two-byte JIS or EUC character: both bytes lose their top bit and go
// through the JIS arithmetic, first byte first.
template <typename Put>
inline void put_jis_pair(Put& put, int b1, int b2) {
    SjisCode s = jis_to_sjis(static_cast<uint16_t>(((b1 & 0x7F) << 8) | (b2 & 0x7F)));
    put(static_cast<uint8_t>(s >> 8));
    put(static_cast<uint8_t>(s));
}

// One code point as the reader gets it. U+0001-U+007F are their own code
// in code page 932, so the bulk of any HTML page skips the lookup. KEEP:
// the output is UTF-8, which keeps every character (emit_code_point).
template <bool KEEP, typename Put>
inline void put_code_point(Put& put, uint32_t cp) {
    if (cp - 1 < 0x7F) {
        put(static_cast<uint8_t>(cp));
        return;
    }
    emit_code_point<KEEP>(cp, put);
}

// The table's character for a code point, as KEEP asks for it.
template <bool KEEP>
inline SjisValue table_value(uint32_t cp) {
    return KEEP ? unicode_to_sjis_own(cp) : unicode_to_sjis(cp);
}

// Reads a text in memory, which ends where its view ends.
struct TextReader {
    const uint8_t* p;    // the next byte to read
    const uint8_t* end;  // just after the text's last byte
    int next() { return p < end ? *p++ : -1; }
    void put_back() { --p; }
};

// A text decoded by the step a document is decoded by: at most cap bytes
// are written, the rest is passed over, and a sequence the text's end cuts
// off ends it. Returns how many bytes were written.
template <typename Step>
size_t decode_text(std::string_view text, char* out, size_t cap, Step step) {
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    TextReader in{begin, begin + text.size()};
    size_t n = 0;
    auto put = [&](uint8_t b) {
        if (n < cap) out[n++] = static_cast<char>(b);
    };
    for (int b = in.next(); b >= 0; b = in.next())
        if (!step(b, in, put)) break;
    return n;
}

// The same for UTF-8 output, where cap counts bytes as the limits count
// them (kept_count) and out has room for KEPT_GROWTH times as many: each
// step gives one character, which is taken whole or not at all, and none
// after one that would pass cap. UNMARK: the text's bytes 0xFD are none.
template <bool UNMARK, typename Step>
size_t decode_text_kept(std::string_view text, char* out, size_t cap, Step step) {
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    TextReader in{begin, begin + text.size()};
    size_t n = 0, counted = 0;
    std::array<uint8_t, KEPT_LEN> ch;
    size_t len = 0;
    auto put = [&](uint8_t b) { ch[len++] = b; };
    for (int b = in.next(); b >= 0; b = in.next()) {
        len = 0;
        bool complete = step(b, in, put);
        if (UNMARK) unmark(ch.data(), len);
        if (len > 0) {
            CountedChar c = counted_char(ch.data(), len);
            if (counted + static_cast<size_t>(c.counts) > cap) break;
            std::memcpy(out + n, ch.data(), len);
            n += len;
            counted += static_cast<size_t>(c.counts);
        }
        if (!complete) break;
    }
    return n;
}

}  // namespace zemu::codes
