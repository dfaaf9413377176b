// The test program's main. CTest runs one test per process and reads the
// exit status: 0 passed, 77 skipped (a tool it needs is missing), anything
// else failed. The status is all it reads, so nothing a failing test prints,
// such as a tool's log, can make it look skipped.

#include "support/target.hpp"
#include "support/tools.hpp"

#include <gtest/gtest.h>

namespace {

// Every test of an emulated platform needs the emulator.
class EmulatorInstalled : public testing::Environment {
public:
    void SetUp() override
    {
        hello_test::Target const& target = hello_test::target();
        if (target.emulated() && !hello_test::find_tool(target.emulator.front())) {
            HELLO_UNAVAILABLE(target.emulator.front() << " is not installed");
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    hello_test::configure_target(argc, argv);
    testing::AddGlobalTestEnvironment(new EmulatorInstalled);
    if (RUN_ALL_TESTS() != 0) {
        return 1;
    }
    testing::UnitTest const& run = *testing::UnitTest::GetInstance();
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0) {
        return 77;
    }
    return 0;
}
