// Runs a command many times and reports, for each run, the minor page faults
// and the peak resident memory of the program the command executes, from its
// execve to its exit.
//
// Counting from outside the child's whole life would add what the forked
// child does before execve (copy-on-write faults, and the parent's resident
// pages while they are shared). So the child is traced: it stops right after
// execve and again as it exits, and /proc gives the figures at both stops.
//
// Usage: probe RUNS COMMAND [ARGUMENT...]
// Prints one line per run: "<minor faults> <peak resident KiB>".

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Field 10 of /proc/PID/stat: minor faults so far.
long minor_faults(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 10; ++i) {
        fields >> field;
    }
    long faults = -1;
    fields >> faults;
    return faults;
}

// VmHWM of /proc/PID/status: the peak resident set of the current image.
long peak_resident_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

[[noreturn]] void die(char const* what)
{
    std::perror(what);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: probe RUNS COMMAND [ARGUMENT...]\n");
        return 2;
    }
    int const runs = std::atoi(argv[1]);
    for (int run = 0; run < runs; ++run) {
        pid_t const pid = fork();
        if (pid < 0) {
            die("fork");
        }
        if (pid == 0) {
            int const null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            execv(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        // A traced child stops with SIGTRAP once execve has replaced its image.
        if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
            die("waiting for execve");
        }
        long const faults_at_start = minor_faults(pid);
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
        ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        long faults = -1;
        long peak = -1;
        for (;;) {
            if (waitpid(pid, &status, 0) != pid) {
                die("waitpid");
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                break;
            }
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                // Exiting, with its memory still in place.
                faults = minor_faults(pid) - faults_at_start;
                peak = peak_resident_kib(pid);
                ptrace(PTRACE_CONT, pid, nullptr, nullptr);
                continue;
            }
            // Any other stop is a signal for the program: pass it on.
            ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status));
        }
        std::printf("%ld %ld\n", faults, peak);
    }
    return 0;
}
