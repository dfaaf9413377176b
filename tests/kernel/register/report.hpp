#pragma once

// What the register fixtures print: for each register they watch, a line
// saying whether it came back from the kernel with the value it went in
// with, and whether that is what the real kernel does. A fixture exits 1
// when a register the real kernel changes kept its value, which is what
// qemu-user, which makes the call on the host, does with every register.

#include "platform/syscall.hpp"

#include <asm/unistd.h>
#include <string_view>

namespace fixture {

inline void say(std::string_view text)
{
    platform::sys::call(__NR_write, 1, reinterpret_cast<long>(text.data()),
                        static_cast<long>(text.size()));
}

// Reports a register the kernel changes across `instruction`: true when it
// did.
inline bool changed(std::string_view name, std::string_view instruction, unsigned long before,
                    unsigned long after)
{
    say(name);
    // Each a view of its own, whose length is known where it is written: a
    // view made of the choice of the two would measure it with strlen.
    std::string_view const kept = " kept its value across ";
    std::string_view const other = " changed across ";
    say(before == after ? kept : other);
    say(instruction);
    say("\n");
    return before != after;
}

// A register, what it held before the call and after it.
struct Watched {
    std::string_view name;
    unsigned long before;
    unsigned long after;
};

// Reports every one of `watched`: true when every one changed.
template <unsigned long count>
bool all_changed(Watched const (&watched)[count], std::string_view instruction)
{
    bool all = true;
    for (Watched const& one : watched) {
        all = changed(one.name, instruction, one.before, one.after) && all;
    }
    return all;
}

}  // namespace fixture
