#include "cases.hpp"

#include "case_names.hpp"
#include "child.hpp"
#include "full_pipe.hpp"
#include "proc.hpp"
#include "system.hpp"
#include "text.hpp"
#include "verdict.hpp"
#include "written.hpp"

#include <asm/errno.h>
#include <asm/ioctls.h>
#include <asm/signal.h>
#include <asm/termbits.h>
#include <asm/unistd.h>
#include <linux/prctl.h>
#include <linux/seccomp.h>

namespace init {

namespace {

// The mode of the files the cases make.
constexpr long file_mode = 0644;

// Runs the program on `output` and checks how it ended; `output` is the
// harness's to close.
Verdict run_on(Start const& start, Outcome want)
{
    Child child(start);
    return ended_as(child.wait_until_ended(), want);
}

// Runs `start` with standard output a pipe, and checks its end and that the
// line came through.
Verdict to_pipe(Start start, Outcome want)
{
    int fds[2];
    if (long const error = sys::make_pipe(fds, 0); error < 0) {
        return failed("no pipe", error);
    }
    start.output = fds[1];
    Child child(start);
    sys::close(fds[1]);
    Outcome const outcome = child.wait_until_ended();
    Written const written = read_all(fds[0]);
    sys::close(fds[0]);
    return both(ended_as(outcome, want), wrote_the_line(written));
}

// The same with standard output a new regular file, read back after.
Verdict to_file(Start start, Outcome want)
{
    long const fd = sys::open_file("out", O_WRONLY | O_CREAT | O_TRUNC, file_mode);
    if (fd < 0) {
        return failed("cannot create out", fd);
    }
    start.output = static_cast<int>(fd);
    Child child(start);
    sys::close(fd);
    Outcome const outcome = child.wait_until_ended();
    long const back = sys::open_file("out", O_RDONLY);
    if (back < 0) {
        return failed("cannot read out back", back);
    }
    Written const written = read_all(back);
    sys::close(back);
    return both(ended_as(outcome, want), wrote_the_line(written));
}

Verdict to_device(char const* path, Programs const& programs)
{
    long const fd = sys::open_file(path, O_WRONLY);
    if (fd < 0) {
        return failed("cannot open the device", fd);
    }
    Verdict const verdict = run_on({programs.greet, static_cast<int>(fd)}, exit_status(0));
    sys::close(fd);
    return verdict;
}

// The same with standard output a pipe whose read end is closed before the
// program starts: no reader can come and go around its start.
Verdict to_broken_pipe(Start start, Outcome want)
{
    int fds[2];
    if (long const error = sys::make_pipe(fds, 0); error < 0) {
        return failed("no pipe", error);
    }
    sys::close(fds[0]);
    start.output = fds[1];
    Verdict const verdict = run_on(start, want);
    sys::close(fds[1]);
    return verdict;
}

Verdict pipe(Programs const& programs)
{
    return to_pipe({programs.greet, 0}, exit_status(0));
}

Verdict file(Programs const& programs)
{
    return to_file({programs.greet, 0}, exit_status(0));
}

Verdict dev_null(Programs const& programs)
{
    return to_device("/dev/null", programs);
}

Verdict dev_full(Programs const& programs)
{
    return to_device("/dev/full", programs);
}

// Standard output the console, a terminal: the host finds the line between
// "terminal begin" and this case's report.
Verdict terminal(Programs const& programs)
{
    termios settings{};
    if (long const error = sys::call(__NR_ioctl, 1, TCGETS, reinterpret_cast<long>(&settings));
        error < 0) {
        return failed("standard output is not a terminal", error);
    }
    report("terminal begin").write();
    return run_on({programs.greet, console_output}, exit_status(0));
}

Verdict closed(Programs const& programs)
{
    return run_on({programs.greet, closed_output}, exit_status(0));
}

Verdict read_only(Programs const& programs)
{
    long fd = sys::open_file("expected", O_WRONLY | O_CREAT | O_TRUNC, file_mode);
    if (fd < 0) {
        return failed("cannot create expected", fd);
    }
    long const written = sys::write(fd, greet_line.data(), static_cast<long>(greet_line.size()));
    sys::close(fd);
    if (written != static_cast<long>(greet_line.size())) {
        return failed("cannot write expected", written < 0 ? written : 0);
    }
    fd = sys::open_file("expected", O_RDONLY);
    if (fd < 0) {
        return failed("cannot open expected", fd);
    }
    Verdict const verdict = run_on({programs.greet, static_cast<int>(fd)}, exit_status(0));
    sys::close(fd);
    return verdict;
}

Verdict broken_pipe(Programs const& programs)
{
    return to_broken_pipe({programs.greet, 0}, killed_by(SIGPIPE));
}

Verdict broken_pipe_ignored(Programs const& programs)
{
    return to_broken_pipe({programs.greet, 0, Sigpipe::ignored}, killed_by(SIGPIPE));
}

Verdict broken_pipe_blocked(Programs const& programs)
{
    return to_broken_pipe({programs.greet, 0, Sigpipe::blocked}, killed_by(SIGPIPE));
}

Verdict pid_namespace(Programs const& programs)
{
    return to_file({programs.greet, 0, Sigpipe::at_default, true}, exit_status(0));
}

// Process 1 of a PID namespace is not ended by a signal at its default
// action, so the program exits with 2 instead.
Verdict pid_namespace_broken_pipe(Programs const& programs)
{
    return to_broken_pipe({programs.greet, 0, Sigpipe::at_default, true}, exit_status(2));
}

// The program's last resort: with exit_group and exit refused by a seccomp
// filter, its trap must end it, by the signal that the same trap sends a
// process of the harness's with every signal blocked, after the one line,
// without starting again (the code past the trap is the entry point). Not
// here where the kernel has no seccomp filter: a filter given as a null
// pointer is refused with EFAULT where the kernel has filters, and EINVAL
// where it has none (kernel/seccomp.c), as Linux 6.1 has none on alpha,
// m68k and SPARC. tests.cmake has no test of the case for those kernels,
// and a kernel that should filter and cannot fails its test for want of
// the case's line.
Verdict exit_refused(Programs const& programs)
{
    if (sys::call(__NR_prctl, PR_SET_SECCOMP, SECCOMP_MODE_FILTER, 0, 0, 0) == -EINVAL) {
        return {Verdict::Kind::not_here, {}};
    }
    Start trap{programs.greet, console_output};
    trap.trap = true;
    Outcome const trapped = Child(trap).wait_until_ended();
    if (trapped.kind != Outcome::Kind::killed) {
        Verdict verdict = failed("the trap did not end a process with every signal blocked: ");
        describe(verdict.why, trapped);
        return verdict;
    }
    Start start{programs.greet, 0};
    start.exit_refused = true;
    return to_pipe(start, killed_by(trapped.value));
}

Verdict register_fixture(Programs const& programs)
{
    long const fd = sys::open_file(programs.register_fixture, O_RDONLY);
    if (fd < 0) {
        return {Verdict::Kind::not_here, {}};
    }
    sys::close(fd);
    return run_on({programs.register_fixture, console_output}, exit_status(0));
}

// Standard output a pipe that is full and non-blocking: the program's write
// finds no room and it waits in ppoll. There it is stopped and continued,
// `rounds` times, each time once it is back asleep in ppoll: the stop
// interrupts the call, and as it is continued the kernel restarts it on its
// own, each architecture in its own way. Most rewind the program counter to
// the system-call instruction and restore the call's number (hppa runs
// the branch's delay slot again, MIPS reloads v0 from its frame); the SPARC
// kernels rewind to the instruction before `ta` and put restart_syscall's
// number in g1, so the call is made again only because that instruction
// sets g1 to its number (platform/arch/sparc/syscall_arch.hpp; the register
// fixture shows the replay, tests/kernel/register/sparc_replay.hpp). Each stop
// is what gives the SIGCONT after it something to do: a SIGCONT at its
// default action that finds the process running or asleep is discarded
// without waking it (kernel/signal.c, sig_task_ignored). Then the pipe is
// drained: the whole line must come after what filled it, and the program
// must exit 0. A program that ends before it waits is checked at once, by
// its end and what it wrote.
Verdict interrupted_wait(Programs const& programs, int rounds)
{
    int fds[2];
    if (long const error = sys::make_pipe(fds, O_NONBLOCK); error < 0) {
        return failed("no pipe", error);
    }
    long const filled = fill(fds[1]);
    Child child({programs.greet, fds[1]});
    sys::close(fds[1]);
    Verdict verdict{};
    for (int round = 0; round < rounds && verdict.kind == Verdict::Kind::ok && child.started();
         ++round) {
        Where where = where_is(child.pid());
        while (where == Where::elsewhere) {
            if (!child.pause()) {
                verdict = failed("not asleep in ppoll within its deadline");
                break;
            }
            where = where_is(child.pid());
        }
        if (where != Where::in_ppoll) {
            break;
        }
        sys::kill(child.pid(), SIGSTOP);
        if (!child.wait_until_stopped()) {
            verdict = failed("SIGSTOP did not stop it");
        }
        sys::kill(child.pid(), SIGCONT);
    }
    Written const after =
        verdict.kind == Verdict::Kind::ok ? drain(fds[0], child, filled) : Written{};
    sys::close(fds[0]);
    Outcome const outcome = child.wait_until_ended();
    if (verdict.kind != Verdict::Kind::ok) {
        return verdict;
    }
    return both(ended_as(outcome, exit_status(0)), wrote_the_line(after));
}

Verdict restart(Programs const& programs)
{
    return interrupted_wait(programs, 1);
}

// The same twenty times over, which a wait that loses its place across a
// restart (the call it waits in, its number, its descriptor) does not
// survive as often.
Verdict continued_twenty_times(Programs const& programs)
{
    constexpr int rounds = 20;
    return interrupted_wait(programs, rounds);
}

// `name`, where it is one of case_names. Where it is not, the build stops:
// the read past the list's end is no constant.
consteval std::string_view listed(std::string_view name)
{
    for (std::string_view const known : case_names) {
        if (known == name) {
            return name;
        }
    }
    return case_names[sizeof(case_names) / sizeof(case_names[0])];
}

// Runs the case `name`. Each case is called directly: a call through a
// function pointer would need libgcc's $$dyncall on hppa, and this program
// links no library.
Verdict run_case(std::string_view name, Programs const& p)
{
    if (same(name, listed("pipe"))) {
        return pipe(p);
    }
    if (same(name, listed("file"))) {
        return file(p);
    }
    if (same(name, listed("dev-null"))) {
        return dev_null(p);
    }
    if (same(name, listed("terminal"))) {
        return terminal(p);
    }
    if (same(name, listed("closed"))) {
        return closed(p);
    }
    if (same(name, listed("read-only"))) {
        return read_only(p);
    }
    if (same(name, listed("dev-full"))) {
        return dev_full(p);
    }
    if (same(name, listed("broken-pipe"))) {
        return broken_pipe(p);
    }
    if (same(name, listed("broken-pipe-ignored"))) {
        return broken_pipe_ignored(p);
    }
    if (same(name, listed("broken-pipe-blocked"))) {
        return broken_pipe_blocked(p);
    }
    if (same(name, listed("pid-namespace"))) {
        return pid_namespace(p);
    }
    if (same(name, listed("pid-namespace-broken-pipe"))) {
        return pid_namespace_broken_pipe(p);
    }
    if (same(name, listed("restart"))) {
        return restart(p);
    }
    if (same(name, listed("continued-twenty-times"))) {
        return continued_twenty_times(p);
    }
    if (same(name, listed("exit-refused"))) {
        return exit_refused(p);
    }
    if (same(name, listed("register"))) {
        return register_fixture(p);
    }
    return failed("listed in case_names.hpp, and no case in cases.cpp");
}

}  // namespace

bool is_case(std::string_view name)
{
    // Not std::any_of: the harness keeps to the few freestanding headers it
    // needs, and <algorithm> is none of them.
    // NOLINTNEXTLINE(readability-use-anyofallof)
    for (std::string_view const known : case_names) {
        if (same(name, known)) {
            return true;
        }
    }
    return false;
}

bool Selection::operator()(std::string_view name) const
{
    if (all_) {
        return true;
    }
    for (long i = 0; i < count_; ++i) {
        if (same(name, text_of(names_[i]))) {
            return true;
        }
    }
    return false;
}

bool run_cases(Programs const& programs, Selection const& wanted)
{
    bool all = true;
    for (std::string_view const name : case_names) {
        if (!wanted(name)) {
            continue;
        }
        Verdict const verdict = run_case(name, programs);
        if (verdict.kind == Verdict::Kind::failed) {
            report(name).add(" FAIL: ").add(verdict.why.text()).write();
            all = false;
        } else if (verdict.kind == Verdict::Kind::ok) {
            report(name).add(" ok").write();
        }
    }
    return all;
}

}  // namespace init
