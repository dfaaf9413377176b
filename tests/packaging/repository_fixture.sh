# A fixture for the repository machinery (repository.sh) that must fail: it
# makes a throwaway key and signs with it, serves a file over HTTP, starts a
# gpg-agent the way dnf and zypper do, for a home of their own that the test
# never names, under own_run_user as the tests run them (as root, its socket
# is then in that home), and then waits for a server that never answers.
# Writes to REPORT the pids it started, the server's address, the scratch
# folder and the agents' socket folders, so that the caller can see that all
# are gone.
# Usage: repository_fixture.sh REPORT
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
mkdir "$scratch/www"
echo served > "$scratch/www/file"
throwaway_key fixture
start_http_server "$scratch/www"
echo signed | gpg --homedir "$fixture_home" --batch --local-user "$fixture_key" --clearsign > "$scratch/signed" ||
    fail "the throwaway key does not sign"
[ "$(curl -fsS --max-time 5 "$url/file")" = served ] || fail "the server does not serve its folder"
mkdir -m 0700 "$scratch/stray"
own_run_user gpg-agent --homedir "$scratch/stray" --daemon > /dev/null 2>&1
stray=$(own_run_user gpg-connect-agent --homedir "$scratch/stray" --no-autostart 'getinfo pid' /bye |
    awk '$1 == "D" { print $2 }')
[ -n "$stray" ] || fail "the stray gpg-agent did not start"
if [ "$(id -u)" = 0 ] && [ -d /run/user ]; then
    [ -S "$scratch/stray/S.gpg-agent" ] || fail "own_run_user: the stray agent's socket is not in its home"
fi
# Where there is no /run/user/UID, as on a machine with no login session, the
# agents keep their sockets in their homes, and no folder is listed.
sockets=$(for home in "$fixture_home" "$scratch/stray"; do gpgconf --homedir "$home" --list-dirs socketdir; done |
    { grep '^/run/user/' || true; } | tr '\n' ' ')
echo "${daemon_pids[*]} $stray|$url|$scratch|$sockets" > "$1"
start_daemon silent sleep 600
await_http 2 "http://127.0.0.1:$(free_port)/"
fail "await_http returned for a server that never answered"
