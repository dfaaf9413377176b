# A fixture for the machine and the terminal (machine.sh, terminal.py) that
# must fail: in a machine of its own it types lines that write a file into
# /etc, leave a process running that has left their session, as the
# gpg-agents of dnf and zypper do, answer two questions that it has the
# answers to, one of them asked as zypper asks, on /dev/tty and throwing
# away what was typed before it reads, and wait at another that it has none
# for. That one must fail after typing_seconds, with the terminal's end; the
# file must be in the machine and not on the host, and the host's files in
# the machine.
# Writes to REPORT the pids it started, the stray's among them, and the
# scratch folder, so that the caller can see that all are gone.
# Usage: machine_fixture.sh REPORT
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source "$(dirname "$0")/machine.sh"
typing_seconds=3
start_machine fixture
[ "$(on_machine fixture cat /etc/hostname)" = "$(cat /etc/hostname)" ] || fail "the machine does not hold the host's /etc/hostname"
lines='echo written > /etc/greet-machine-fixture
setsid sleep 600 < /dev/null > /dev/null 2>&1 &
echo $! > /root/stray
printf "Is this ok [y/N]: "; read answer; echo "answered $answer"
printf "Trust it? [r/t/a] (r): "; sleep 0.5
python3 -c "import termios; termios.tcflush(0, termios.TCIFLUSH)"; read trust < /dev/tty; echo "trusted $trust"
printf "Proceed? [yes/no]: "; read other'
status=0
type_at fixture "$scratch/typed.log" "$lines" 'Is this ok \[y/N\]:' y 'Trust it\? \[r/t/a\] \(r\):' a || status=$?
grep -qx 'Is this ok \[y/N\]: y' "$scratch/typed.log" && grep -qx 'answered y' "$scratch/typed.log" ||
    fail "the question with an answer was not answered: $(cat "$scratch/typed.log")"
grep -qx 'trusted a' "$scratch/typed.log" ||
    fail "the question that throws away what was typed early was not answered: $(cat "$scratch/typed.log")"
[ "$(on_machine fixture cat /etc/greet-machine-fixture)" = written ] || fail "the machine lost what was written in it"
[ ! -e /etc/greet-machine-fixture ] || fail "what was written in the machine is on the host"
[ "$(machine_changes fixture)" = "$(printf '/etc/greet-machine-fixture\n/root/stray')" ] ||
    fail "the machine's changes are: $(machine_changes fixture)"
stray=$(on_machine fixture cat /root/stray)
kill -0 "$stray" || fail "the stray process does not run"
echo "${daemon_pids[*]} $stray|$scratch" > "$1"
fail "the question with no answer: exit status $status"
