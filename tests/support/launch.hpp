#pragma once

// Starting the program under test the way a parent would: a fork, whatever
// the test sets up in the child, then execve.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace hello_test {

// The greeting line, byte for byte.
inline constexpr std::string_view greeting_line = "Hello, World!\n";

// The program the build made.
std::string const& hello_path();

struct Launch {
    std::string program = hello_path();
    // The whole argument vector, argv[0] included; it may be empty.
    std::vector<std::string> argv{hello_path()};
    // The whole environment.
    std::vector<std::string> env{};
    // Runs in the child just before execve, after fds 1 and 2 have been made
    // the capture pipes (when run() captures). It may change any fd, signal
    // disposition, signal mask or limit; it must not return on failure, but
    // call fail_in_child().
    std::function<void()> before_exec{};
};

// A before_exec step that makes `fd` the child's descriptor `target`
// (standard output unless said).
std::function<void()> output_to(int fd, int target = 1);

// Reports a failed set-up step and ends the child with status 127.
[[noreturn]] void fail_in_child(char const* what);

struct Outcome {
    int status = 0;    // as waitpid reports it
    std::string out;   // what reached fd 1 while it was the capture pipe
    std::string err;   // fd 2 likewise
};

// Starts the launch without capturing anything, and returns the child's pid.
pid_t spawn(Launch const& launch);

// Runs the launch to its end, capturing fds 1 and 2.
Outcome run(Launch const& launch);

// Runs the program with standard output opened on `path` with `flags`, as a
// shell's redirection does; fd 2 is still captured.
Outcome run_with_output(std::string const& path, int flags);

// Waits for `pid` and returns its wait status.
int wait_for(pid_t pid);

// A wait status in words, "exit 0" or "signal SIGPIPE", for readable failures.
std::string describe(int status);

// Every file descriptor the test opens is close-on-exec, so the child starts
// with only what before_exec hands it.
struct Pipe {
    int read = -1;
    int write = -1;
};
Pipe make_pipe(int extra_flags = 0);

// The whole remaining content of `fd`, read until end of file.
std::string read_all(int fd);

// A fresh, empty file in the test's own temporary folder, named after the
// running test; returns its path.
std::string temporary_path(std::string_view name);

std::string read_file(std::string const& path);

}  // namespace hello_test
