// The work-file stream against a plain model of a file: writes, short and
// long seeks, reads across window slides, and the final cut.

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/stream.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using namespace platform;

Stream stream;

struct Model {
    std::string bytes;
    size_t pos = 0;
    void put(uint8_t b) {
        if (pos == bytes.size()) bytes.push_back(static_cast<char>(b));
        else bytes[pos] = static_cast<char>(b);
        ++pos;
    }
    int get() { return pos < bytes.size() ? static_cast<uint8_t>(bytes[pos++]) : -1; }
};

TEST(Stream, BehavesLikeAFileUnderRandomOperations) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        int fd = test::memory_file("");
        attach(stream, dup(fd), StreamMode::RANDOM, "work");
        Model m;
        for (int op = 0; op < 3000; ++op) {
            int kind = static_cast<int>(rng() % 10);
            if (kind < 5) {
                int n = static_cast<int>(rng() % 3000);
                for (int i = 0; i < n; ++i) {
                    uint8_t b = static_cast<uint8_t>(rng());
                    put_byte(stream, b);
                    m.put(b);
                }
            } else if (kind < 7) {
                size_t back = rng() % 700;
                if (back > m.pos) back = m.pos;
                m.pos -= back;
                seek(stream, tell(stream) - static_cast<FilePos>(back));
            } else if (kind < 8) {
                int n = static_cast<int>(rng() % 5000);
                for (int i = 0; i < n; ++i) ASSERT_EQ(get_byte(stream), m.get());
            } else if (kind < 9) {
                uint32_t n = static_cast<uint32_t>(rng() % 20000);
                std::string got(n, '\0');
                uint32_t k = read_bytes(stream, got.data(), n);
                got.resize(k);
                std::string want;
                for (int c; want.size() < n && (c = m.get()) >= 0;) want += static_cast<char>(c);
                ASSERT_EQ(got, want);
            } else {
                m.pos = m.bytes.empty() ? 0 : rng() % (m.bytes.size() + 1);
                seek(stream, static_cast<FilePos>(m.pos));
            }
            ASSERT_EQ(tell(stream), static_cast<FilePos>(m.pos));
        }
        truncate_here(stream);
        m.bytes.resize(m.pos);
        close(stream);
        EXPECT_EQ(test::file_bytes(fd), m.bytes);
        ::close(fd);
    }
}

TEST(Stream, SeekToEndAndAppendMode) {
    int fd = test::memory_file("abc");
    attach(stream, dup(fd), StreamMode::RANDOM, "work");
    seek_end(stream);
    EXPECT_EQ(tell(stream), 3);
    EXPECT_EQ(get_byte(stream), -1);
    close(stream);
    ::close(fd);

    int out = test::memory_file("");
    attach(stream, dup(out), StreamMode::APPEND, "out");
    for (int i = 0; i < 200000; ++i) put_byte(stream, static_cast<uint8_t>('a' + i % 26));
    close(stream);
    std::string got = test::file_bytes(out);
    ASSERT_EQ(got.size(), 200000u);
    EXPECT_EQ(got[199999], static_cast<char>('a' + 199999 % 26));
    ::close(out);
}

}  // namespace
}  // namespace zemu
