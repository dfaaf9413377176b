# The machine and the terminal that the dnf and zypper tests type the
# lines of docs/install.md at (machine.sh, terminal.py), proven on a fixture
# that must fail: a question with no answer fails within seconds, for that
# reason, the ones with an answer are answered, also one asked on /dev/tty that throws
# away what was typed before it reads, what the machine wrote is nowhere on
# the host, and its namespace's holder and a process left running in it are
# stopped by their pids, the scratch folder removed. And readme_block gives
# a document's one block that has the line asked for, as printed, and fails
# where none has it or two have.
# Usage: machine_machinery.sh
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source "$(dirname "$0")/machine.sh"
source "$(dirname "$0")/readme.sh"
[ "$(id -u)" = 0 ] || unavailable "the machine mounts an overlay of this one's root, which needs root"
need_tools python3 unshare nsenter chroot setsid

cat > "$scratch/blocks.md" <<'README'
```sh
first --block
```

```sh
url=1
second "$url" \
    --block
```
README
[ "$(readme_block "$scratch/blocks.md" '^second ')" = "$(printf 'url=1\nsecond "$url" \\\n    --block')" ] ||
    fail "readme_block gives: $(readme_block "$scratch/blocks.md" '^second ')"
for case in '^third|0' ' --block$|2'; do
    pattern=${case%|*}
    said=$( (readme_block "$scratch/blocks.md" "$pattern") 2>&1) && fail "readme_block /$pattern/ gives: $said"
    wanted="FAIL: $scratch/blocks.md has ${case##*|} sh blocks with a line that matches /$pattern/, where one is wanted"
    [ "$said" = "$wanted" ] || fail "readme_block /$pattern/ fails saying: $said"
done
echo "readme_block gives the one block with the line asked for, as printed, and fails where none has it or two have"

status=0
timeout 40 bash "$(dirname "$0")/machine_fixture.sh" "$scratch/report" > "$scratch/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "the fixture exited $status, expected 1: $(cat "$scratch/out")"
grep -q 'no end within 3 s; the terminal shows at its end:' "$scratch/out" && grep -q 'Proceed? \[yes/no\]: $' "$scratch/out" &&
    grep -q '^FAIL: the question with no answer: exit status 124$' "$scratch/out" ||
    fail "the fixture ended for another reason: $(cat "$scratch/out")"
IFS='|' read -r pids folder < "$scratch/report"
for pid in $pids; do
    ! running "$pid" || { kill -KILL "$pid"; fail "the fixture's pid $pid outlived it"; }
done
[ ! -e /etc/greet-machine-fixture ] || fail "the fixture's machine wrote /etc/greet-machine-fixture on the host"
[ ! -e "$folder" ] || fail "the fixture left $folder"
echo "a question with no answer failed in 3 s, those with an answer answered, also one that throws away early keys;" \
    "nothing of the machine on the host;" \
    "its holder and the process left in it stopped; the scratch folder removed"
