// The work-file stream against a plain model of a file: writes, short and
// long seeks, reads across window slides, and the final cut; a work file
// written over for one document after another; a pipe read once, its
// start given again from memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>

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

// A work file kept for one document after another, as the job keeps its
// unnamed ones: each document, shorter or longer than the last and than
// the buffer, is written from the start, cut, and read back whole, and the
// file then holds it and nothing of the documents before.
TEST(Stream, WorkFileWrittenOverForEachDocument) {
    std::mt19937 rng(99);
    int fd = test::memory_file("");
    attach_new(stream, dup(fd), "work");
    const size_t sizes[] = {300000, 10, 0, 140000, 5000, 131072, 131073, 70000, 1, 400000, 20};
    for (size_t size : sizes) {
        discard(stream);
        std::string doc(size, '\0');
        for (char& c : doc) c = static_cast<char>(rng());
        for (char c : doc) put_byte(stream, static_cast<uint8_t>(c));
        truncate_here(stream);
        rewind(stream);
        std::string back;
        for (int c; (c = get_byte(stream)) >= 0;) back += static_cast<char>(c);
        ASSERT_EQ(back, doc) << size;
        flush(stream);
        ASSERT_EQ(test::file_bytes(fd), doc) << size;
    }
    close(stream);
    ::close(fd);
}

// A pipe, read as detection and pass 1 read it: the first bytes asked
// for exactly, then again from the start and on to the end; and a read
// after the end reads nothing more.
TEST(Stream, PipeReadOnceWithItsStartGivenAgain) {
    std::string doc;
    for (int i = 0; i < 300000; ++i) doc += static_cast<char>('a' + i % 23);
    for (size_t size : {size_t{0}, size_t{5}, size_t{16383}, size_t{20000}, doc.size()}) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        std::string part = doc.substr(0, size);
        std::thread writer([&] {
            for (size_t done = 0; done < part.size();) {
                ssize_t n = write(p[1], part.data() + done, part.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(p[1]);
        });
        attach(stream, p[0], StreamMode::SEQUENTIAL, "stdin");
        std::string mark(2, '\0'), sample(16383, '\0');
        mark.resize(read_bytes(stream, mark.data(), 2));
        rewind(stream);
        sample.resize(read_bytes(stream, sample.data(), 16383));
        EXPECT_EQ(mark, part.substr(0, 2)) << size;
        EXPECT_EQ(sample, part.substr(0, 16383)) << size;
        rewind(stream);
        std::string all;
        for (int c; (c = get_byte(stream)) >= 0;) all += static_cast<char>(c);
        EXPECT_EQ(all, part) << size;
        EXPECT_EQ(get_byte(stream), -1);
        writer.join();
        close(stream);
    }
}

}  // namespace
}  // namespace zemu
