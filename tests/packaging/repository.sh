# What the repository tests share, after common.sh and daemons.sh: an HTTP
# server of their own on 127.0.0.1, throwaway GnuPG keys in private homes,
# and the end of everything they started, by pid, however the test ends.
#
#   start_http_server FOLDER   serves FOLDER at a free port; sets url
#   throwaway_key NAME         a key in a home of its own; sets NAME_home
#                              (a GNUPGHOME) and NAME_key (its fingerprint)
#
# The package managers start programs of their own that outlive them (dnf's
# librepo and zypper leave a gpg-agent running for each keyring they make
# under their root): when the test ends, every process whose command line,
# working folder or root is under the scratch folder is killed by its pid,
# before the daemons are stopped. GnuPG keeps an agent's sockets in
# /run/user/UID/gnupg/d.HASH/ where /run/user/UID exists; the folder of each
# home under the scratch folder, the test's keys' and the keyrings' that the
# package managers made, is removed once its agent is gone.

socket_folders=()

# The folder of the agent's sockets for the GnuPG home $1, where it is not
# the home itself.
note_socket_folder() {
    local folder
    folder=$(gpgconf --homedir "$1" --list-dirs socketdir 2> /dev/null) || return 0
    case $folder in /run/user/*) socket_folders+=("$folder") ;; esac
}

# The pids of the processes under the scratch folder but this shell.
scratch_processes() {
    {
        # The folder is read from a file, so that grep does not find itself.
        grep -lsF -f <(printf '%s/\n' "$scratch") /proc/[0-9]*/cmdline || true
        # Processes come and go while find reads /proc, which it reports.
        find /proc/[0-9]*/cwd /proc/[0-9]*/root -maxdepth 0 \( -lname "$scratch" -o -lname "$scratch/*" \) \
            2> /dev/null || true
    } | cut -d/ -f3 | sort -un | { grep -vx "$$" || true; }
}

# Whether the process PID runs (a zombie has ended: it waits for its parent).
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# The processes under the scratch folder that are not the test's daemons
# first, which stop_daemons then stops and waits for.
stop_repository_machinery() {
    local pid pids waited homedir
    pids=$(scratch_processes | { grep -vxF -f <(printf '%s\n' "${daemon_pids[@]}" 0) || true; })
    for pid in $pids; do
        homedir=$(tr '\0' '\n' < "/proc/$pid/cmdline" 2> /dev/null | grep -A1 -x -- --homedir | tail -n 1) || true
        if [ -n "$homedir" ]; then
            note_socket_folder "$homedir"
        fi
        kill -TERM "$pid" 2> /dev/null || true
    done
    for pid in $pids; do
        for ((waited = 0; waited < 50; waited++)); do
            running "$pid" || break
            sleep 0.1
        done
        if running "$pid" && kill -KILL "$pid" 2> /dev/null; then
            echo "pid $pid did not stop in 5 s: killed" >&2
        fi
    done
    # The homes of the keyrings the package managers made, whose agents may
    # have ended already, leaving their socket folders.
    while read -r homedir; do
        note_socket_folder "$homedir"
    done < <(find "$scratch" \( -name pubring.kbx -o -name pubring.gpg -o -name trustdb.gpg \) -printf '%h\n' \
        2> /dev/null | sort -u)
    stop_daemons
    local folder
    for folder in "${socket_folders[@]}"; do
        # The agent removed its sockets as it stopped; only the folder is left.
        if [ -d "$folder" ] && ! rmdir "$folder" 2> /dev/null; then
            echo "left on the host, not empty: $folder" >&2
        fi
    done
    return 0
}
trap stop_repository_machinery EXIT

# Runs a command whose GnuPG starts agents of its own (dnf's librepo,
# zypper), as root, in a mount namespace with an empty /run/user of its own,
# so that those agents keep their sockets in their homes, under the scratch
# folder, and leave no folder in /run/user/UID/gnupg for homes that are gone
# by the time the test ends.
own_run_user() {
    if [ "$(id -u)" = 0 ] && [ -d /run/user ] && unshare --mount true 2> /dev/null; then
        unshare --mount --propagation private \
            sh -c 'mount -t tmpfs -o size=1M,mode=0755 greet-run-user /run/user && exec "$@"' own_run_user "$@"
    else
        "$@"
    fi
}

# Waits up to SECONDS for URL to answer, while the last daemon started is
# alive: 0 once it answers, 1 if the daemon ended; unavailable if it never
# answers in time.
await_http() {
    local seconds=$1 address=$2 pid=${daemon_pids[-1]} name=${daemon_names[-1]} tries
    for ((tries = 0; tries < seconds * 10; tries++)); do
        curl -fsS --max-time 1 -o /dev/null "$address" 2> /dev/null && return 0
        kill -0 "$pid" 2> /dev/null || return 1
        sleep 0.1
    done
    unavailable "$name did not answer at $address within $seconds s: $(tail -n 5 "$scratch/$name.log")"
}

# python3 -m http.server for FOLDER on 127.0.0.1 at a free port; a port that
# something took first makes it exit, and then another is tried, thrice.
start_http_server() {
    command -v python3 > /dev/null || unavailable "python3 is not installed"
    command -v curl > /dev/null || unavailable "curl is not installed"
    local folder=$1 attempt port
    for attempt in 1 2 3; do
        port=$(free_port)
        start_daemon http python3 -m http.server --bind 127.0.0.1 --directory "$folder" "$port"
        url=http://127.0.0.1:$port
        await_http 10 "$url/" && return 0
    done
    unavailable "the HTTP server cannot start here: $(tail -n 5 "$scratch/http.log")"
}

# A signing key for NAME with no passphrase, in $scratch/gnupg-NAME; its
# agent, which gpg starts, is stopped by its pid.
throwaway_key() {
    command -v gpg > /dev/null || unavailable "gpg is not installed"
    command -v gpg-connect-agent > /dev/null || unavailable "gpg-agent is not installed"
    local name=$1 home=$scratch/gnupg-$1 fingerprint pid
    mkdir -m 0700 "$home"
    note_socket_folder "$home"
    timeout 30 gpg --homedir "$home" --batch --quiet --passphrase '' \
        --quick-generate-key "greet $name test key <$name@greet.invalid>" ed25519 sign never 2> "$scratch/gpg.log" ||
        fail "gpg cannot make a key: $(cat "$scratch/gpg.log")"
    # Done once here, gpg's check of its trust database says nothing later.
    gpg --homedir "$home" --batch --check-trustdb 2> /dev/null
    fingerprint=$(gpg --homedir "$home" --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" && !found { print $10; found = 1 }')
    [ -n "$fingerprint" ] || fail "gpg made no key in $home"
    pid=$(timeout 10 gpg-connect-agent --homedir "$home" --no-autostart 'getinfo pid' /bye | awk '$1 == "D" { print $2 }')
    if [ -n "$pid" ]; then
        daemon_pids+=("$pid")
        daemon_names+=("gpg-agent of $name")
    fi
    printf -v "${name}_home" '%s' "$home"
    printf -v "${name}_key" '%s' "$fingerprint"
}
