#include "child.hpp"

#include "clone_arch.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"
#include "sigaction_arch.hpp"
#include "system.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>
#include <cstddef>
#include <linux/filter.h>
#include <linux/prctl.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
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

long arm_deadline(long seconds)
{
    itimerval value{};
    value.it_value.tv_sec = seconds;
    return sys::set_timer(value);
}

// Disarms the deadline, and takes back a SIGALRM it may have sent meanwhile,
// which would otherwise end the next program's wait at once.
void disarm_deadline()
{
    arm_deadline(0);
    static sys::timeout const now{};
    sys::take_signal(platform::sys::sigset_of(SIGALRM), &now);
}

// What the new process tells the harness where a step of its set-up
// failed: the step, one of the harness's own strings (the process is a copy
// of the harness, so the address means the same in both), and the errno
// value.
struct Refusal {
    char const* step;
    long error;
};

// Reports the failed `step` on `report`, in one write, which a pipe keeps
// whole, and ends the process.
[[noreturn]] void refuse(long report, char const* step, long error)
{
    Refusal const refusal{step, -error};
    sys::write(report, reinterpret_cast<char const*>(&refusal), sizeof(refusal));
    platform::exit_process(not_run);
}

void check(long report, char const* step, long result)
{
    if (result < 0) {
        refuse(report, step, result);
    }
}

// The filter of the exit-refused case: exit_group and exit fail with EPERM,
// every other call is allowed. The numbers are this ABI's own, as the
// filter sees them in seccomp_data's nr (x32's with its bit, o32's, n32's
// and n64's from 4000, 6000 and 5000), the harness being built for the
// program's ABI; no other ABI's call is made.
long refuse_exit(long report)
{
    constexpr auto ld_nr = static_cast<unsigned short>(BPF_LD | BPF_W | BPF_ABS);
    constexpr auto jeq = static_cast<unsigned short>(BPF_JMP | BPF_JEQ | BPF_K);
    constexpr auto ret = static_cast<unsigned short>(BPF_RET | BPF_K);
    sock_filter program[] = {
        {ld_nr, 0, 0, offsetof(seccomp_data, nr)},
        {jeq, 2, 0, __NR_exit_group},
        {jeq, 1, 0, __NR_exit},
        {ret, 0, 0, SECCOMP_RET_ALLOW},
        {ret, 0, 0, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)},
    };
    sock_fprog const filter{sizeof(program) / sizeof(program[0]), program};
    // Without new privileges, a process that is not root may install a
    // filter; the harness, root or not, asks for none either way.
    check(report, "prctl PR_SET_NO_NEW_PRIVS",
          sys::call(__NR_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0));
    return sys::call(__NR_prctl, PR_SET_SECCOMP, SECCOMP_MODE_FILTER,
                     reinterpret_cast<long>(&filter), 0, 0);
}

// What the new process does: takes its standard output and signal state as
// `start` says, and becomes the program (or runs the trap). Every step is
// checked: a failed one is reported on `report` (refuse), and so is a
// failed execve.
[[noreturn]] void become(Start const& start, long report)
{
    if (start.output == closed_output) {
        check(report, "close of standard output", sys::call(__NR_close, 1));
    } else if (start.output != console_output) {
        check(report, "dup3 onto standard output", sys::call(__NR_dup3, start.output, 1, 0));
    }
    kernel_sigset mask{};
    if (start.sigpipe == Sigpipe::ignored) {
        platform::sys::kernel_sigaction action{};
        action.handler = SIG_IGN;
        check(report, "rt_sigaction of SIGPIPE to SIG_IGN",
              platform::sys::set_signal_action(SIGPIPE, action));
    } else if (start.sigpipe == Sigpipe::blocked) {
        mask = platform::sys::sigset_of(SIGPIPE);
    }
    if (start.trap) {
        for (unsigned long& word : mask.words) {
            word = ~0UL;
        }
    }
    // The harness's own mask is not the program's: it starts with only what
    // the case blocks.
    check(report, "rt_sigprocmask", sys::set_mask(mask));
    if (start.exit_refused) {
        check(report, "prctl PR_SET_SECCOMP", refuse_exit(report));
    }
    if (start.trap) {
        GREET_TRAP();
    }
    char const* const argv[] = {start.program, nullptr};
    char const* const envp[] = {nullptr};
    refuse(report, "execve",
           sys::call(__NR_execve, reinterpret_cast<long>(start.program),
                     reinterpret_cast<long>(argv), reinterpret_cast<long>(envp)));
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

long block_child_signals()
{
    kernel_sigset const set = child_signals();
    return sys::call(__NR_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&set), 0,
                     sizeof(kernel_sigset));
}

Child::Child(Start const& start)
{
    int report[2];
    if (long const error = sys::make_pipe(report, 0); error < 0) {
        outcome_ = {Outcome::Kind::set_up_failed, -error, "pipe2 for the set-up's report"};
        ended_ = true;
        return;
    }
    if (long const error = arm_deadline(deadline_seconds); error < 0) {
        sys::close(report[0]);
        sys::close(report[1]);
        outcome_ = {Outcome::Kind::set_up_failed, -error, "setitimer of the deadline"};
        ended_ = true;
        return;
    }
    unsigned long flags = SIGCHLD;
    if (start.own_pid_namespace) {
        flags |= CLONE_NEWPID;
    }
    pid_ = sys::clone_process(flags);
    if (pid_ == 0) {
        become(start, report[1]);
    }
    // Only the new process writes there: the read finds the pipe's end once
    // it has ended or executed the program.
    sys::close(report[1]);
    report_ = report[0];
    if (pid_ < 0) {
        outcome_ = {Outcome::Kind::not_started, -pid_};
        ended_ = true;
        close_report();
        disarm_deadline();
    }
}

Child::~Child()
{
    close_report();
}

void Child::close_report()
{
    if (report_ >= 0) {
        sys::close(report_);
        report_ = -1;
    }
}

Outcome Child::ended_with(int status)
{
    Refusal refusal{};
    long const count =
        report_ >= 0 ? sys::read(report_, reinterpret_cast<char*>(&refusal), sizeof(refusal)) : 0;
    close_report();
    if (count == static_cast<long>(sizeof(refusal))) {
        return {Outcome::Kind::set_up_failed, refusal.error, refusal.step};
    }
    return outcome_of(status);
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
    outcome_ = ended_with(status);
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
        outcome_ = ended_with(status);
    } else if (news == News::deadline) {
        // Killed at its deadline: reaped, whatever it was doing.
        sys::wait_child(pid_, &status, 0);
        outcome_ = {Outcome::Kind::deadline, deadline_seconds};
    } else {
        outcome_ = {Outcome::Kind::not_started, ECHILD};
    }
    close_report();
    ended_ = true;
    disarm_deadline();
    return outcome_;
}

}  // namespace init
