#pragma once

#include "platform/error.hpp"
#include "platform/stream.hpp"

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace platform {

// The longest line println assembles, line feed included: one cache line.
// The line is built in the caller's stack frame, and the shallower that frame,
// the more seldom it reaches below the stack page the process starts with,
// which would cost a page fault. Short lines are what this is for.
inline constexpr std::size_t line_capacity = 64;

// Writes `operands` to `stream` as one line: each text's bytes unchanged,
// one space between neighbours and a line feed at the end. The whole line is
// assembled before anything is written and then handed to the stream as one
// write request. A line longer than line_capacity is not written at all.
//
// Always inlined, as is the stream's write: for operands known at compile
// time the compiler can then build the line with a few stores of immediate
// values, and the whole call comes down to those stores and the write loop.
[[gnu::always_inline]] inline WriteResult println(Stream stream,
                                                  std::initializer_list<std::string_view> operands)
{
    // The spaces between the operands and the line feed, then the texts;
    // checked step by step, so the sum cannot wrap around.
    std::size_t size = operands.size() == 0 ? 1 : operands.size();
    if (size > line_capacity) {
        return {0, Error::line_too_long};
    }
    for (std::string_view const text : operands) {
        if (text.size() > line_capacity - size) {
            return {0, Error::line_too_long};
        }
        size += text.size();
    }

    char line[line_capacity];
    char* end = line;
    bool first = true;
    for (std::string_view const text : operands) {
        if (!first) {
            *end++ = ' ';
        }
        first = false;
        // An empty view may have no data pointer at all, which memcpy must
        // not be given even for zero bytes.
        if (!text.empty()) {
            __builtin_memcpy(end, text.data(), text.size());
            end += text.size();
        }
    }
    *end = '\n';
    return write(stream, {line, size});
}

template <std::convertible_to<std::string_view>... Texts>
[[gnu::always_inline]] inline WriteResult println(Stream stream, Texts const&... operands)
{
    return println(stream, {std::string_view(operands)...});
}

}  // namespace platform
