// The test program's main. CTest runs one test per process and reads the
// exit status: 0 passed, 77 skipped (something it needs is missing), anything
// else failed. The status is all it reads, so nothing a failing test prints,
// such as a tool's log, can make it look skipped.

#include "support/target.hpp"
#include "support/tools.hpp"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int skipped = 77;

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    greet_test::configure_target(argc, argv);

    // Every test of an emulated platform needs the emulator; without it,
    // none can run. Said here rather than by each test, and by the exit
    // status: a skip in gtest's global set-up would count as a pass.
    greet_test::Target const& target = greet_test::target();
    if (target.emulated() && !greet_test::find_tool(target.emulator.front())) {
        bool const required = greet_test::tools_required();
        std::fprintf(stderr, "%s is not installed%s\n", target.emulator.front().c_str(),
                     required ? " (GREET_REQUIRE_TOOLS=1: nothing may skip)" : ": skipped");
        return required ? 1 : skipped;
    }

    if (RUN_ALL_TESTS() != 0) {
        return 1;
    }
    testing::UnitTest const& run = *testing::UnitTest::GetInstance();
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
        return skipped;
    }
    return 0;
}
