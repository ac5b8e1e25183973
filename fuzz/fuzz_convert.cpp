// One whole conversion of one document, through in-memory files: the code
// (detected or named), pass 1, pass 2 and pass 3, with a set of switches
// taken from the first bytes of the input.
//
// Input layout:
//   byte 0  bits 0-2 code: 0 detect, 1-6 that code, 7 no conversion (/Ip);
//           bit 3 converts the document a second time behind a comment that
//           puts it across the end of the first stream buffer, and the two
//           texts must be equal; bits 4-7 choose where it lands
//   byte 1  flags: /S /M /T /L /E /F /Q /A, one bit each (bit 0 is /S)
//   byte 2  /C width, 1-255 (0 keeps 79)
//   byte 3  /G value (mod 5), then /D value ((byte / 5) mod 3)
//   byte 4  /U value: 0 1 3 5 7 (mod 5), then the /K output code
//           ((byte / 5) mod 4: s e j 8) and /N0 ((byte / 20) mod 2)
//   byte 5  length of the /G4 text that follows (at most 255 bytes)
//   then the /G4 text, then the document.
// The switches go through the switch reader, as one option string, so
// that none is set beyond what a command line can reach. Code 6 alone is
// set after it: a command line reaches UTF-16 big-endian only through a
// byte-order mark, and named, its decoder meets documents without one.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/console.h"
#include "driver/job.h"
#include "driver/switches.h"
#include "shared/options.h"
#include "shared/streams.h"
#include "platform/stream.h"

namespace {

using namespace zemu;

// The files live as long as the fuzzer; each run empties them. The second
// output is the text of the shifted run.
int input_fd = -1, work1_fd = -1, work2_fd = -1, output_fd = -1, shifted_output_fd = -1;

int new_memory_file(const char* name) {
    int fd = memfd_create(name, 0);
    if (fd < 0) std::abort();
    return fd;
}

void empty_file(int fd) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) std::abort();
}

void write_at(int fd, const void* data, size_t n, size_t at) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < n;) {
        ssize_t w = pwrite(fd, p + done, n - done, static_cast<off_t>(at + done));
        if (w <= 0) std::abort();
        done += static_cast<size_t>(w);
    }
}

// The switches of the input's head, as one option string for the switch
// reader, so that each keeps the meaning it has on a command line. The /G4
// text comes last: it runs to the end of the string, or to a "/" in it.
void set_options(const uint8_t* head, const uint8_t* format, size_t format_len) {
    static char text[128 + IMAGE_FORMAT_MAX + 1];
    char* p = text;
    auto add_switch = [&p](char letter, char value) {
        *p++ = '/';
        *p++ = letter;
        *p++ = value;
    };

    // 6 is UTF-16 big-endian, which no switch names.
    static const char CODE_VALUES[8] = {'a', 'j', 's', 'e', 'u', '8', 'a', 'p'};
    uint8_t code = head[0] & 7;
    add_switch('I', CODE_VALUES[code]);

    uint8_t flags = head[1];
    static const char FLAG_LETTERS[8] = {'S', 'M', 'T', 'L', 'E', 'F', 'Q', 'A'};
    for (int bit = 0; bit < 8; ++bit) add_switch(FLAG_LETTERS[bit], (flags >> bit) & 1 ? '1' : '0');

    if (head[2]) p += std::snprintf(p, 8, "/C%d", head[2]);

    add_switch('D', static_cast<char>('0' + (head[3] / 5) % 3));
    static const char U_VALUES[5] = {'0', '1', '3', '5', '7'};
    add_switch('U', U_VALUES[head[4] % 5]);
    static const char OUTPUT_CODES[4] = {'s', 'e', 'j', '8'};
    add_switch('K', OUTPUT_CODES[(head[4] / 5) % 4]);
    add_switch('N', (head[4] / 20) % 2 ? '0' : '1');

    int g = head[3] % 5;
    add_switch('G', static_cast<char>('0' + g));
    if (g == 4) {
        // A "/" would begin another switch and a zero byte end the string:
        // the text stops at either.
        size_t n = 0;
        while (n < format_len && format[n] != '/' && format[n] != 0) ++n;
        std::memcpy(p, format, n);
        p += n;
    }
    *p = '\0';

    options = Options{};
    if (apply_switches(text) != SwitchOutcome::APPLIED) std::abort();
    if (code == CODE_UNICODE_BE) options.input_code = CODE_UNICODE_BE;
}

// Every LF of the text is part of a CR LF: the aligner writes no other
// (under /N0 it writes LF alone, and a CR of the text may stand before one).
void check_output(int fd) {
    if (!options.crlf_line_ends) return;
    static uint8_t buf[1 << 16];
    uint8_t prev = 0;
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n < 0) std::abort();
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n' && prev != '\r') std::abort();
            prev = buf[i];
        }
        at += n;
    }
}

bool same_files(int a, int b) {
    static uint8_t buf_a[1 << 16], buf_b[1 << 16];
    for (off_t at = 0;;) {
        ssize_t n = pread(a, buf_a, sizeof buf_a, at);
        ssize_t m = pread(b, buf_b, sizeof buf_b, at);
        if (n != m) return false;
        if (n <= 0) return n == 0;
        if (std::memcmp(buf_a, buf_b, static_cast<size_t>(n)) != 0) return false;
        at += n;
    }
}

// The whole job over the input file as it stands, its text into out_fd.
void convert(int out_fd) {
    for (int fd : {work1_fd, work2_fd, out_fd}) empty_file(fd);
    using namespace platform;
    attach(input_stream, dup(input_fd), StreamMode::RANDOM, "input");
    attach(work_file1, dup(work1_fd), StreamMode::RANDOM, "work1");
    attach(work_file2, dup(work2_fd), StreamMode::RANDOM, "work2");
    attach(output_stream, dup(out_fd), StreamMode::APPEND, "output");

    run_pass1(choose_code());
    close(input_stream);
    run_passes_2_and_3([] { close(work_file1); });
    close(work_file2);
    close(output_stream);
}

// A comment of n bytes in the input's code: it writes nothing and leaves
// the state of every pass as it found it, so the document after it must
// give the same text, only read from other places of the buffers.
void write_comment(size_t n, uint8_t code) {
    static uint8_t buf[1 << 17];
    size_t unit = code == CODE_UNICODE || code == CODE_UNICODE_BE ? 2 : 1;
    size_t chars = n / unit;
    for (size_t i = 0; i < chars; ++i) {
        uint8_t c = i < 4 ? "<!--"[i] : i >= chars - 3 ? "-->"[i - (chars - 3)] : 'x';
        if (unit == 1) {
            buf[i] = c;
        } else {
            buf[2 * i] = code == CODE_UNICODE ? c : 0;
            buf[2 * i + 1] = code == CODE_UNICODE ? 0 : c;
        }
    }
    write_at(input_fd, buf, chars * unit, 0);
}

// Detection looks at the start of the input, and a mark counts only there.
bool may_shift(uint8_t head0, const uint8_t* doc, size_t doc_len) {
    if (!(head0 & 8)) return false;
    if (options.convert_input && options.input_code == CODE_AUTO) return false;
    if (doc_len >= 2 && ((doc[0] == 0xFF && doc[1] == 0xFE) || (doc[0] == 0xFE && doc[1] == 0xFF))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Typed in Shift_JIS, the /G4 text reaches the options byte for byte.
    console_code = CONSOLE_SJIS;
    input_fd = new_memory_file("input");
    work1_fd = new_memory_file("work1");
    work2_fd = new_memory_file("work2");
    output_fd = new_memory_file("output");
    shifted_output_fd = new_memory_file("shifted output");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t HEAD = 6;
    if (size < HEAD) return 0;
    size_t format_len = data[5];
    if (format_len > IMAGE_FORMAT_MAX) format_len = IMAGE_FORMAT_MAX;
    if (size < HEAD + format_len) return 0;
    set_options(data, data + HEAD, format_len);
    const uint8_t* doc = data + HEAD + format_len;
    size_t doc_len = size - HEAD - format_len;

    empty_file(input_fd);
    write_at(input_fd, doc, doc_len, 0);
    convert(output_fd);
    check_output(output_fd);

    if (may_shift(data[0], doc, doc_len)) {
        // The document starts somewhere in the last 4 KB before the end of
        // the first 64 KB, so that it runs across the refill of the input
        // streams.
        size_t shift = platform::STREAM_BUF_SIZE - 16 - ((data[0] >> 4) * 251u) % 4000u;
        shift &= ~static_cast<size_t>(1);
        empty_file(input_fd);
        write_comment(shift, options.convert_input ? static_cast<uint8_t>(options.input_code) : CODE_SJIS);
        write_at(input_fd, doc, doc_len, shift);
        convert(shifted_output_fd);
        if (!same_files(output_fd, shifted_output_fd)) std::abort();
    }
    return 0;
}
