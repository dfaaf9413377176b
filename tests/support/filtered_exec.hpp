// The common part of the seccomp wrappers (refuse_getpid, and the kernel
// machinery's refuse_sigpipe_action): each builds its own filter, then runs
// its command under it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Installs PROGRAM as this process's seccomp filter and runs argv[1] with
// the arguments after it; returns 127, having said why as NAME, where there
// is no command or either step fails.
template <std::size_t count>
int exec_filtered(sock_filter (&program)[count], int argc, char** argv, char const* name)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", name);
        return 127;
    }
    sock_fprog const filter{static_cast<unsigned short>(count), program};
    // Without new privileges, an unprivileged process may install a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
        int const error = errno;
        std::fprintf(stderr, "%s: seccomp: %s\n", name, std::strerror(error));
        return 127;
    }
    ::execvp(argv[1], argv + 1);
    int const error = errno;
    std::fprintf(stderr, "%s: execvp: %s\n", name, std::strerror(error));
    return 127;
}
