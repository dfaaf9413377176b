#pragma once

// Starting the program under test the way a parent would: a fork, whatever
// the test sets up in the child, then execve. How the binary itself is
// started, directly or behind an emulator, is the target's business
// (support/target.hpp); a test says only what it hands the program.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace greet_test {

// The greeting line, byte for byte.
inline constexpr std::string_view greeting_line = "Hello, World!\n";

// The program the build made for this run's platform.
std::string const& greet_path();

// How long any wait on a child may take before the child is killed and the
// test fails. Every run here takes well under a second, emulated or traced.
inline constexpr std::chrono::seconds deadline{5};

struct Launch {
    // The program's whole argument vector, argv[0] included; it may be empty.
    std::vector<std::string> argv{greet_path()};
    // The whole environment.
    std::vector<std::string> env{};
    // Runs in the child just before execve, after fds 1 and 2 have been made
    // the capture pipes (when run() captures). It may change any fd, signal
    // disposition, signal mask or limit; it must not return on failure, but
    // call fail_in_child().
    std::function<void()> before_exec{};
    // Commands put in front of the program, each with its arguments:
    // `outer` first (unshare, say), then a tracer if the run is traced, then
    // `inner` (a helper that sets something up and executes the rest), then
    // the program, behind its emulator if it has one.
    std::vector<std::string> outer{};
    std::vector<std::string> inner{};
    // Options for the emulator, such as qemu's -strace; unused natively.
    std::vector<std::string> emulator_options{};
    // The executable to start in the program's place, started the same way
    // (a fixture built for the same platform); empty for the program.
    std::string program{};
};

// A before_exec step that makes `fd` the child's descriptor `target`
// (standard output unless said).
std::function<void()> output_to(int fd, int target = 1);

// Reports a failed set-up step and ends the child with status 127.
[[noreturn]] void fail_in_child(char const* what);

// What a launch executes: the file, found on PATH, and its whole vector.
struct Command {
    std::string file;
    std::vector<std::string> argv;
};

// The command a launch executes, with `tracer` (strace and its options)
// between the outer and inner commands.
Command command_line(Launch const& launch, std::vector<std::string> const& tracer = {});

struct Outcome {
    int status = 0;   // as waitpid reports it
    std::string out;  // what reached fd 1 while it was the capture pipe
    std::string err;  // fd 2 likewise
};

// Starts the launch without capturing anything, and returns the child's pid.
// The child leads a process group of its own, so that a hung run can be
// ended whole, with whatever it started.
pid_t spawn(Launch const& launch, std::vector<std::string> const& tracer = {});

// Runs the launch to its end, capturing fds 1 and 2; fails the test if that
// takes longer than the deadline.
Outcome run(Launch const& launch, std::vector<std::string> const& tracer = {});

// Runs any command, not the program, capturing fds 1 and 2 (to see whether a
// tool works here).
Outcome run_command(std::vector<std::string> const& argv);

// Runs the program with standard output opened on `path` with `flags`, as a
// shell's redirection does; fd 2 is still captured.
Outcome run_with_output(std::string const& path, int flags);

// Waits for `pid` and returns its wait status. Past the deadline, kills its
// process group and fails the test, saying that `what` did not happen.
int wait_for(pid_t pid, std::string_view what = "the program to exit");

// Every file descriptor the test opens is close-on-exec, so the child starts
// with only what before_exec hands it.
struct Pipe {
    int read = -1;
    int write = -1;
};
Pipe make_pipe(int extra_flags = 0);

// The whole remaining content of `fd`, read until end of file; fails the
// test and returns what came if the end has not come by the deadline.
std::string read_all(int fd);

std::string read_file(std::string const& path);

}  // namespace greet_test
