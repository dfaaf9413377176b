#include "support/launch.hpp"

#include "support/target.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace greet_test {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> pointers(std::vector<std::string> const& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string const& s : strings) {
        result.push_back(const_cast<char*>(s.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

void check(bool ok, char const* what)
{
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

// Milliseconds left until `end`, for poll; never negative.
int milliseconds_until(Clock::time_point end)
{
    auto const left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

pid_t fork_and_exec(Command const& command, std::vector<std::string> const& env,
                    std::function<void()> const& before_exec)
{
    std::vector<char*> argv = pointers(command.argv);
    std::vector<char*> envp = pointers(env);
    pid_t const pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        ::setpgid(0, 0);
        // The test runner may have dispositions or a mask of its own: the
        // child starts from the defaults unless before_exec says otherwise.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig) {
            signal(sig, SIG_DFL);
        }
        if (before_exec) {
            before_exec();
        }
        // The test's own PATH finds a tool such as strace or qemu; the
        // program gets exactly the launch's environment.
        ::execvpe(command.file.c_str(), argv.data(), envp.data());
        fail_in_child("execve");
    }
    return pid;
}

// Waits for `pid` until `end`; then kills its process group and fails the
// test, saying that `what` did not happen.
int wait_until(Clock::time_point end, pid_t pid, std::string_view what)
{
    int status = 0;
    for (;;) {
        pid_t const done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return status;
        }
        if (done < 0) {
            check(errno == EINTR, "waitpid");
            continue;
        }
        if (Clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "gave up after " << deadline.count() << " s waiting for " << what
                  << "; killed it";
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0) {
        check(errno == EINTR, "waitpid");
    }
    return status;
}

// Starts `command` with fds 1 and 2 on pipes and reads both until they
// close, or until the deadline passes; then waits for the child.
Outcome capture(Command const& command, std::vector<std::string> const& env,
                std::function<void()> const& before_exec)
{
    Pipe const out = make_pipe();
    Pipe const err = make_pipe();
    pid_t const pid = fork_and_exec(command, env, [&] {
        if (::dup2(out.write, 1) < 0 || ::dup2(err.write, 2) < 0) {
            fail_in_child("dup2");
        }
        if (before_exec) {
            before_exec();
        }
    });
    ::close(out.write);
    ::close(err.write);

    Outcome outcome;
    pollfd fds[] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* sinks[] = {&outcome.out, &outcome.err};
    int open_count = 2;
    Clock::time_point const end = Clock::now() + deadline;
    while (open_count > 0) {
        int const ready = ::poll(fds, 2, milliseconds_until(end));
        if (ready < 0) {
            check(errno == EINTR, "poll");
            continue;
        }
        if (ready == 0) {
            break;  // past the deadline: wait_until ends the child and fails the test
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[65536];
            ssize_t const n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    outcome.status = wait_until(end, pid, "the program to exit and close its output");
    for (pollfd const& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    return outcome;
}

}  // namespace

std::string const& greet_path()
{
    return target().binary;
}

void fail_in_child(char const* what)
{
    // Plain writes and no stdio: this runs in the child of a fork.
    char const* reason = std::strerror(errno);
    (void)!::write(2, what, std::strlen(what));
    (void)!::write(2, ": ", 2);
    (void)!::write(2, reason, std::strlen(reason));
    (void)!::write(2, "\n", 1);
    ::_exit(127);
}

std::function<void()> output_to(int fd, int target)
{
    return [fd, target] {
        if (::dup2(fd, target) < 0) {
            fail_in_child("dup2");
        }
    };
}

Command command_line(Launch const& launch, std::vector<std::string> const& tracer)
{
    std::vector<std::string> command = launch.outer;
    command.insert(command.end(), tracer.begin(), tracer.end());
    command.insert(command.end(), launch.inner.begin(), launch.inner.end());
    Target const& t = target();
    std::string const& program = launch.program.empty() ? greet_path() : launch.program;
    if (t.emulated()) {
        command.insert(command.end(), t.emulator.begin(), t.emulator.end());
        command.insert(command.end(), launch.emulator_options.begin(),
                       launch.emulator_options.end());
        // qemu-user gives the program the argv[0] named by -0; with none, it
        // gives the binary's path, as the kernel does for an empty vector.
        if (!launch.argv.empty()) {
            command.insert(command.end(), {"-0", launch.argv.front()});
        }
    } else if (command.empty()) {
        // Executed directly: the vector exactly as given, even an empty one.
        return {program, launch.argv};
    }
    // Whatever stands in front hands the program argv[1...] of its own command
    // line, with the program's path as argv[0].
    command.push_back(program);
    if (launch.argv.size() > 1) {
        command.insert(command.end(), launch.argv.begin() + 1, launch.argv.end());
    }
    return {command.front(), command};
}

pid_t spawn(Launch const& launch, std::vector<std::string> const& tracer)
{
    return fork_and_exec(command_line(launch, tracer), launch.env, launch.before_exec);
}

Outcome run(Launch const& launch, std::vector<std::string> const& tracer)
{
    return capture(command_line(launch, tracer), launch.env, launch.before_exec);
}

Outcome run_command(std::vector<std::string> const& argv)
{
    return capture({argv.front(), argv}, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, {});
}

Outcome run_with_output(std::string const& path, int flags)
{
    int const fd = ::open(path.c_str(), flags | O_CLOEXEC);
    check(fd >= 0, path.c_str());
    Outcome outcome = run({.before_exec = output_to(fd)});
    ::close(fd);
    return outcome;
}

int wait_for(pid_t pid, std::string_view what)
{
    return wait_until(Clock::now() + deadline, pid, what);
}

Pipe make_pipe(int extra_flags)
{
    int fds[2];
    check(::pipe2(fds, O_CLOEXEC | extra_flags) == 0, "pipe2");
    return {fds[0], fds[1]};
}

std::string read_all(int fd)
{
    std::string result;
    char buffer[65536];
    Clock::time_point const end = Clock::now() + deadline;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        int const n_ready = ::poll(&ready, 1, milliseconds_until(end));
        if (n_ready < 0 && errno == EINTR) {
            continue;
        }
        check(n_ready >= 0, "poll");
        if (n_ready == 0) {
            ADD_FAILURE() << "gave up after " << deadline.count()
                          << " s waiting for the end of the output, with " << result.size()
                          << " bytes read";
            return result;
        }
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        check(n >= 0, "read");
        if (n == 0) {
            return result;
        }
        result.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string read_file(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace greet_test
