#pragma once

// One line of the harness's report, assembled in place and written to the
// console, standard output, in one write: each case's line goes out whole,
// and the host reads the console line by line.

#include <cstddef>
#include <span>
#include <string_view>

namespace init {

class Line {
public:
    Line& add(std::string_view text);
    // A number in decimal.
    Line& add(long number);
    // Bytes a program wrote, as C escapes where they are not printable, and
    // at most the first 48 of them.
    Line& add_bytes(std::span<char const> bytes);
    // Writes the line, with its line feed, to standard output.
    void write() const;
    std::string_view text() const { return {text_, size_}; }

private:
    static constexpr std::size_t capacity = 240;
    char text_[capacity]{};
    std::size_t size_ = 0;
};

// "greet-kernel: " and `text`, as one line: the prefix the host's case tests
// look for.
Line report(std::string_view text);

}  // namespace init
