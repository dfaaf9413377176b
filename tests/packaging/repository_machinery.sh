# The repository tests' machinery (repository.sh), proven on a fixture that
# must fail: a server that never answers makes its test skip (exit 77), or
# fail under GREET_REQUIRE_TOOLS=1, within seconds, for that reason; and
# either way the HTTP server, the key's gpg-agent and a stray agent of the
# kind dnf and zypper leave are stopped by their pids, the address answers
# no more, the agents' socket folders and the scratch folder are removed.
# Usage: repository_machinery.sh
source "$(dirname "$0")/common.sh"
for tool in gpg gpg-agent gpgconf python3 curl; do
    command -v "$tool" > /dev/null || unavailable "$tool is not installed"
done
fixture=$(dirname "$0")/repository_fixture.sh

for case in "77 0" "1 1"; do
    read -r expected require <<< "$case"
    status=0
    GREET_REQUIRE_TOOLS=$require timeout 40 bash "$fixture" "$scratch/report" > "$scratch/out" 2>&1 || status=$?
    [ "$status" = "$expected" ] ||
        fail "GREET_REQUIRE_TOOLS=$require: the fixture exited $status, expected $expected: $(cat "$scratch/out")"
    grep -q 'did not answer at http://127.0.0.1:[0-9]*/ within 2 s' "$scratch/out" ||
        fail "GREET_REQUIRE_TOOLS=$require: the fixture ended for another reason: $(cat "$scratch/out")"
    IFS='|' read -r pids address folder sockets < "$scratch/report"
    for pid in $pids; do
        ! kill -0 "$pid" 2> /dev/null || { kill -KILL "$pid"; fail "the fixture's pid $pid outlived it"; }
    done
    ! curl -fsS --max-time 2 -o /dev/null "$address/file" 2> /dev/null || fail "$address still answers"
    for socket in $sockets; do
        [ ! -e "$socket" ] || fail "the fixture left $socket"
    done
    [ ! -e "$folder" ] || fail "the fixture left $folder"
    echo "GREET_REQUIRE_TOOLS=$require: exit $expected; no server, agent, socket folder or scratch folder left"
done
