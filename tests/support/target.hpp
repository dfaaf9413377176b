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
// record.
struct ElfFacts {
    int elf_class = 0;      // ELFCLASS32 or ELFCLASS64
    int byte_order = 0;     // ELFDATA2LSB or ELFDATA2MSB
    int machine = 0;        // EM_*
    int os_abi = 0;         // ELFOSABI_*
    std::size_t limit = 0;  // the most bytes the file may have
};

struct Target {
    std::string platform = "amd64";       // a record's name, under platforms/
    std::string binary;                   // the executable under test
    std::vector<std::string> emulator{};  // empty, or {"qemu-aarch64", "-cpu", "cortex-a53"}
    ElfFacts elf{};
    // A build for the same platform that executes an instruction its oldest
    // processor model lacks; empty where there is none.
    std::string newer_fixture{};
    // NAME[+N][@BIAS]:BYTES, from the platform's record: how the emulator's
    // register log names the stack pointer (the Nth value after NAME, where
    // a line of the log names only its first register), what is added to it
    // to make the address the ABI aligns (sparc64's stack bias, or the
    // return address x86's call pushes), and that alignment, which the entry
    // code must give it. BYTES follows the last colon: NAME may hold one, as
    // SPARC's %o4-7: does.
    std::string stack{};

    bool emulated() const { return !emulator.empty(); }
};

// The target of this run.
Target const& target();

// Takes the target from the options the build registers each platform's
// tests with, and removes them from argv:
//   --greet-platform=NAME --greet-binary=PATH --greet-emulator=PROGRAM
//   --greet-cpu=MODEL --greet-elf=CLASS,ORDER,MACHINE,OSABI,LIMIT
//   --greet-newer=PATH --greet-stack=NAME[+N][@BIAS]:BYTES
// with CLASS 32 or 64 and ORDER little or big, as the records write them.
// Without them, the target is the native build, run directly.
void configure_target(int& argc, char** argv);

}  // namespace greet_test
