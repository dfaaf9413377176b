#!/usr/bin/env python3
"""Runs a command at a terminal of its own, as a person at it would: what the
command asks, it asks on a real terminal, and each question it stops at is
answered by typing the answer and Enter, once it has been shown.

Usage:
  terminal.py TRANSCRIPT SECONDS [PROMPT ANSWER]... -- COMMAND...

Whenever what the terminal shows since the last answer ends with a PROMPT
(a Python regular expression, matched against the text without the
terminal's colour and cursor sequences) and the command waits to read the
terminal, ANSWER is typed. A question that no PROMPT matches is left
unanswered, as the command then waits for ever: after SECONDS it is killed,
with its whole process group, and this exits 124, as timeout(1) does.
Otherwise this exits with the command's status.

TRANSCRIPT receives what the terminal showed, answers included, as text:
without those sequences, and with each carriage return a new line, so that
grep sees every line a progress bar overwrote.
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

# A command may throw away what was typed before it reads its answer: zypper
# empties the terminal's input after it has shown its question, so that a
# key pressed early answers nothing. An answer is therefore typed only once
# a process of the terminal's foreground group sleeps in a system call that
# reads the terminal, or waits for it to be readable: as the kernel shows
# it in /proc/PID/syscall, the call's number and its six arguments. The
# numbers are x86-64's (arch/x86/entry/syscalls/syscall_64.tbl).
READ, POLL, READV, SELECT, PSELECT6, PPOLL = 0, 7, 19, 23, 270, 271
# struct pollfd is an int fd and two shorts (poll(2)); an fd_set is a bit
# array of fds in longs, low bit first, which on little-endian x86-64 is fd
# N at bit N % 8 of byte N / 8.
POLLFD = struct.Struct("<ihh")
# The number of a pseudo-terminal's slave, asked of its master:
# _IOR('T', 0x30, unsigned int) (include/uapi/asm-generic/ioctls.h), which
# Python's termios does not name.
TIOCGPTN = 0x80045430
# /dev/tty, character device 5, 0 (Documentation/admin-guide/devices.txt).
CONTROLLING = os.makedev(5, 0)

# The sequences a terminal acts on rather than shows: CSI (colours, erasing,
# cursor movement) and the choice of character set.
CONTROL = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z])")


def shown(raw):
    return CONTROL.sub("", raw.decode("utf-8", "replace"))


def terminal_of(fd):
    """The device number of the terminal whose master is fd."""
    number = struct.unpack("I", fcntl.ioctl(fd, TIOCGPTN, b"\0" * 4))[0]
    return os.stat(f"/dev/pts/{number}").st_rdev


def is_terminal(task, fd, terminal):
    """Whether the task's fd is the terminal: its device, or /dev/tty, which
    is the controlling terminal of whoever opens it (zypper asks there)."""
    try:
        return os.stat(f"/proc/{task}/fd/{fd}").st_rdev in (terminal, CONTROLLING)
    except OSError:
        return False


def memory(task, address, size):
    with open(f"/proc/{task}/mem", "rb") as f:
        f.seek(address)
        return f.read(size)


def reads_terminal(task, terminal):
    """Whether task sleeps in a call that reads the terminal or waits on it."""
    try:
        with open(f"/proc/{task}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return False
    # "running", or "-1 SP PC" outside a call, or "NR ARG1 ... ARG6 SP PC".
    if len(fields) != 9:
        return False
    number, *args = [int(field, 0) for field in fields[:7]]
    try:
        if number in (READ, READV):
            return is_terminal(task, args[0], terminal)
        if number in (POLL, PPOLL):
            table = memory(task, args[0], POLLFD.size * args[1])
            return any(is_terminal(task, fd, terminal) for fd, _, _ in POLLFD.iter_unpack(table))
        if number in (SELECT, PSELECT6) and args[1]:
            bits = memory(task, args[1], (args[0] + 7) // 8)
            return any(bits[fd // 8] >> fd % 8 & 1 and is_terminal(task, fd, terminal) for fd in range(args[0]))
    except OSError:  # The task has gone on, or ended, since.
        return False
    return False


def waits_to_read(fd, terminal):
    """Whether a process in the terminal's foreground group waits to read it."""
    try:
        group = os.tcgetpgrp(fd)
    except OSError:  # The terminal has no session now: the command has ended.
        return False
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                # The fields after the command's name, which may hold any
                # character but ends at the last ")": state, ppid, pgrp.
                if int(f.read().rsplit(")", 1)[1].split()[2]) != group:
                    continue
            tasks = os.listdir(f"/proc/{entry}/task")
        except (OSError, IndexError, ValueError):
            continue
        if any(reads_terminal(task, terminal) for task in tasks):
            return True
    return False


def main(argv):
    transcript, seconds = argv[1], float(argv[2])
    rest = argv[3:]
    if "--" not in rest:
        raise SystemExit(__doc__)
    cut = rest.index("--")
    if cut % 2 or cut + 1 == len(rest):
        raise SystemExit(__doc__)
    answers = [(re.compile(rest[i] + r"\s*\Z"), rest[i + 1]) for i in range(0, cut, 2)]
    command = rest[cut + 1:]
    if os.uname().machine != "x86_64":
        raise SystemExit("terminal.py: it knows the system calls of x86-64 alone, which this machine is not")

    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    # The size of a common terminal, which zypper lays its tables out for.
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    terminal = terminal_of(fd)
    output = bytearray()
    answered = 0
    end = time.monotonic() + seconds
    late = False
    status = None
    while True:
        left = end - time.monotonic()
        if left <= 0:
            late = True
            break
        ready, _, _ = select.select([fd], [], [], min(left, 0.1))
        if ready:
            try:
                data = os.read(fd, 65536)
            except OSError:  # EIO: the terminal's last writer has closed it.
                break
            if not data:
                break
            output += data
        elif status is not None:
            # A daemon the command started may hold the terminal open after
            # the command has ended: its end is the end.
            break
        else:
            done, status_now = os.waitpid(pid, os.WNOHANG)
            if done:
                status = status_now
                continue
        # A question is answered once the command waits for it: when what
        # it wrote since the last answer ends with the question and it
        # reads the terminal.
        pending = shown(output[answered:])
        for prompt, answer in answers:
            if prompt.search(pending):
                if waits_to_read(fd, terminal):
                    os.write(fd, answer.encode() + b"\r")
                    answered = len(output)
                break
    if late:
        os.killpg(pid, signal.SIGKILL)
    if status is None:
        _, status = os.waitpid(pid, 0)
    os.close(fd)
    text = shown(bytes(output)).replace("\r\n", "\n").replace("\r", "\n")
    with open(transcript, "w") as f:
        f.write(text)
    if late:
        print(f"terminal.py: {command[0]}: no end within {seconds:g} s; the terminal shows at its end:\n"
              + text[-600:], file=sys.stderr)
        return 124
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
