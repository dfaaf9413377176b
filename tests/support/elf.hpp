#pragma once

// The headers of an ELF file of either class and either byte order, read
// field by field, so that one test reads every platform's executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace greet_test {

struct ElfSegment {
    std::uint32_t type;
    std::uint32_t flags;
};

struct ElfSection {
    std::string name;
    std::uint32_t type;
};

struct ElfHeaders {
    int elf_class;   // ELFCLASS32 or ELFCLASS64
    int byte_order;  // ELFDATA2LSB or ELFDATA2MSB
    int os_abi;
    int type;  // ET_EXEC, ET_DYN, ...
    int machine;
    std::vector<ElfSegment> segments;
    std::vector<ElfSection> sections;
};

// The headers of `file`, or, when it is no ELF file or a header table lies
// outside it, the reason.
struct ElfReading {
    std::optional<ElfHeaders> headers;
    std::string error;
};

ElfReading read_elf(std::string const& file);

}  // namespace greet_test
