# A machine of the test's own, after common.sh, daemons.sh and repository.sh,
# for the package managers that install into the system they run on (dnf,
# zypper), so that a user's own command lines run in it as typed: this
# machine itself, copy-on-write. Its root is an overlay of the root
# filesystem, whose upper layer is a tmpfs, with /proc, /dev and /sys bound
# in, in a mount namespace of its own that a process of the test holds and
# nothing outside sees. Its /run is a tmpfs, as a booted machine's is: what
# the host's processes keep there is none of the machine's (a zypper running
# on the host has its lock, /run/zypp.pid, there). What runs in the machine
# sees the host's files as they are, and what it writes stays in the tmpfs,
# which goes with the namespace. Its processes that outlive their command
# (the gpg-agents that dnf and zypper start) have their root under the
# scratch folder, and stop_repository_machinery stops them by their pids.
#
#   start_machine NAME           makes the machine NAME (root alone can)
#   on_machine NAME COMMAND...   runs COMMAND there, as root logged in
#   type_at NAME TRANSCRIPT LINES [PROMPT ANSWER]...
#                                types the shell lines LINES at a terminal
#                                there, as root logged in, and answers each
#                                PROMPT (a Python regular expression) with
#                                ANSWER (terminal.py); the first line that
#                                fails ends them, as it stops a person; what
#                                the terminal showed is in TRANSCRIPT
#   machine_changes NAME         the files the machine has written, changed
#                                or removed (as overlayfs's whiteouts), each
#                                as its path there

machine_pids=()
machine_names=()

# The pid that holds the namespace of machine $1.
machine_pid() {
    local i
    for i in "${!machine_names[@]}"; do
        [ "${machine_names[i]}" = "$1" ] && { echo "${machine_pids[i]}"; return 0; }
    done
    fail "no machine $1"
}

start_machine() {
    local name=$1 folder=$scratch/machine-$1 tries
    [ "$(id -u)" = 0 ] || unavailable "the machine of the test's own mounts an overlay of this one's root, which needs root"
    need_tools unshare nsenter chroot
    mkdir -p "$folder/layer" "$folder/root"
    start_daemon "machine-$name" unshare --mount --propagation private sh -c '
        folder=$1
        mount -t tmpfs -o size=1G,mode=0755 greet-machine "$folder/layer" &&
            mkdir "$folder/layer/upper" "$folder/layer/work" &&
            mount -t overlay greet-machine \
                -o "lowerdir=/,upperdir=$folder/layer/upper,workdir=$folder/layer/work" "$folder/root" &&
            mount --rbind /proc "$folder/root/proc" &&
            mount --rbind /dev "$folder/root/dev" &&
            mount --rbind /sys "$folder/root/sys" &&
            mount -t tmpfs -o size=16M,mode=0755 greet-machine-run "$folder/root/run" &&
            mkdir -m 1777 "$folder/root/run/lock" || exit 1
        touch "$folder/ready"
        exec sleep infinity' machine "$folder"
    machine_pids+=("${daemon_pids[-1]}")
    machine_names+=("$name")
    for ((tries = 0; tries < 100; tries++)); do
        [ -e "$folder/ready" ] && break
        kill -0 "${daemon_pids[-1]}" 2> /dev/null ||
            unavailable "the machine's mounts cannot be made here: $(tail -n 5 "$scratch/machine-$name.log")"
        sleep 0.1
    done
    [ -e "$folder/ready" ] || fail "machine $name: its mounts were not made within 10 s"
    # Where /usr is a mount of its own, the root filesystem alone runs nothing.
    local said
    said=$(on_machine "$name" true 2>&1) || unavailable "the root filesystem alone is no machine here: $said"
}

# The command that runs what follows it there: in the environment of root
# logged in, in its home, with nothing of the test's.
machine_command() {
    local pid
    pid=$(machine_pid "$1")
    machine_command=(nsenter --mount="/proc/$pid/ns/mnt" chroot "$scratch/machine-$1/root"
        env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/sh
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=xterm-256color LANG=C.UTF-8
        sh -c 'cd && exec "$@"' login)
}

on_machine() {
    machine_command "$1"
    shift
    "${machine_command[@]}" "$@"
}

# How long typed lines may take to end: a question nobody answers fails in
# that time.
typing_seconds=60

type_at() {
    local name=$1 transcript=$2 lines=$3
    shift 3
    machine_command "$name"
    python3 "$(dirname "${BASH_SOURCE[0]}")/terminal.py" "$transcript" "$typing_seconds" "$@" -- \
        "${machine_command[@]}" sh -e -c "$lines"
}

machine_changes() {
    local pid
    pid=$(machine_pid "$1")
    nsenter --mount="/proc/$pid/ns/mnt" sh -c 'cd "$1" && find . ! -type d | cut -c2- | LC_ALL=C sort' \
        machine_changes "$scratch/machine-$1/layer/upper"
}
