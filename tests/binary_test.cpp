// The delivered executable itself: what it is on disk, and the system calls
// it makes.

#include "support/elf.hpp"
#include "support/scratch.hpp"
#include "support/status.hpp"
#include "support/target.hpp"
#include "support/tools.hpp"

#include <elf.h>
#include <gtest/gtest.h>
#include <vector>

using namespace greet_test;

namespace {

using Names = std::vector<std::string>;

TEST(SystemCalls, HappyPathIsOneWriteAndExitGroup)
{
    if (!target().emulated()) {
        GREET_REQUIRE_TOOL(strace, "strace");
    }
    Traced const t = trace({});
    EXPECT_TRUE(exited_with(t.outcome.status, 0));
    EXPECT_EQ(t.outcome.out, greeting_line);
    ASSERT_EQ(names(t.calls), (Names{"write", "exit_group"})) << t.log;
    Call const& write = t.calls[0];
    ASSERT_EQ(write.args.size(), 3u) << write.line;
    EXPECT_EQ(write.args[0], "1") << write.line;
    EXPECT_EQ(write.args[2], "14") << write.line;
    EXPECT_EQ(write.result, "14") << write.line;
    EXPECT_EQ(t.calls[1].args, Names{"0"}) << t.calls[1].line;
}

// The executable's headers, read once for each test.
class Elf : public testing::Test {
protected:
    void SetUp() override
    {
        file = read_file(greet_path());
        ElfReading reading = read_elf(file);
        ASSERT_TRUE(reading.headers) << greet_path() << ": " << reading.error;
        elf = *reading.headers;
    }

    std::string file;
    ElfHeaders elf;
};

TEST_F(Elf, IsAnExecutableForItsPlatformWithoutRelocation)
{
    ElfFacts const& expected = target().elf;
    EXPECT_EQ(elf.elf_class, expected.elf_class);
    EXPECT_EQ(elf.byte_order, expected.byte_order);
    EXPECT_EQ(elf.machine, expected.machine);
    EXPECT_EQ(elf.os_abi, expected.os_abi);
    EXPECT_EQ(elf.type, ET_EXEC) << "a fixed-address executable, not a PIE to relocate";
}

TEST_F(Elf, IsStaticWithNothingToLoadOrResolve)
{
    for (ElfSegment const& segment : elf.segments) {
        EXPECT_NE(segment.type, PT_INTERP) << "a program interpreter";
        EXPECT_NE(segment.type, PT_DYNAMIC) << "dynamic linking information";
        EXPECT_NE(segment.type, PT_TLS) << "thread-local storage to set up";
    }
    for (ElfSection const& section : elf.sections) {
        EXPECT_NE(section.type, SHT_DYNAMIC) << section.name;
        EXPECT_NE(section.type, SHT_DYNSYM) << section.name;
        EXPECT_NE(section.type, SHT_RELA) << section.name;
        EXPECT_NE(section.type, SHT_REL) << section.name;
    }
}

TEST_F(Elf, CarriesNoSymbolsNoteOrBuildId)
{
    // What would make two builds of the same code differ, or tell where and
    // with what they were made: a symbol table, a build id or other note, the
    // compiler's .comment.
    for (ElfSegment const& segment : elf.segments) {
        EXPECT_NE(segment.type, PT_NOTE) << "a note segment";
    }
    for (ElfSection const& section : elf.sections) {
        EXPECT_NE(section.type, SHT_SYMTAB) << "a symbol table: " << section.name;
        EXPECT_NE(section.type, SHT_NOTE) << "a note: " << section.name;
        EXPECT_FALSE(section.name.starts_with(".note")) << section.name;
        EXPECT_NE(section.name, ".comment");
    }
}

TEST_F(Elf, HasOneReadOnlyExecutableSegmentAndANonExecutableStack)
{
    int loads = 0;
    bool stack_header = false;
    for (ElfSegment const& segment : elf.segments) {
        if (segment.type == PT_LOAD) {
            ++loads;
            EXPECT_EQ(segment.flags, PF_R | PF_X)
                << "a load segment that is not read-and-execute only";
        }
        if (segment.type == PT_GNU_STACK) {
            stack_header = true;
            EXPECT_EQ(segment.flags & PF_X, 0u) << "an executable stack";
        }
    }
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(stack_header) << "without PT_GNU_STACK the kernel may make the stack executable";
}

TEST_F(Elf, IsSmall)
{
    EXPECT_LE(file.size(), target().elf.limit);
}

TEST(Valgrind, MemcheckFindsNothing)
{
    GREET_REQUIRE_TOOL(valgrind, "valgrind");
    // Memcheck also checks that every byte handed to write is initialised.
    std::string const log = temporary_path("valgrind.log");
    Outcome const o = run({.outer = {valgrind, "-q", "--error-exitcode=99", "--log-file=" + log}});
    EXPECT_TRUE(exited_with(o.status, 0)) << read_file(log);
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(read_file(log), "");
}

}  // namespace
