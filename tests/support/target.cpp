#include "support/target.hpp"

#include "support/tools.hpp"

#include <cstring>
#include <elf.h>
#include <sstream>
#include <stdexcept>

namespace greet_test {

namespace {

// CLASS,ORDER,MACHINE,OSABI,LIMIT as the table writes them.
ElfFacts parse_elf_facts(std::string const& text)
{
    std::istringstream fields(text);
    std::string elf_class;
    std::string order;
    std::string machine;
    std::string os_abi;
    std::string limit;
    std::getline(fields, elf_class, ',');
    std::getline(fields, order, ',');
    std::getline(fields, machine, ',');
    std::getline(fields, os_abi, ',');
    std::getline(fields, limit, ',');
    if ((elf_class != "32" && elf_class != "64") || (order != "little" && order != "big") ||
        machine.empty() || os_abi.empty() || limit.empty()) {
        throw std::invalid_argument("--greet-elf=" + text +
                                    ": expected CLASS,ORDER,MACHINE,OSABI,LIMIT");
    }
    return {.elf_class = elf_class == "64" ? ELFCLASS64 : ELFCLASS32,
            .byte_order = order == "little" ? ELFDATA2LSB : ELFDATA2MSB,
            .machine = std::stoi(machine),
            .os_abi = std::stoi(os_abi),
            .limit = std::stoul(limit)};
}

Target& the_target()
{
    static Target target{.binary = GREET_PATH, .elf = parse_elf_facts(GREET_NATIVE_ELF)};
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
    std::string elf;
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
        if (!value("--greet-platform=", target.platform) &&
            !value("--greet-binary=", target.binary) && !value("--greet-emulator=", emulator) &&
            !value("--greet-cpu=", cpu) && !value("--greet-elf=", elf) &&
            !value("--greet-newer=", target.newer_fixture) &&
            !value("--greet-stack=", target.stack)) {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!elf.empty()) {
        target.elf = parse_elf_facts(elf);
    }
    if (!emulator.empty()) {
        // By its full path: whatever starts it (strace, a sandbox helper)
        // may have no PATH to look for it on, as the program is given none.
        target.emulator = {find_tool(emulator).value_or(emulator)};
        if (!cpu.empty()) {
            target.emulator.insert(target.emulator.end(), {"-cpu", cpu});
        }
    }
}

}  // namespace greet_test
