#pragma once

// What the register fixtures print: for each register they watch, a line
// saying whether it came back from the kernel with the value it went in
// with, and whether that is what the real kernel does. A fixture exits 1
// when a register the real kernel changes kept its value, which is what
// qemu-user, which makes the call on the host, does with every register.

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace fixture {

inline void say(char const* text, long length)
{
    platform::sys::call(__NR_write, 1, reinterpret_cast<long>(text), length);
}

template <long size>
void say(char const (&text)[size])
{
    say(text, size - 1);
}

// Reports REGISTER, which the kernel changes across INSTRUCTION: true when
// it did.
template <long register_size, long instruction_size>
bool changed(char const (&name)[register_size], char const (&instruction)[instruction_size],
             unsigned long before, unsigned long after)
{
    say(name);
    if (before == after) {
        say(" kept its value across ");
        say(instruction);
        say("\n");
        return false;
    }
    say(" changed across ");
    say(instruction);
    say("\n");
    return true;
}

}  // namespace fixture
