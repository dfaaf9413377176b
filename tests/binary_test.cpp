// The delivered executable itself: what it is on disk, the system calls it
// makes, and where else it runs.

#include "support/tools.hpp"

#include <elf.h>
#include <gtest/gtest.h>
#include <vector>

using namespace hello_test;

namespace {

using Names = std::vector<std::string>;

TEST(SystemCalls, HappyPathIsOneWriteAndExitGroup)
{
    HELLO_REQUIRE_TOOL(strace, "strace");
    Traced const t = trace({});
    EXPECT_EQ(describe(t.outcome.status), "exit 0");
    ASSERT_EQ(names(t.calls), (Names{"execve", "write", "exit_group"})) << t.log;
    EXPECT_TRUE(t.calls[1].line.starts_with(R"(write(1, "Hello, World!\n", 14))")) << t.log;
    EXPECT_TRUE(t.calls[1].line.ends_with("= 14")) << t.log;
    EXPECT_TRUE(t.calls[2].line.starts_with("exit_group(0)")) << t.log;
}

// The executable's bytes, with typed views of its headers.
class Elf : public testing::Test {
protected:
    void SetUp() override
    {
        file = read_file(hello_path());
        ASSERT_GE(file.size(), sizeof(Elf64_Ehdr));
    }

    Elf64_Ehdr const& header() const
    {
        return *reinterpret_cast<Elf64_Ehdr const*>(file.data());
    }

    std::vector<Elf64_Phdr> segments() const
    {
        return table<Elf64_Phdr>(header().e_phoff, header().e_phnum, header().e_phentsize);
    }

    std::vector<Elf64_Shdr> sections() const
    {
        return table<Elf64_Shdr>(header().e_shoff, header().e_shnum, header().e_shentsize);
    }

    // The `count` entries of `entry_size` bytes each that start at `offset`.
    template <class Entry>
    std::vector<Entry> table(std::size_t offset, std::size_t count, std::size_t entry_size) const
    {
        std::vector<Entry> result;
        if (entry_size < sizeof(Entry) || offset + count * entry_size > file.size()) {
            ADD_FAILURE() << "a header table outside the file";
            return result;
        }
        for (std::size_t i = 0; i < count; ++i) {
            result.push_back(*reinterpret_cast<Entry const*>(file.data() + offset + i * entry_size));
        }
        return result;
    }

    std::string file;
};

TEST_F(Elf, IsA64BitX86ExecutableWithoutRelocation)
{
    EXPECT_EQ(file.compare(0, SELFMAG, ELFMAG), 0);
    EXPECT_EQ(header().e_ident[EI_CLASS], ELFCLASS64);
    EXPECT_EQ(header().e_ident[EI_DATA], ELFDATA2LSB);
    EXPECT_EQ(header().e_ident[EI_OSABI], ELFOSABI_NONE);
    EXPECT_EQ(header().e_machine, EM_X86_64);
    EXPECT_EQ(header().e_type, ET_EXEC) << "a fixed-address executable, not a PIE to relocate";
}

TEST_F(Elf, IsStaticWithNothingToLoadOrResolve)
{
    for (Elf64_Phdr const& segment : segments()) {
        EXPECT_NE(segment.p_type, PT_INTERP) << "a program interpreter";
        EXPECT_NE(segment.p_type, PT_DYNAMIC) << "dynamic linking information";
        EXPECT_NE(segment.p_type, PT_TLS) << "thread-local storage to set up";
    }
    for (Elf64_Shdr const& section : sections()) {
        EXPECT_NE(section.sh_type, SHT_DYNAMIC);
        EXPECT_NE(section.sh_type, SHT_DYNSYM);
        EXPECT_NE(section.sh_type, SHT_RELA);
        EXPECT_NE(section.sh_type, SHT_REL);
        if (section.sh_type == SHT_SYMTAB) {
            auto const* symbols = reinterpret_cast<Elf64_Sym const*>(file.data() + section.sh_offset);
            for (std::size_t i = 1; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
                EXPECT_NE(symbols[i].st_shndx, SHN_UNDEF) << "undefined symbol " << i;
            }
        }
    }
}

TEST_F(Elf, HasNoWritableSegmentAndANonExecutableStack)
{
    int loads = 0;
    bool stack_header = false;
    for (Elf64_Phdr const& segment : segments()) {
        if (segment.p_type == PT_LOAD) {
            ++loads;
            EXPECT_EQ(segment.p_flags & PF_W, 0u) << "a writable segment at " << segment.p_vaddr;
        }
        if (segment.p_type == PT_GNU_STACK) {
            stack_header = true;
            EXPECT_EQ(segment.p_flags & PF_X, 0u) << "an executable stack";
        }
    }
    EXPECT_GE(loads, 1);
    EXPECT_TRUE(stack_header) << "without PT_GNU_STACK the kernel may make the stack executable";
}

TEST_F(Elf, FitsInOneKibibyte)
{
    EXPECT_LE(file.size(), 1024u);
}

TEST(BaselineCpu, RunsOnAProcessorWithOnlyTheOriginalInstructionSet)
{
    HELLO_REQUIRE_TOOL(qemu, "qemu-x86_64");
    // qemu64 without these three features offers nothing beyond the first
    // x86-64 processors; qemu stops with an illegal instruction on anything newer.
    Outcome const o = run({.program = qemu, .argv = {qemu, "-cpu", "qemu64,-pni,-cx16,-lahf-lm", hello_path()}});
    EXPECT_EQ(describe(o.status), "exit 0") << o.err;
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(o.err, "");
}

TEST(Valgrind, MemcheckFindsNothing)
{
    HELLO_REQUIRE_TOOL(valgrind, "valgrind");
    // Memcheck also checks that every byte handed to write is initialised.
    std::string const log = temporary_path("valgrind.log");
    Outcome const o = run({.program = valgrind,
                           .argv = {valgrind, "-q", "--error-exitcode=99", "--log-file=" + log, hello_path()}});
    EXPECT_EQ(describe(o.status), "exit 0") << read_file(log);
    EXPECT_EQ(o.out, greeting_line);
    EXPECT_EQ(read_file(log), "");
}

}  // namespace
