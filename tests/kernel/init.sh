#!/bin/busybox sh
# /init of the initial ramdisk the real-kernel boots use: runs the case table
# on the kernel that booted it and prints one line per case to the console,
#   hello-kernel: CASE ok
#   hello-kernel: CASE FAIL: what was seen
# then "hello-kernel: done", and reboots, which -no-reboot turns into qemu's
# exit. Beside it in the ramdisk: /bin/busybox, /hello, /block-sigpipe and,
# where the platform has one, /register. Every run of a program has a
# deadline of 5 s.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
printf 'Hello, World!\n' >/tmp/expected
# The kernel may have left a line unfinished on the console: start anew.
echo

report() {
    echo "hello-kernel: $*"
}

# Runs a program with a deadline; its status as the shell gives it, 128 plus
# the signal for one killed by a signal (141: SIGPIPE, 143: the deadline).
run() {
    timeout 5 "$@"
}

# CASE STATUS [FILE]: the status must be STATUS and, where FILE is named, FILE
# must hold exactly the line.
check() {
    name=$1 want=$2 got=$3 file=$4
    if [ "$got" != "$want" ]; then
        report "$name FAIL: status $got, not $want"
    elif [ -n "$file" ] && ! cmp -s "$file" /tmp/expected; then
        report "$name FAIL: wrote $(od -An -c "$file" | tr -s ' \n' ' ')"
    else
        report "$name ok"
    fi
}

# Runs "$@" with standard output a pipe whose reader has gone, without a
# race: the reader opens the fifo and closes it again, and only after it has
# ended does the program start, on the writing end kept open here.
broken_pipe() {
    rm -f /tmp/fifo
    mkfifo /tmp/fifo
    (exec 3</tmp/fifo) &
    exec 4>/tmp/fifo
    wait $!
    "$@" >&4 4>&-
    status=$?
    exec 4>&-
    return $status
}

{ run /hello; echo $? >/tmp/status; } | cat >/tmp/out
check pipe 0 "$(cat /tmp/status)" /tmp/out

run /hello >/tmp/out
check file 0 $? /tmp/out

run /hello >/dev/null
check devnull 0 $?

# The console is the terminal: the host finds the line between these two.
if [ -t 1 ]; then
    echo "hello-kernel: terminal begin"
    run /hello
    check terminal 0 $?
else
    report "terminal FAIL: the console is not a terminal"
fi

run /hello >&-
check closed 0 $?

run /hello 1</tmp/expected
check read-only 0 $?

run /hello >/dev/full
check dev-full 0 $?

broken_pipe run /hello
check broken-pipe 141 $?

broken_pipe sh -c "trap '' PIPE; exec timeout 5 /hello"
check broken-pipe-ignored 141 $?

broken_pipe run /block-sigpipe
check broken-pipe-blocked 141 $?

unshare -p -f timeout 5 /hello >/tmp/out
check pid-namespace 0 $? /tmp/out

broken_pipe unshare -p -f timeout 5 /hello
check pid-namespace-broken-pipe 2 $?

if [ -e /register ]; then
    run /register
    check register 0 $?
fi

report done
reboot -f
