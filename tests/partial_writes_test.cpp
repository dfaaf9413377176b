// When a write takes only part of the line, or is interrupted: the program
// writes on from where it stopped until the whole line is out.

#include "support/launch.hpp"
#include "support/status.hpp"
#include "support/tools.hpp"

#include <gtest/gtest.h>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

class ShortFirstWrite : public testing::TestWithParam<int> {};

TEST_P(ShortFirstWrite, RestOfTheLineFollowsFromWhereItStopped)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    int const accepted = GetParam();
    // The injected call writes nothing and claims `accepted` bytes, so what
    // arrives is exactly what the program wrote next.
    Traced const t = inject({}, {"write:retval=" + std::to_string(accepted) + ":when=1"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line.substr(static_cast<std::size_t>(accepted))) << t.log;
    EXPECT_EQ(names(t.calls), (Names{"write", "write", "exit_group"})) << t.log;
}

INSTANTIATE_TEST_SUITE_P(EveryLength, ShortFirstWrite, testing::Range(1, 14));

TEST(ShortWrites, OneByteAtATimeStillDeliversTheLine)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    // Thirteen calls in a row accept one byte each; the fourteenth is real.
    Traced const t = inject({}, {"write:retval=1:when=1..13"});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, "\n") << t.log;
    EXPECT_EQ(count(t.calls, "write"), 14) << t.log;
}

struct Interrupted {
    std::string name;
    std::string when;  // which write calls fail, in strace's terms
    int writes;        // how many write calls that makes in all
};

void PrintTo(Interrupted const& i, std::ostream* out)
{
    *out << i.name;
}

class InterruptedWrite : public testing::TestWithParam<Interrupted> {};

TEST_P(InterruptedWrite, IsRetriedUntilTheLineIsOut)
{
    GREET_REQUIRE_TOOL(strace, "strace");
    Traced const t = inject({}, {"write:error=EINTR:when=" + GetParam().when});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line) << t.log;
    EXPECT_EQ(count(t.calls, "write"), GetParam().writes) << t.log;
}

INSTANTIATE_TEST_SUITE_P(Times, InterruptedWrite,
                         testing::Values(Interrupted{"Once", "1", 2},
                                         Interrupted{"FiveTimes", "1..5", 6},
                                         Interrupted{"AHundredTimes", "1..100", 101}),
                         [](testing::TestParamInfo<Interrupted> const& info) {
                             return info.param.name;
                         });

}  // namespace
