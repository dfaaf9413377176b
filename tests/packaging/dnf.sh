# The dnf repository as its users meet it. The release's rpm/ is signed here
# with a throwaway key by the release's own script (release/repositories.py:
# every package by rpmsign, repomd.xml as repomd.xml.asc) and served over
# HTTP on 127.0.0.1. In a machine of the test's own, this one copy-on-write
# (machine.sh), docs/install.md's lines for dnf are typed at a terminal as
# printed, and what dnf asks is answered as a person does: yes, to the key it
# shows, which must be the signer's, and to the installation. greet.repo then
# checks the metadata's signature and every package's; greet installs,
# prints the line and passes rpm -V; a 1.0.1 built here and added by the
# same script is an upgrade; the older version stays installable by the
# docs/install.md's line for it; a removal leaves nothing of the package. The
# docs/install.md's lines, each in a machine of its own, refuse with dnf's own
# message: a changed .rpm, a metadata signature that is not the metadata's
# (stale), a missing repomd.xml.asc, an unsigned .rpm. For every configured
# platform with an rpm architecture, dnf list lists the package, and the file
# dnf finds it at holds the platform's executable byte for byte.
# Usage: dnf.sh SOURCE_DIR BUILD_DIR VERSION [NAME|RPM|BINARY]...
source "$(dirname "$0")/package_manager.sh"
source "$(dirname "$0")/machine.sh"
source "$(dirname "$0")/readme.sh"
shift 3
need_root "dnf installs into the machine it runs on, here the test's own copy of this one, which only root can make"
need_tools dnf rpm rpmbuild rpmsign rpm2cpio cpio createrepo_c python3 curl
read_platforms "$@"
[ -n "$native" ] || unavailable "amd64, the one platform that runs here, is not configured"
# The test's own rpm database; in the machine, root's there.
private_home

throwaway_key signer
release_copy rpm
start_http_server "$www"
publish "$www"
for package in "$www"/rpm/packages/*.rpm; do
    grep -qi "Key ID ${signer_key: -16}" <<< "$(rpm -qp --nosignature --qf '%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}' "$package")" ||
        fail "$(basename "$package") is not signed by the throwaway key"
done

set_up=$(readme_block "$source_dir/docs/install.md" '^dnf install ')
# What dnf asks, the key and the transaction, a person answers yes.
answers=('Is this ok \[y/N\]:' y)
# A new machine, where docs/install.md's set-up is typed, with url set to $2, as
# a person sets it first; the terminal's transcript is $scratch/NAME.log.
readme_set_up() {
    local name=$1 address=$2
    start_machine "$name"
    # Debian's dnf, unlike Fedora's, comes without the folder of its
    # repositories, into which docs/install.md's curl writes.
    on_machine "$name" mkdir -p /etc/yum.repos.d
    status=0
    type_at "$name" "$scratch/$name.log" "url=$address"$'\n'"$set_up" "${answers[@]}" || status=$?
}
installed() {
    local found
    if found=$(on_machine "$1" rpm -q --qf '%{VERSION}-%{RELEASE}' greet 2> /dev/null); then
        echo "$found"
    else
        echo not-installed
    fi
}
# The lines $2, typed in machine $1 with the same answers; their transcript
# is $scratch/$3.log.
typed() {
    type_at "$1" "$scratch/$3.log" "$2" "${answers[@]}" || fail "$2: $(tail -n 30 "$scratch/$3.log")"
}

readme_set_up main "$url"
[ "$status" = 0 ] || fail "docs/install.md's set-up for dnf failed (exit status $status): $(tail -n 30 "$scratch/main.log")"
[ "$(installed main)" = "$version-1" ] || fail "after docs/install.md's set-up, greet is $(installed main)"
repo_file=$(on_machine main cat /etc/yum.repos.d/greet.repo)
grep -qx 'gpgcheck=1' <<< "$repo_file" && grep -qx 'repo_gpgcheck=1' <<< "$repo_file" &&
    grep -qx "gpgkey=$url/rpm/RPM-GPG-KEY-greet" <<< "$repo_file" ||
    fail "greet.repo does not check every signature: $repo_file"
# The key rpm --import put in rpm's database is the one dnf checks the
# packages against; it asks once more, for the metadata, showing the
# signer's fingerprint.
fingerprint=$(sed -E 's/.{4}/& /g; s/ $//' <<< "$signer_key")
[ "$(grep -c '^Importing GPG key' "$scratch/main.log")" = 1 ] && grep -qF "Fingerprint: $fingerprint" "$scratch/main.log" ||
    fail "dnf did not ask once for the signer's key ($fingerprint): $(cat "$scratch/main.log")"
machine_command main
status=0
deadline "${machine_command[@]}" greet > "$scratch/out" || status=$?
[ "$status" = 0 ] || fail "greet: exit status $status (124: no end within 5 s)"
cmp -s "$scratch/out" "$scratch/expected" || fail "greet wrote: $(od -c "$scratch/out")"
verified=$(on_machine main rpm -V greet 2>&1) || fail "rpm -V greet: $verified"
echo "docs/install.md's set-up, typed, installed greet $version-1, checking the metadata's and the package's" \
    "signatures; dnf asked for the signer's key once; greet printed the line; rpm -V passes"

next=$(awk -F. -v OFS=. '{ $NF = $NF + 1; print }' <<< "$version")
SOURCE_DATE_EPOCH=$(date +%s) python3 "$source_dir/release/rpm.py" "$native" "$next" x86_64 \
    "$scratch/next" --url "$url" > /dev/null
publish "$www" --add "$scratch/next/greet-$next-1.x86_64.rpm"
# As a person does who knows of the release: dnf would otherwise go on with
# the metadata it has until they expire.
typed main 'dnf upgrade --refresh' upgrade
[ "$(installed main)" = "$next-1" ] || fail "after dnf upgrade, greet is $(installed main)"
deadline "${machine_command[@]}" greet | cmp -s - "$scratch/expected" || fail "greet $next does not print the line"
verified=$(on_machine main rpm -V greet 2>&1) || fail "rpm -V greet $next: $verified"
grep -qF "\`dnf install greet-$version\`" "$source_dir/docs/install.md" ||
    fail "docs/install.md does not name dnf install greet-$version for the older version"
typed main "dnf install greet-$version" downgrade
[ "$(installed main)" = "$version-1" ] || fail "after dnf install greet-$version, greet is $(installed main)"
echo "dnf upgrade brought $next-1; dnf install greet-$version, as docs/install.md prints it, brought $version-1 back"
typed main 'dnf remove greet' remove
[ "$(installed main)" = not-installed ] || fail "after dnf remove, greet is $(installed main)"
# What the machine wrote, but the repository's file and rpm's and dnf's
# state, caches (with the metadata's keyring) and logs: none of the
# package's files, nor a whiteout where one of the host's was.
state='^/(etc/yum\.repos\.d/greet\.repo|(root/\.rpmdb|var/lib/dnf|var/cache/dnf)/.*|var/log/(dnf|hawkey)[.a-z]*\.log)$'
left=$(machine_changes main | grep -vE "$state" || true)
[ -z "$left" ] || fail "dnf remove left: $left"
echo "dnf remove left nothing"

# Every architecture's package, as dnf lists it and finds it: all at once.
on_machine main dnf --quiet list --available --showduplicates greet > "$scratch/listed" 2>&1 ||
    fail "dnf list: $(cat "$scratch/listed")"
on_machine main dnf --quiet repoquery --location "greet-$version-1" > "$scratch/locations" 2>&1 ||
    fail "dnf repoquery --location: $(cat "$scratch/locations")"
for platform in "$@"; do
    IFS='|' read -r name arch binary <<< "$platform"
    [ -n "$arch" ] || continue
    grep -qE "^greet\.$arch +$version-1 " "$scratch/listed" || fail "$arch: dnf lists: $(cat "$scratch/listed")"
    location=$(grep -E "/greet-$version-1\.$arch\.rpm$" "$scratch/locations") ||
        fail "$arch: dnf finds the package nowhere: $(cat "$scratch/locations")"
    curl -fsS --max-time 10 "$location" -o "$scratch/greet.rpm" || fail "$arch: cannot fetch $location"
    rm -rf "$scratch/extracted"
    mkdir "$scratch/extracted"
    rpm2cpio "$scratch/greet.rpm" | (cd "$scratch/extracted" && cpio -idm --quiet ./usr/bin/greet)
    cmp -s "$scratch/extracted/usr/bin/greet" "$binary" || fail "$arch: the package dnf finds does not hold $binary"
done
echo "dnf lists the package of every configured rpm architecture, each holding its platform's executable"

# The refusals. Each case serves a copy of the signed repository, changed,
# at $url/CASE/rpm, with its own greet.repo, to a machine of its own, where
# docs/install.md's set-up is typed with url=$url/CASE.

# The case's metadata made again without a key, and so with no signature;
# the key stays where greet.repo names it.
reindex_unsigned() {
    GNUPGHOME='' GREET_GPG_KEY='' timeout 120 python3 "$source_dir/release/repositories.py" "${repo%/rpm}" \
        --url "$url/$case" > /dev/null
    cp "$www/rpm/RPM-GPG-KEY-greet" "$repo/"
}
# The metadata changed (a package taken away), its old signature kept.
stale_signature() {
    cp "$repo/repodata/repomd.xml.asc" "$scratch/$case.asc"
    rm "$repo/packages/greet-$next-1.x86_64.rpm"
    reindex_unsigned
    cp "$scratch/$case.asc" "$repo/repodata/repomd.xml.asc"
}
# The release's own package, unsigned, in metadata that is signed.
unsigned_package() {
    rm "$repo"/packages/*.rpm
    cp "$build/dist/rpm/packages/greet-$version-1.x86_64.rpm" "$repo/packages/"
    reindex_unsigned
    gpg --homedir "$signer_home" --batch --yes --quiet --local-user "$signer_key" --armor --detach-sign \
        --output "$repo/repodata/repomd.xml.asc" "$repo/repodata/repomd.xml" 2>> "$scratch/gpg.log"
}
refused() {
    local case=$1 change=$2 message=$3 repo=$www/$1/rpm
    mkdir -p "$www/$case"
    cp -a "$www/rpm" "$repo"
    publish "$www/$case"
    eval "$change"
    readme_set_up "$case" "$url/$case"
    [ "$status" != 0 ] || fail "$case: docs/install.md's set-up succeeded: $(cat "$scratch/$case.log")"
    [ "$status" != 124 ] || fail "$case: docs/install.md's set-up did not end: $(tail -n 30 "$scratch/$case.log")"
    grep -qE -- "$message" "$scratch/$case.log" || fail "$case: dnf install said: $(cat "$scratch/$case.log")"
    [ "$(installed "$case")" = not-installed ] || fail "$case: greet is $(installed "$case")"
    echo "$case: dnf install refused: $(grep -m 1 -E -- "$message" "$scratch/$case.log")"
}
refused changed-rpm 'for package in "$repo"/packages/*.x86_64.rpm; do flip "$package"; done' \
    "greet-$next-1\.x86_64\.rpm: .*checksum doesn't match"
refused stale-signature stale_signature \
    "repomd\.xml GPG signature verification error: Bad GPG signature"
refused missing-signature 'rm "$repo/repodata/repomd.xml.asc"' \
    "GPG verification is enabled, but GPG signature is not available"
refused unsigned-rpm unsigned_package \
    "Package greet-$version-1\.x86_64\.rpm is not signed"
