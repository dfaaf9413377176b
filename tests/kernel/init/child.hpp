#pragma once

// A program the harness starts, with the deadline every program has: it is
// started as a process of its own with its standard output set up as a case
// asks, and waited for until it ends or its five seconds run out, when it is
// killed. The harness keeps SIGCHLD and SIGALRM blocked, so that neither can
// come between a look at the child and the wait for the next news of it:
// each wait takes the next of the two from the pending set (rt_sigtimedwait),
// SIGCHLD saying that the child changed and SIGALRM, from the interval timer
// armed at the start, that the deadline passed.

#include "platform/signal.hpp"

namespace init {

// Every program's deadline, in seconds.
inline constexpr long deadline_seconds = 5;

// Standard output as the program starts with it: a descriptor of the
// harness's own, or one of these.
inline constexpr int console_output = -1;  // the harness's own, the console
inline constexpr int closed_output = -2;

// SIGPIPE as the program starts with it.
enum class Sigpipe { at_default, ignored, blocked };

struct Start {
    char const* program;
    int output;
    Sigpipe sigpipe = Sigpipe::at_default;
    // Process 1 of a PID namespace of its own.
    bool own_pid_namespace = false;
    // Under a seccomp filter that refuses exit_group and exit (EPERM), so
    // that only the program's last resort, its trap, can end it.
    bool exit_refused = false;
    // In place of the program, the harness's own trap instruction (the
    // platform layer's GREET_TRAP, which the program's last resort is
    // too), run with every signal blocked.
    bool trap = false;
};

// How a program ended.
struct Outcome {
    enum class Kind { exited, killed, deadline, not_started, set_up_failed };
    Kind kind;
    // The exit status, the signal, or the errno value that kept it from
    // starting or that a step of its set-up answered.
    long value;
    // The step of the set-up that failed.
    char const* step = nullptr;
};

// SIGCHLD and SIGALRM blocked, as the harness keeps them from its start on;
// the kernel's result.
long block_child_signals();

class Child {
public:
    // Starts the program and arms its deadline. Each step of the new
    // process's set-up (its standard output, its signal action and mask,
    // its filter) is checked: where one fails, the process reports the step
    // and the error to the harness on a pipe that its execve would have
    // closed, and exits, and its outcome is that set_up_failed.
    explicit Child(Start const& start);
    Child(Child const&) = delete;
    Child& operator=(Child const&) = delete;
    Child(Child&&) = delete;
    Child& operator=(Child&&) = delete;
    ~Child();

    long pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // Waits until the program has stopped (SIGSTOP); false if its deadline
    // came first, or it ended.
    bool wait_until_stopped();
    // Waits a hundredth of a second; false if the deadline passed.
    bool pause();
    // Waits for the program's end, killing it at its deadline, and disarms
    // the deadline.
    Outcome wait_until_ended();

private:
    enum class News { changed, deadline, gone };
    // Waits for the next change of the child that wait4's `options` report,
    // with `status` set, or for the deadline, at which the child is killed.
    News next_change(long options, int& status);
    void deadline_passed();
    // The outcome of an end with wait status `status`, or the set-up failure
    // that the process reported before it.
    Outcome ended_with(int status);
    void close_report();

    long pid_ = -1;
    // The read end of the pipe a failed set-up is reported on; -1 once
    // closed.
    long report_ = -1;
    bool ended_ = false;
    bool past_deadline_ = false;
    Outcome outcome_{Outcome::Kind::not_started, 0};
};

}  // namespace init
