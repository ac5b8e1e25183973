#include <gtest/gtest.h>

#include "driver/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

struct ScanCase {
    const char* name;
    std::string html;
    std::string marked;
};

class Scanner : public ::testing::Test {
protected:
    void SetUp() override { options = Options{}; }
};

TEST_F(Scanner, Smoke) {
    auto r = render_doc("alpha  beta");
    EXPECT_EQ(r.marked, "alpha beta\n");
    EXPECT_EQ(r.text, "alpha beta\r\n");
}

}  // namespace
}  // namespace zemu
