#pragma once

// Comparing and measuring text without the C library: std::string_view's
// own comparison and search call memcmp and memchr, which this program, like
// greet, does not have (its one string routine, tests/kernel/string.cpp's
// strlen, is for what the compilers call on their own).

#include <cstddef>
#include <string_view>

namespace init {

inline bool same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// The text of a string ended by a zero byte.
inline std::string_view text_of(char const* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    return {text, size};
}

}  // namespace init
