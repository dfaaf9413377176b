#include "proc.hpp"

#include "line.hpp"
#include "ppoll_arch.hpp"
#include "system.hpp"
#include "text.hpp"

#include <asm/errno.h>
#include <cstddef>
#include <string_view>

namespace init {

namespace {

// The size of the buffers that read a process's /proc files.
constexpr std::size_t proc_file_size = 512;

// `pid`'s /proc file `name`, read whole into `buffer` (at most its size less
// one, and ended by a zero byte); the count, or a negated errno value.
long read_proc(long pid, std::string_view name, char (&buffer)[proc_file_size])
{
    Line path;
    path.add("/proc/").add(pid).add("/").add(name);
    std::string_view const whole = path.text();
    char text[proc_file_size];
    std::size_t size = 0;
    for (; size < whole.size() && size < sizeof(text) - 1; ++size) {
        text[size] = whole[size];
    }
    text[size] = '\0';
    long const fd = sys::open_file(text, O_RDONLY);
    if (fd < 0) {
        return fd;
    }
    long const count = sys::read(fd, buffer, sizeof(buffer) - 1);
    sys::close(fd);
    buffer[count > 0 ? count : 0] = '\0';
    return count;
}

// The number a /proc/PID/syscall line opens with, in decimal; -1 where none.
long leading_number(char const* text, long size)
{
    constexpr long base = 10;
    long number = 0;
    long i = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * base + (text[i] - '0');
    }
    return i > 0 ? number : -1;
}

// Whether the number a /proc/PID/syscall line opens with is one of ppoll's:
// the program waits in whichever of them the kernel has (ppoll_arch.hpp).
bool is_ppoll(long number)
{
    return number == platform::sys::ppoll_call || number == platform::sys::ppoll_fallback_call;
}

}  // namespace

Where where_is(long pid)
{
    char buffer[proc_file_size];
    long const count = read_proc(pid, "stat", buffer);
    // "PID (COMM) STATE ...", where COMM may hold anything, a parenthesis
    // too, but is the program's name here.
    long open = 0;
    while (open < count && buffer[open] != '(') {
        ++open;
    }
    long close = count - 1;
    while (close > open && buffer[close] != ')') {
        --close;
    }
    if (count <= 0 || close <= open || close + 2 >= count) {
        return Where::elsewhere;
    }
    if (buffer[close + 2] == 'Z') {
        return Where::ended;
    }
    std::string_view const name(&buffer[open + 1], static_cast<std::size_t>(close - open - 1));
    if (!same(name, "greet") || buffer[close + 2] != 'S') {
        return Where::elsewhere;
    }
    long const calls = read_proc(pid, "syscall", buffer);
    // Without the file (the kernel needs CONFIG_HAVE_ARCH_TRACEHOOK for it),
    // the state alone tells.
    return calls == -ENOENT || is_ppoll(leading_number(buffer, calls)) ? Where::in_ppoll
                                                                       : Where::elsewhere;
}

}  // namespace init
