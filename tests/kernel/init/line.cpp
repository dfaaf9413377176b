#include "line.hpp"

#include "platform/stream.hpp"

#include <limits>

namespace init {

Line& Line::add(std::string_view text)
{
    for (char const c : text) {
        if (size_ == capacity) {
            break;
        }
        text_[size_++] = c;
    }
    return *this;
}

Line& Line::add(long number)
{
    constexpr long base = 10;
    if (number < 0) {
        add("-");
    }
    // The digits from the last, without negating the most negative number.
    char digits[std::numeric_limits<long>::digits10 + 1];
    std::size_t count = 0;
    do {
        long const digit = number % base;
        digits[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        number /= base;
    } while (number != 0);
    while (count > 0) {
        add(std::string_view(&digits[--count], 1));
    }
    return *this;
}

Line& Line::add_bytes(std::span<char const> bytes)
{
    static constexpr std::size_t shown = 48;
    static constexpr char hex[] = "0123456789abcdef";
    static constexpr unsigned char first_printable = ' ';
    static constexpr unsigned char delete_character = 0x7f;
    add("\"");
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) {
        auto const byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            add("\\n");
        } else if (byte == '"' || byte == '\\') {
            char const escaped[] = {'\\', static_cast<char>(byte)};
            add(std::string_view(escaped, 2));
        } else if (byte >= first_printable && byte < delete_character) {
            add(std::string_view(&bytes[i], 1));
        } else {
            char const escaped[] = {'\\', 'x', hex[byte >> 4U], hex[byte & 0xfU]};
            add(std::string_view(escaped, 4));
        }
    }
    add("\"");
    if (bytes.size() > shown) {
        add("...");
    }
    return *this;
}

void Line::write() const
{
    char line[capacity + 1];
    for (std::size_t i = 0; i < size_; ++i) {
        line[i] = text_[i];
    }
    line[size_] = '\n';
    platform::write(platform::standard_output, {line, size_ + 1});
}

Line report(std::string_view text)
{
    Line line;
    line.add("greet-kernel: ").add(text);
    return line;
}

}  // namespace init
