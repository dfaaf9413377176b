#include "child.hpp"

#include "clone_arch.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"
#include "sigaction_arch.hpp"
#include "system.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>
#include <linux/sched.h>
#include <linux/wait.h>

namespace init {

namespace {

using platform::sys::kernel_sigset;

// A wait status, as wait4 leaves it (the kernel's kernel/exit.c): the signal
// that ended the process in the low seven bits, or 0x7f there for one that
// stopped; otherwise the exit status in the next byte.
constexpr unsigned signal_bits = 0x7fU;
constexpr unsigned stopped_mark = 0x7fU;
constexpr unsigned status_shift = 8U;
constexpr unsigned byte_bits = 0xffU;

// How a process that could not become its program ends, as a shell reports
// a program it could not run.
constexpr int not_run = 127;

kernel_sigset child_signals()
{
    kernel_sigset set = platform::sys::sigset_of(SIGCHLD);
    kernel_sigset const alarm = platform::sys::sigset_of(SIGALRM);
    for (unsigned i = 0; i < sizeof(set.words) / sizeof(set.words[0]); ++i) {
        set.words[i] |= alarm.words[i];
    }
    return set;
}

void arm_deadline(long seconds)
{
    itimerval value{};
    value.it_value.tv_sec = seconds;
    sys::set_timer(value);
}

// Disarms the deadline, and takes back a SIGALRM it may have sent meanwhile,
// which would otherwise end the next program's wait at once.
void disarm_deadline()
{
    arm_deadline(0);
    static sys::timeout const now{};
    sys::take_signal(platform::sys::sigset_of(SIGALRM), &now);
}

// What the new process does: takes its standard output and signal state as
// `start` says, and becomes the program. Only a failed execve comes back, and
// the process then exits with not_run.
[[noreturn]] void become(Start const& start)
{
    if (start.output == closed_output) {
        sys::close(1);
    } else if (start.output != console_output) {
        sys::call(__NR_dup3, start.output, 1, 0);
    }
    kernel_sigset mask{};
    if (start.sigpipe == Sigpipe::ignored) {
        platform::sys::kernel_sigaction action{};
        action.handler = SIG_IGN;
        platform::sys::set_signal_action(SIGPIPE, action);
    } else if (start.sigpipe == Sigpipe::blocked) {
        mask = platform::sys::sigset_of(SIGPIPE);
    }
    // The harness's own mask is not the program's: it starts with only what
    // the case blocks.
    sys::set_mask(mask);
    char const* const argv[] = {start.program, nullptr};
    char const* const envp[] = {nullptr};
    sys::call(__NR_execve, reinterpret_cast<long>(start.program), reinterpret_cast<long>(argv),
              reinterpret_cast<long>(envp));
    platform::exit_process(not_run);
}

Outcome outcome_of(int status)
{
    auto const bits = static_cast<unsigned>(status);
    if ((bits & signal_bits) == 0) {
        return {Outcome::Kind::exited, static_cast<long>((bits >> status_shift) & byte_bits)};
    }
    return {Outcome::Kind::killed, static_cast<long>(bits & signal_bits)};
}

bool stopped(int status)
{
    return (static_cast<unsigned>(status) & byte_bits) == stopped_mark;
}

}  // namespace

void block_child_signals()
{
    kernel_sigset const set = child_signals();
    sys::call(__NR_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&set), 0,
              sizeof(kernel_sigset));
}

Child::Child(Start const& start)
{
    arm_deadline(deadline_seconds);
    unsigned long flags = SIGCHLD;
    if (start.own_pid_namespace) {
        flags |= CLONE_NEWPID;
    }
    pid_ = platform::sys::clone_process(flags);
    if (pid_ == 0) {
        become(start);
    }
    if (pid_ < 0) {
        outcome_ = {Outcome::Kind::not_started, -pid_};
        ended_ = true;
        disarm_deadline();
    }
}

Child::News Child::next_change(long options, int& status)
{
    for (;;) {
        long const result = sys::wait_child(pid_, &status, options | WNOHANG);
        if (result == pid_) {
            return News::changed;
        }
        if (result < 0) {
            return News::gone;
        }
        // Nothing yet: the next signal says when there is.
        if (sys::take_signal(child_signals(), nullptr) == SIGALRM) {
            deadline_passed();
            return News::deadline;
        }
    }
}

void Child::deadline_passed()
{
    past_deadline_ = true;
    sys::kill(pid_, SIGKILL);
}

bool Child::wait_until_stopped()
{
    if (ended_ || past_deadline_) {
        return false;
    }
    int status = 0;
    if (next_change(WUNTRACED, status) != News::changed) {
        return false;
    }
    if (stopped(status)) {
        return true;
    }
    // It ended instead.
    outcome_ = outcome_of(status);
    ended_ = true;
    disarm_deadline();
    return false;
}

bool Child::pause()
{
    if (ended_ || past_deadline_) {
        return false;
    }
    static sys::timeout const hundredth{0, 10'000'000};
    if (sys::take_signal(platform::sys::sigset_of(SIGALRM), &hundredth) == SIGALRM) {
        deadline_passed();
        return false;
    }
    return true;
}

Outcome Child::wait_until_ended()
{
    if (ended_) {
        return outcome_;
    }
    int status = 0;
    News const news = past_deadline_ ? News::deadline : next_change(0, status);
    if (news == News::changed) {
        outcome_ = outcome_of(status);
    } else if (news == News::deadline) {
        // Killed at its deadline: reaped, whatever it was doing.
        sys::wait_child(pid_, &status, 0);
        outcome_ = {Outcome::Kind::deadline, deadline_seconds};
    } else {
        outcome_ = {Outcome::Kind::not_started, ECHILD};
    }
    ended_ = true;
    disarm_deadline();
    return outcome_;
}

}  // namespace init
