#include "support/target.hpp"

#include "support/tools.hpp"

#include <cstring>
#include <elf.h>
#include <map>
#include <stdexcept>

namespace hello_test {

namespace {

Target& the_target()
{
    static Target target{.binary = HELLO_PATH};
    return target;
}

}  // namespace

Target const& target()
{
    return the_target();
}

void configure_target(int& argc, char** argv)
{
    Target& target = the_target();
    std::string emulator;
    std::string cpu;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view const option = argv[i];
        auto value = [&](std::string_view name, std::string& into) {
            if (option.starts_with(name)) {
                into = option.substr(name.size());
                return true;
            }
            return false;
        };
        if (!value("--hello-platform=", target.platform) &&
            !value("--hello-binary=", target.binary) && !value("--hello-emulator=", emulator) &&
            !value("--hello-cpu=", cpu)) {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!emulator.empty()) {
        // By its full path: whatever starts it (strace, a sandbox helper)
        // may have no PATH to look for it on, as the program is given none.
        target.emulator = {find_tool(emulator).value_or(emulator)};
        if (!cpu.empty()) {
            target.emulator.insert(target.emulator.end(), {"-cpu", cpu});
        }
    }
}

ElfFacts const& elf_facts(std::string const& platform)
{
    // amd64 has kept under a kibibyte from the start; every other platform
    // stays within one and a half.
    static std::map<std::string, ElfFacts> const facts{
        {"amd64", {ELFCLASS64, ELFDATA2LSB, EM_X86_64, 1024}},
        {"386", {ELFCLASS32, ELFDATA2LSB, EM_386, 1536}},
        {"arm64", {ELFCLASS64, ELFDATA2LSB, EM_AARCH64, 1536}},
        {"arm-v7", {ELFCLASS32, ELFDATA2LSB, EM_ARM, 1536}},
        {"arm-v6", {ELFCLASS32, ELFDATA2LSB, EM_ARM, 1536}},
        {"arm-v5", {ELFCLASS32, ELFDATA2LSB, EM_ARM, 1536}},
        {"riscv64", {ELFCLASS64, ELFDATA2LSB, EM_RISCV, 1536}},
        {"ppc64le", {ELFCLASS64, ELFDATA2LSB, EM_PPC64, 1536}},
        {"s390x", {ELFCLASS64, ELFDATA2MSB, EM_S390, 1536}},
        {"mips64le", {ELFCLASS64, ELFDATA2LSB, EM_MIPS, 1536}},
    };
    auto const found = facts.find(platform);
    if (found == facts.end()) {
        throw std::invalid_argument("no ELF facts for platform " + platform);
    }
    return found->second;
}

}  // namespace hello_test
