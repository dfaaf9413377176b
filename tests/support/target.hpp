#pragma once

// Which build of the program the tests run, and how it is started: the seam
// between what a test hands the program and the way the binary is launched.
//
// The same test binary runs once for each platform. Natively, the program
// is started directly. For any other platform, and for the x86-64 baseline
// processor, it runs behind an emulator prefix (qemu-user with an explicit
// processor model); every test case is the same either way.

#include <string>
#include <vector>

namespace greet_test {

// What the ELF file of a platform must say of itself, from the platform's
// row of the table.
struct ElfFacts {
    int elf_class = 0;      // ELFCLASS32 or ELFCLASS64
    int byte_order = 0;     // ELFDATA2LSB or ELFDATA2MSB
    int machine = 0;        // EM_*
    int os_abi = 0;         // ELFOSABI_*
    std::size_t limit = 0;  // the most bytes the file may have
};

struct Target {
    std::string platform = "amd64";       // a name from the build's platform table
    std::string binary;                   // the executable under test
    std::vector<std::string> emulator{};  // empty, or {"qemu-aarch64", "-cpu", "cortex-a53"}
    ElfFacts elf{};
    // A build for the same platform that executes an instruction its oldest
    // processor model lacks; empty where there is none.
    std::string newer_fixture{};
    // NAME:BYTES, from the table: how the emulator's register log names the
    // stack pointer, and the alignment the entry code must give it.
    std::string stack{};

    bool emulated() const { return !emulator.empty(); }
};

// The target of this run.
Target const& target();

// Takes the target from the options the build registers each platform's
// tests with, and removes them from argv:
//   --greet-platform=NAME --greet-binary=PATH --greet-emulator=PROGRAM
//   --greet-cpu=MODEL --greet-elf=CLASS,ORDER,MACHINE,OSABI,LIMIT
//   --greet-newer=PATH --greet-stack=NAME:BYTES
// with CLASS 32 or 64 and ORDER little or big, as the table writes them.
// Without them, the target is the native build, run directly.
void configure_target(int& argc, char** argv);

}  // namespace greet_test
