#include "support/launch.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace hello_test {

namespace {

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

}  // namespace

std::string const& hello_path()
{
    static std::string const path = HELLO_PATH;
    return path;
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

pid_t spawn(Launch const& launch)
{
    std::vector<char*> argv = pointers(launch.argv);
    std::vector<char*> env = pointers(launch.env);
    pid_t const pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        // The test runner may have dispositions or a mask of its own: the
        // child starts from the defaults unless before_exec says otherwise.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig) {
            signal(sig, SIG_DFL);
        }
        if (launch.before_exec) {
            launch.before_exec();
        }
        // The test's own PATH finds a tool such as strace; the program gets
        // exactly the launch's environment.
        ::execvpe(launch.program.c_str(), argv.data(), env.data());
        fail_in_child("execve");
    }
    return pid;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        check(errno == EINTR, "waitpid");
    }
    return status;
}

Outcome run(Launch const& launch)
{
    Pipe const out = make_pipe();
    Pipe const err = make_pipe();
    Launch captured = launch;
    captured.before_exec = [&] {
        if (::dup2(out.write, 1) < 0 || ::dup2(err.write, 2) < 0) {
            fail_in_child("dup2");
        }
        if (launch.before_exec) {
            launch.before_exec();
        }
    };
    pid_t const pid = spawn(captured);
    ::close(out.write);
    ::close(err.write);

    Outcome outcome;
    pollfd fds[] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    std::string* sinks[] = {&outcome.out, &outcome.err};
    int open_count = 2;
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            check(errno == EINTR, "poll");
            continue;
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
    outcome.status = wait_for(pid);
    return outcome;
}

Outcome run_with_output(std::string const& path, int flags)
{
    int const fd = ::open(path.c_str(), flags | O_CLOEXEC);
    check(fd >= 0, path.c_str());
    Outcome outcome = run({.before_exec = output_to(fd)});
    ::close(fd);
    return outcome;
}

std::string describe(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        char const* name = sigabbrev_np(WTERMSIG(status));
        return std::string("signal SIG") + (name ? name : std::to_string(WTERMSIG(status)).c_str());
    }
    return "status " + std::to_string(status);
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
    for (;;) {
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        check(n >= 0, "read");
        if (n == 0) {
            return result;
        }
        result.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string temporary_path(std::string_view name)
{
    // Parameterised tests have slashes in their names; a folder name has none.
    testing::TestInfo const* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : leaf) {
        if (c == '/') {
            c = '_';
        }
    }
    std::filesystem::path const folder = std::filesystem::temp_directory_path() / "hello-tests" /
                                         (std::to_string(::getpid()) + "-" + leaf);
    std::filesystem::create_directories(folder);
    std::filesystem::path const path = folder / name;
    std::ofstream{path, std::ios::trunc};
    return path;
}

std::string read_file(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace hello_test

namespace hello_test {

namespace {

// Removes this run's temporary files when the tests are done.
class TemporaryFiles : public testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::path const root = std::filesystem::temp_directory_path() / "hello-tests";
        std::string const prefix = std::to_string(::getpid()) + "-";
        for (auto const& entry : std::filesystem::directory_iterator(root, ignored)) {
            if (entry.path().filename().string().starts_with(prefix)) {
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }
};

[[maybe_unused]] testing::Environment* const temporary_files =
    testing::AddGlobalTestEnvironment(new TemporaryFiles);

}  // namespace

}  // namespace hello_test
