#!/usr/bin/env python3
"""Runs a command at a terminal of its own, as a person at it would: what the
command asks, it asks on a real terminal, and each question it stops at is
answered by typing the answer and Enter, once it has been shown.

Usage:
  terminal.py TRANSCRIPT SECONDS [PROMPT ANSWER]... -- COMMAND...

Whenever the command stops writing and what the terminal shows since the
last answer ends with a PROMPT (a Python regular expression, matched against
the text without the terminal's colour and cursor sequences), ANSWER is
typed. A question that no PROMPT matches is left unanswered, as the command
then waits for ever: after SECONDS it is killed, with its whole process
group, and this exits 124, as timeout(1) does. Otherwise this exits with the
command's status.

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

# The sequences a terminal acts on rather than shows: CSI (colours, erasing,
# cursor movement) and the choice of character set.
CONTROL = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z])")


def shown(raw):
    return CONTROL.sub("", raw.decode("utf-8", "replace"))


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

    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    # The size of a common terminal, which zypper lays its tables out for.
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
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
        if not ready:
            # A daemon the command started may hold the terminal open after
            # the command has ended: its end is the end.
            if status is not None:
                break
            done, status_now = os.waitpid(pid, os.WNOHANG)
            if done:
                status = status_now
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:  # EIO: the terminal's last writer has closed it.
            break
        if not data:
            break
        output += data
        # A question is answered once the command waits: when what it wrote
        # so far, since the last answer, ends with the question.
        pending = shown(output[answered:])
        for prompt, answer in answers:
            if prompt.search(pending):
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
