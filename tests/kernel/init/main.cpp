// The /init of the initial ramdisk that every real-kernel boot uses, one
// program for every platform, built with the program's own platform layer
// and no C library, since none is at hand for every architecture: it runs
// the cases (cases.cpp) and prints one line per case on the console,
//   greet-kernel: CASE ok
//   greet-kernel: CASE FAIL: what was seen
// then "greet-kernel: done", and asks the kernel to reboot, which qemu's
// -no-reboot turns into its exit; the host stops qemu at that line anyway.
// Beside it in the ramdisk: /greet and, where the platform has one,
// /register.
//
// Run as any process but the first, on the machine that built it, it runs
// the cases its arguments name on the program its first argument names, in
// the current folder, and exits 1 when any failed, or 2 when a name is no
// case's: the machinery tests prove its checks that way
// (tests/kernel/machinery.cmake).

#include "cases.hpp"
#include "child.hpp"
#include "line.hpp"
#include "system.hpp"
#include "text.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>
#include <linux/reboot.h>

namespace {

using namespace init;

// A character device, for mknod: S_IFCHR, the same on every architecture,
// from <linux/stat.h>, which hides it where a C library's headers may be
// about.
constexpr long character_device = 0020000;

// The kernel's encoding of a device number, for mknod, where both numbers
// are below 256: the minor number in the low byte and the major number in
// the next (include/linux/kdev_t.h, new_encode_dev).
constexpr long device(long major, long minor)
{
    constexpr long major_shift = 8;
    return minor | (major << major_shift);
}

// What the command line may hold, in bytes and in words.
constexpr long command_line_size = 4096;
constexpr long most_words = 32;

void fail_setup(std::string_view what, long error)
{
    report("machine FAIL: ").add(what).add(", error ").add(-error).write();
}

// What the boot needs beyond the ramdisk: /proc, for the restart case, and
// the devices the cases write to, made here rather than by devtmpfs. The
// files the cases make go in /tmp, on the ramdisk.
void set_up_machine()
{
    if (long const error =
            sys::call(__NR_mount, reinterpret_cast<long>("proc"), reinterpret_cast<long>("/proc"),
                      reinterpret_cast<long>("proc"), 0, 0);
        error < 0) {
        fail_setup("mount /proc", error);
    }
    struct Node {
        char const* path;
        long number;
    };
    for (Node const node : {Node{"/dev/null", device(1, 3)}, Node{"/dev/full", device(1, 7)}}) {
        if (long const error = sys::call(__NR_mknodat, AT_FDCWD, reinterpret_cast<long>(node.path),
                                         character_device | 0666, node.number);
            error < 0) {
            fail_setup(text_of(node.path), error);
        }
    }
    if (long const error = sys::call(__NR_chdir, reinterpret_cast<long>("/tmp")); error < 0) {
        fail_setup("chdir /tmp", error);
    }
}

// The words of this process's command line, from /proc/self/cmdline, each
// ended by a zero byte in `buffer`; their count, at most most_words.
long arguments(char (&buffer)[command_line_size], char const* (&words)[most_words])
{
    long const fd = sys::open_file("/proc/self/cmdline", O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    long size = 0;
    for (;;) {
        long const count =
            sys::read(fd, buffer + size, static_cast<long>(sizeof(buffer)) - 1 - size);
        if (count <= 0) {
            break;
        }
        size += count;
    }
    sys::close(fd);
    buffer[size] = '\0';
    long count = 0;
    for (long i = 0; i < size && count < most_words; ++count) {
        words[count] = buffer + i;
        while (i < size && buffer[i] != '\0') {
            ++i;
        }
        ++i;
    }
    return count;
}

}  // namespace

void main()
{
    bool const boot = sys::call(__NR_getpid) == 1;
    Programs programs{"/greet", "/register"};
    char buffer[command_line_size];
    char const* words[most_words];
    long count = 0;
    if (boot) {
        set_up_machine();
    } else {
        count = arguments(buffer, words);
        if (count < 2) {
            report("FAIL: run as a program, it wants a program and the names of cases").write();
            platform::exit_process(2);
        }
        // A name that is no case's would otherwise select nothing, and pass.
        for (long i = 2; i < count; ++i) {
            if (!is_case(text_of(words[i]))) {
                report("FAIL: no case is named ").add(text_of(words[i])).write();
                platform::exit_process(2);
            }
        }
        programs = {words[1], "register"};
    }
    // The kernel may have left a line of its own unfinished: start anew.
    Line{}.write();
    if (long const error = block_child_signals(); error < 0) {
        fail_setup("rt_sigprocmask of SIGCHLD and SIGALRM", error);
    }
    bool const all_passed =
        run_cases(programs, boot ? Selection{} : Selection{words + 2, count - 2});
    report("done").write();
    if (boot) {
        sys::call(__NR_reboot, LINUX_REBOOT_MAGIC1, LINUX_REBOOT_MAGIC2, LINUX_REBOOT_CMD_RESTART,
                  0);
    }
    platform::exit_process(all_passed ? 0 : 1);
}
