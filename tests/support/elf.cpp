#include "support/elf.hpp"

#include <elf.h>

namespace greet_test {

namespace {

// Fixed-width fields at offsets, in the file's byte order; reading past the
// end sets `bad` and gives 0.
class Fields {
public:
    Fields(std::string const& file, bool big_endian) : file_(file), big_endian_(big_endian) {}

    std::uint64_t read(std::uint64_t offset, unsigned width)
    {
        if (offset > file_.size() || width > file_.size() - offset) {
            bad = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            auto const byte =
                static_cast<unsigned char>(file_[offset + (big_endian_ ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    bool bad = false;

private:
    std::string const& file_;
    bool big_endian_;
};

}  // namespace

ElfReading read_elf(std::string const& file)
{
    if (file.size() < EI_NIDENT || file.compare(0, SELFMAG, ELFMAG) != 0) {
        return {std::nullopt, "not an ELF file"};
    }
    ElfHeaders h{};
    h.elf_class = static_cast<unsigned char>(file[EI_CLASS]);
    h.byte_order = static_cast<unsigned char>(file[EI_DATA]);
    h.os_abi = static_cast<unsigned char>(file[EI_OSABI]);
    bool const wide = h.elf_class == ELFCLASS64;
    if ((h.elf_class != ELFCLASS32 && !wide) ||
        (h.byte_order != ELFDATA2LSB && h.byte_order != ELFDATA2MSB)) {
        return {std::nullopt, "unknown ELF class or byte order"};
    }
    Fields f(file, h.byte_order == ELFDATA2MSB);
    unsigned const word = wide ? 8 : 4;
    // The file header: the fields after e_entry move with the word size.
    h.type = static_cast<int>(f.read(16, 2));
    h.machine = static_cast<int>(f.read(18, 2));
    std::uint64_t const phoff = f.read(24 + word, word);
    std::uint64_t const shoff = f.read(24 + 2 * word, word);
    std::uint64_t const tail = 24 + 3 * word + 4;  // after e_flags
    std::uint64_t const phentsize = f.read(tail + 2, 2);
    std::uint64_t const phnum = f.read(tail + 4, 2);
    std::uint64_t const shentsize = f.read(tail + 6, 2);
    std::uint64_t const shnum = f.read(tail + 8, 2);
    std::uint64_t const shstrndx = f.read(tail + 10, 2);
    if (phnum > 0 && phentsize < (wide ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr))) {
        return {std::nullopt, "program header entries too small"};
    }
    if (shnum > 0 && shentsize < (wide ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr))) {
        return {std::nullopt, "section header entries too small"};
    }

    for (std::uint64_t i = 0; i < phnum; ++i) {
        std::uint64_t const at = phoff + i * phentsize;
        // p_flags follows p_type in ELF64 and comes after the six word-sized
        // fields in ELF32.
        h.segments.push_back({static_cast<std::uint32_t>(f.read(at, 4)),
                              static_cast<std::uint32_t>(f.read(wide ? at + 4 : at + 24, 4))});
    }

    struct Raw {
        std::uint32_t name;
        std::uint32_t type;
        std::uint64_t offset;
        std::uint64_t size;
    };
    std::vector<Raw> raw;
    for (std::uint64_t i = 0; i < shnum; ++i) {
        std::uint64_t const at = shoff + i * shentsize;
        // sh_name, sh_type, then sh_flags and sh_addr of a word each.
        raw.push_back({static_cast<std::uint32_t>(f.read(at, 4)),
                       static_cast<std::uint32_t>(f.read(at + 4, 4)),
                       f.read(at + 8 + 2 * word, word), f.read(at + 8 + 3 * word, word)});
    }
    if (f.bad) {
        return {std::nullopt, "a header table lies outside the file"};
    }
    for (Raw const& section : raw) {
        std::string name;
        if (shstrndx < raw.size()) {
            Raw const& strings = raw[shstrndx];
            if (strings.offset <= file.size() && section.name < strings.size &&
                strings.size <= file.size() - strings.offset) {
                name = file.c_str() + strings.offset + section.name;
            }
        }
        h.sections.push_back({name, section.type});
    }
    return {h, ""};
}

}  // namespace greet_test
