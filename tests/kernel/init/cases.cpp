#include "cases.hpp"

#include "child.hpp"
#include "ppoll_arch.hpp"
#include "system.hpp"
#include "text.hpp"

#include <asm/errno.h>
#include <asm/ioctls.h>
#include <asm/signal.h>
#include <asm/termbits.h>
#include <asm/unistd.h>
#include <cstddef>
#include <linux/prctl.h>
#include <linux/seccomp.h>

namespace init {

namespace {

constexpr std::string_view greet_line = "Hello, World!\n";

// The mode of the files the cases make.
constexpr long file_mode = 0644;

Outcome exit_status(long status)
{
    return {Outcome::Kind::exited, status};
}

Outcome killed_by(long signal)
{
    return {Outcome::Kind::killed, signal};
}

void describe(Line& line, Outcome outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::exited:
        line.add("exit ").add(outcome.value);
        break;
    case Outcome::Kind::killed:
        line.add("killed by signal ").add(outcome.value);
        break;
    case Outcome::Kind::deadline:
        line.add("no end within ").add(outcome.value).add(" s");
        break;
    case Outcome::Kind::not_started:
        line.add("not started, error ").add(outcome.value);
        break;
    case Outcome::Kind::set_up_failed:
        line.add("set-up failed: ").add(text_of(outcome.step)).add(", error ").add(outcome.value);
        break;
    }
}

Verdict failed(std::string_view why, long error = 0)
{
    Verdict verdict{Verdict::Kind::failed, {}};
    verdict.why.add(why);
    if (error != 0) {
        verdict.why.add(", error ").add(-error);
    }
    return verdict;
}

// Passes when the program ended as `want`: the same kind of end, and the
// same exit status or signal.
Verdict ended_as(Outcome got, Outcome want)
{
    if (got.kind == want.kind && got.value == want.value) {
        return {};
    }
    Verdict verdict{Verdict::Kind::failed, {}};
    describe(verdict.why, got);
    verdict.why.add(", not ");
    describe(verdict.why, want);
    return verdict;
}

// What a program wrote: the first bytes, and how many there were in all.
struct Written {
    static constexpr std::size_t kept = 64;
    char bytes[kept];
    std::size_t total = 0;

    void take(char const* from, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i, ++total) {
            if (total < kept) {
                bytes[total] = from[i];
            }
        }
    }
};

// Everything left to read on `fd`, up to its end.
Written read_all(long fd)
{
    Written written{};
    char buffer[Written::kept];
    for (;;) {
        long const count = sys::read(fd, buffer, sizeof(buffer));
        if (count <= 0) {
            return written;
        }
        written.take(buffer, static_cast<std::size_t>(count));
    }
}

// Passes when the bytes are exactly the line.
Verdict wrote_the_line(Written const& written)
{
    std::size_t const kept = written.total < Written::kept ? written.total : Written::kept;
    std::string_view const got(written.bytes, kept);
    if (written.total == greet_line.size() && same(got, greet_line)) {
        return {};
    }
    Verdict verdict{Verdict::Kind::failed, {}};
    if (written.total == 0) {
        verdict.why.add("wrote nothing");
    } else {
        verdict.why.add("wrote ").add(static_cast<long>(written.total)).add(" bytes, ");
        verdict.why.add_bytes({written.bytes, kept});
    }
    return verdict;
}

// The first failure of the two, or the second verdict.
Verdict both(Verdict const& first, Verdict const& second)
{
    return first.kind == Verdict::Kind::ok ? second : first;
}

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

Verdict devnull(Programs const& programs)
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

// The size of the buffers that read a process's /proc files.
constexpr std::size_t proc_file_size = 512;

// `pid`'s /proc file `name`, read whole into `buffer` (at most its size less
// one, and ended by a zero byte); the count, or a negated errno value.
long read_proc(long pid, std::string_view name, char (&buffer)[proc_file_size])
{
    Line path;
    path.add("/proc/").add(pid).add("/").add(name);
    std::string_view const whole = path.text();
    char text[proc_file_size];
    std::size_t size = 0;
    for (; size < whole.size() && size < sizeof(text) - 1; ++size) {
        text[size] = whole[size];
    }
    text[size] = '\0';
    long const fd = sys::open_file(text, O_RDONLY);
    if (fd < 0) {
        return fd;
    }
    long const count = sys::read(fd, buffer, sizeof(buffer) - 1);
    sys::close(fd);
    buffer[count > 0 ? count : 0] = '\0';
    return count;
}

// The number a /proc/PID/syscall line opens with, in decimal; -1 where none.
long leading_number(char const* text, long size)
{
    constexpr long base = 10;
    long number = 0;
    long i = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * base + (text[i] - '0');
    }
    return i > 0 ? number : -1;
}

// Whether the number a /proc/PID/syscall line opens with is one of ppoll's:
// the program waits in whichever of them the kernel has (ppoll_arch.hpp).
bool is_ppoll(long number)
{
    return number == platform::sys::ppoll_call || number == platform::sys::ppoll_fallback_call;
}

// Where the program `pid` runs, named greet, is.
enum class Where {
    // Asleep in ppoll: its state in /proc/PID/stat is S (an interruptible
    // sleep, where greet has only its ppoll), and /proc/PID/syscall, where
    // the kernel has it, names ppoll.
    in_ppoll,
    // Ended: a zombie (Z) until the harness reaps it.
    ended,
    // Anywhere else.
    elsewhere,
};

Where where_is(long pid)
{
    char buffer[proc_file_size];
    long const count = read_proc(pid, "stat", buffer);
    // "PID (COMM) STATE ...", where COMM may hold anything, a parenthesis
    // too, but is the program's name here.
    long open = 0;
    while (open < count && buffer[open] != '(') {
        ++open;
    }
    long close = count - 1;
    while (close > open && buffer[close] != ')') {
        --close;
    }
    if (count <= 0 || close <= open || close + 2 >= count) {
        return Where::elsewhere;
    }
    if (buffer[close + 2] == 'Z') {
        return Where::ended;
    }
    std::string_view const name(&buffer[open + 1], static_cast<std::size_t>(close - open - 1));
    if (!same(name, "greet") || buffer[close + 2] != 'S') {
        return Where::elsewhere;
    }
    long const calls = read_proc(pid, "syscall", buffer);
    // Without the file (the kernel needs CONFIG_HAVE_ARCH_TRACEHOOK for it),
    // the state alone tells.
    return calls == -ENOENT || is_ppoll(leading_number(buffer, calls)) ? Where::in_ppoll
                                                                       : Where::elsewhere;
}

constexpr std::size_t block_size = 4096;

// Fills the non-blocking pipe `fd` until it takes no more: whole blocks
// while they go in, then single bytes. The count of bytes it took.
long fill(long fd)
{
    char block[block_size];
    for (char& byte : block) {
        byte = '.';
    }
    long filled = 0;
    for (long const size : {static_cast<long>(sizeof(block)), 1L}) {
        for (;;) {
            long const count = sys::write(fd, block, size);
            if (count <= 0) {
                break;
            }
            filled += count;
        }
    }
    return filled;
}

// Reads the non-blocking pipe `fd` to its end, waiting for the program
// meanwhile (until its deadline); what came after the first `filled` bytes.
Written drain(long fd, Child& child, long filled)
{
    Written after{};
    char block[block_size];
    long total = 0;
    for (;;) {
        long const count = sys::read(fd, block, sizeof(block));
        if (count == -EAGAIN && child.pause()) {
            continue;
        }
        if (count <= 0) {
            return after;
        }
        for (long i = 0; i < count; ++i, ++total) {
            if (total >= filled) {
                after.take(&block[i], 1);
            }
        }
    }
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

// Runs the case `name` where `wanted` asks for it, and reports what it found
// on the console; false when it failed. The case is a lambda, called
// directly: a call through a function pointer would need libgcc's $$dyncall
// on hppa, and this program links no library.
template <class Run>
bool one(Selection const& wanted, std::string_view name, Run const& run)
{
    if (!wanted(name)) {
        return true;
    }
    Verdict const verdict = run();
    if (verdict.kind == Verdict::Kind::failed) {
        report(name).add(" FAIL: ").add(verdict.why.text()).write();
        return false;
    }
    if (verdict.kind == Verdict::Kind::ok) {
        report(name).add(" ok").write();
    }
    return true;
}

}  // namespace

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

// The table: a case's name, then what it runs. tests.cmake reads the names
// from the lines that open with `    all = one(wanted, "`.
bool run_cases(Programs const& p, Selection const& wanted)
{
    bool all = true;
    all = one(wanted, "pipe", [&] { return pipe(p); }) && all;
    all = one(wanted, "file", [&] { return file(p); }) && all;
    all = one(wanted, "devnull", [&] { return devnull(p); }) && all;
    all = one(wanted, "terminal", [&] { return terminal(p); }) && all;
    all = one(wanted, "closed", [&] { return closed(p); }) && all;
    all = one(wanted, "read-only", [&] { return read_only(p); }) && all;
    all = one(wanted, "dev-full", [&] { return dev_full(p); }) && all;
    all = one(wanted, "broken-pipe", [&] { return broken_pipe(p); }) && all;
    all = one(wanted, "broken-pipe-ignored", [&] { return broken_pipe_ignored(p); }) && all;
    all = one(wanted, "broken-pipe-blocked", [&] { return broken_pipe_blocked(p); }) && all;
    all = one(wanted, "pid-namespace", [&] { return pid_namespace(p); }) && all;
    all = one(wanted, "pid-namespace-broken-pipe", [&] { return pid_namespace_broken_pipe(p); }) &&
        all;
    all = one(wanted, "restart", [&] { return restart(p); }) && all;
    all = one(wanted, "continued-twenty-times", [&] { return continued_twenty_times(p); }) && all;
    all = one(wanted, "exit-refused", [&] { return exit_refused(p); }) && all;
    all = one(wanted, "register", [&] { return register_fixture(p); }) && all;
    return all;
}

}  // namespace init
