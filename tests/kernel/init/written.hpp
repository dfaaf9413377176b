#pragma once

// What a program wrote, as the harness reads it back.

#include <cstddef>

namespace init {

// The first bytes a program wrote, and how many there were in all.
struct Written {
    static constexpr std::size_t kept = 64;
    char bytes[kept];
    std::size_t total = 0;

    void take(char const* from, std::size_t count);
};

// Everything left to read on `fd`, up to its end.
Written read_all(long fd);

}  // namespace init
