# The repository tests' machinery (repository.sh), proven on a fixture that
# must fail: a server that never answers makes its test skip (exit 77), or
# fail under GREET_REQUIRE_TOOLS=1, within seconds, for that reason; and
# either way the HTTP server, the key's gpg-agent and a stray agent of the
# kind dnf and zypper leave are stopped by their pids, the address answers
# no more, the agents' socket folders and the scratch folder are removed.
# GnuPG keeps an agent's sockets in /run/user/UID/gnupg/ where a login session
# made /run/user/UID, and in the agent's home where there is none, as on a CI
# machine: each is a case of its own, run in a private mount namespace with a
# /run/user of its own (a tmpfs), with and without the folder. As root, a
# namespace of the machine's; as a normal user, in a user namespace of its own,
# where the user is root.
# Usage: repository_machinery.sh, and within a namespace,
#        repository_machinery.sh with|without
source "$(dirname "$0")/common.sh"
need_tools gpg gpg-agent gpgconf python3 curl unshare
fixture=$(dirname "$0")/repository_fixture.sh

if [ $# = 0 ]; then
    if [ "$(id -u)" = 0 ]; then
        namespace=(unshare --mount --propagation private)
    else
        namespace=(unshare --user --map-root-user --mount --propagation private)
    fi
    "${namespace[@]}" true 2> "$scratch/unshare.log" ||
        unavailable "no private mount namespace for the fixture here: $(cat "$scratch/unshare.log")"
    # Over /run/user, or over /run where a machine has no /run/user at all.
    over=/run/user
    [ -d "$over" ] || over=/run
    for case in with without; do
        status=0
        timeout 120 "${namespace[@]}" sh -c 'mount -t tmpfs -o size=1M,mode=0755 greet-run-user "$1" &&
            mkdir -p -m 0755 /run/user &&
            if [ "$2" = with ]; then mkdir -m 0700 "/run/user/$(id -u)"; fi &&
            exec bash "$0" "$2"' "$0" "$over" "$case" > "$scratch/$case.out" 2>&1 || status=$?
        cat "$scratch/$case.out"
        [ "$status" = 0 ] || fail "$case /run/user/UID: exit status $status"
    done
    exit 0
fi

# Within the namespace: the case is what GnuPG sees.
case=$1
mkdir -m 0700 "$scratch/probe"
socketdir=$(gpgconf --homedir "$scratch/probe" --list-dirs socketdir)
if [ "$case" = with ]; then
    [[ $socketdir == /run/user/$(id -u)/gnupg/* ]] || fail "with /run/user/$(id -u): GnuPG keeps the sockets in $socketdir"
else
    [ "$socketdir" = "$scratch/probe" ] || fail "without /run/user/$(id -u): GnuPG keeps the sockets in $socketdir"
fi

for run in "77 0" "1 1"; do
    read -r expected require <<< "$run"
    status=0
    GREET_REQUIRE_TOOLS=$require timeout 40 bash "$fixture" "$scratch/report" > "$scratch/out" 2>&1 || status=$?
    [ "$status" = "$expected" ] ||
        fail "$case /run/user/UID, GREET_REQUIRE_TOOLS=$require: the fixture exited $status, expected $expected:" \
            "$(cat "$scratch/out")"
    grep -q 'did not answer at http://127.0.0.1:[0-9]*/ within 2 s' "$scratch/out" ||
        fail "$case /run/user/UID, GREET_REQUIRE_TOOLS=$require: the fixture ended for another reason: $(cat "$scratch/out")"
    IFS='|' read -r pids address folder sockets < "$scratch/report"
    for pid in $pids; do
        ! kill -0 "$pid" 2> /dev/null || { kill -KILL "$pid"; fail "the fixture's pid $pid outlived it"; }
    done
    ! curl -fsS --max-time 2 -o /dev/null "$address/file" 2> /dev/null || fail "$address still answers"
    # With the folder, the key's agent had its sockets there; without, none had.
    if [ "$case" = with ]; then
        [ -n "$sockets" ] || fail "with /run/user/UID: the fixture reports no socket folder there"
    else
        [ -z "$sockets" ] || fail "without /run/user/UID: the fixture reports socket folders: $sockets"
    fi
    for socket in $sockets; do
        [ ! -e "$socket" ] || fail "the fixture left $socket"
    done
    [ ! -e "$folder" ] || fail "the fixture left $folder"
    echo "$case /run/user/UID, GREET_REQUIRE_TOOLS=$require: exit $expected; no server, agent," \
        "socket folder (${sockets:-none made}) or scratch folder left"
done
