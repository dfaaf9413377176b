# The zypper repository as its users meet it: the release's rpm/, signed
# here with a throwaway key by the release's own script
# (release/repositories.py) and served over HTTP on 127.0.0.1. In a machine
# of the test's own, this one copy-on-write (machine.sh), docs/install.md's
# lines for zypper are typed at a terminal as printed, and what zypper asks is
# answered as a person does: to trust the key it shows, which must be the
# signer's, always, and to go on with the installation, yes. The repository
# is added by its greet.repo with --gpgcheck-strict; greet installs and
# prints the line. Typed in a machine of their own, the same lines refuse a
# repository whose metadata is signed but whose package is not, with
# zypper's own message, and a person then aborts.
# Usage: zypper.sh SOURCE_DIR BUILD_DIR VERSION [NAME|RPM|BINARY]...
source "$(dirname "$0")/package_manager.sh"
source "$(dirname "$0")/machine.sh"
source "$(dirname "$0")/readme.sh"
shift 3
need_root "zypper installs into the machine it runs on, here the test's own copy of this one, which only root can make"
need_tools zypper rpm rpmsign createrepo_c python3 curl
read_platforms "$@"
[ -n "$native" ] || unavailable "amd64, the one platform that runs here, is not configured"
# The test's own rpm database, for the release's script.
private_home

throwaway_key signer
release_copy rpm signed
release_copy rpm unsigned
start_http_server "$www"
publish "$www/signed"
# The release's unsigned packages, in metadata that is signed.
timeout 120 python3 "$source_dir/release/repositories.py" "$www/unsigned" --url "$url/unsigned" > /dev/null
gpg --homedir "$signer_home" --batch --yes --quiet --local-user "$signer_key" --armor --detach-sign \
    --output "$www/unsigned/rpm/repodata/repomd.xml.asc" "$www/unsigned/rpm/repodata/repomd.xml"
cp "$www/signed/rpm/RPM-GPG-KEY-greet" "$www/unsigned/rpm/"
cp "$www/signed/rpm/repodata/repomd.xml.key" "$www/unsigned/rpm/repodata/"

set_up=$(readme_block "$source_dir/docs/install.md" '^zypper addrepo ')
# What zypper asks, and a person's answer: trust the key always (zypp keeps
# its own rpm database, in /var/lib/rpm, where Debian's rpm keeps root's in
# ~/.rpmdb, so that the key rpm --import put there is news to it); go on
# with the installation; abort one whose package fails its check.
answers=('Do you want to reject the key, trust temporarily, or trust always\? \[r/t/a/\?\] \(r\):' a
    'Continue\? \[y/n/v/\.\.\.\? shows all options\] \(y\):' y
    'Abort, retry, ignore\? \[a/r/i\] \(a\):' a)
# A new machine, where docs/install.md's set-up is typed, with url set to $2, as
# a person sets it first; the terminal's transcript is $scratch/NAME.log.
readme_set_up() {
    local name=$1 address=$2
    start_machine "$name"
    status=0
    type_at "$name" "$scratch/$name.log" "url=$address"$'\n'"$set_up" "${answers[@]}" || status=$?
}
# The version of greet that zypper sees installed.
installed() {
    local found
    found=$(on_machine "$1" zypper --no-refresh --xmlout search --installed-only --match-exact --details greet 2>&1 |
        sed -n 's/.*<solvable status="installed" name="greet" kind="package" edition="\([^"]*\)".*/\1/p')
    echo "${found:-not-installed}"
}

readme_set_up signed "$url/signed"
[ "$status" = 0 ] || fail "docs/install.md's set-up for zypper failed (exit status $status): $(tail -n 30 "$scratch/signed.log")"
on_machine signed sh -c 'cat /etc/zypp/repos.d/*.repo' > "$scratch/repo" 2>&1
grep -qx 'pkg_gpgcheck=1' "$scratch/repo" || fail "the repository does not check packages: $(cat "$scratch/repo")"
[ "$(installed signed)" = "$version-1" ] || fail "after docs/install.md's set-up, greet is $(installed signed)"
fingerprint=$(sed -E 's/.{8}/& /g; s/ $//' <<< "$signer_key")
grep -qE "Key Fingerprint: +$fingerprint\$" "$scratch/signed.log" ||
    fail "zypper did not show the signer's key ($fingerprint) before trusting it: $(cat "$scratch/signed.log")"
machine_command signed
status=0
deadline "${machine_command[@]}" greet > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
echo "docs/install.md's set-up, typed, installed greet $version-1 with --gpgcheck-strict from the signed repository," \
    "zypper showing the signer's key; greet printed the line"

readme_set_up unsigned "$url/unsigned"
[ "$status" != 0 ] || fail "zypper installed an unsigned package: $(cat "$scratch/unsigned.log")"
[ "$status" != 124 ] || fail "docs/install.md's set-up did not end: $(tail -n 30 "$scratch/unsigned.log")"
message='Signature verification failed \[6-File is unsigned\]'
grep -qE "$message" "$scratch/unsigned.log" || fail "zypper install said: $(cat "$scratch/unsigned.log")"
[ "$(installed unsigned)" = not-installed ] || fail "greet is $(installed unsigned)"
echo "zypper --gpgcheck-strict refused the unsigned package: $(grep -m 1 -oE ".*$message" "$scratch/unsigned.log")"
