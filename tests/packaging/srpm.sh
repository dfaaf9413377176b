# The source RPM as a packager meets it. A release made from a clone of the
# tree's commit (amd64), its rpm/ signed with a throwaway key by the
# release's own script and served over HTTP on 127.0.0.1 with the tarball
# beside it, as the release folder has it; a machine of the test's own, this
# one copy-on-write (machine.sh), where rpm and Debian's g++, cmake and make
# are. There the repository is set up by docs/install.md's lines for rpm's key and
# greet.repo, and dnf names the source RPM in the repository; docs/release.md's
# lines, as printed, fetch it, show its signature by the signer's key, and
# rebuild it; and rpmbuild -ta builds the tarball, as docs/release.md says,
# in a network namespace of its own, where nothing answers. Each x86_64
# package's /usr/bin/greet is the release's amd64 executable, byte for byte;
# installed by rpm, it prints the line. rpm's database on Debian lists none
# of the packages that greet.spec's BuildRequires name, which Debian's packages
# bring: docs/release.md's lines leave them unchecked (--nodeps), as the
# test does.
# Usage: srpm.sh SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/daemons.sh"
source "$(dirname "$0")/repository.sh"
source "$(dirname "$0")/machine.sh"
source "$(dirname "$0")/readme.sh"
source "$(dirname "$0")/source_release.sh"
source_dir=$1
version=$2
# The release's executables are g++'s, which debian/rules and greet.spec build
# with (the checksum table's rows of Debian 12's g++), whatever compiler this
# build is configured with.
compiler=g++
[ "$(id -u)" = 0 ] || unavailable "the rebuild runs in a machine of the test's own, a copy of this one, which only root can make"
need_tools rpm rpmbuild rpmsign rpm2cpio cpio createrepo_c dnf curl git g++ python3 dpkg-deb apt-ftparchive dpkg-source \
    unshare
unshare --net true 2> /dev/null || unavailable "no network namespace of its own here: $(unshare --net true 2>&1)"
export HOME=$scratch/home
mkdir "$HOME"
rebuild=$(readme_block "$source_dir/docs/release.md" 'rpmbuild --rebuild')
grep -qF '`rpmbuild -ta --nodeps greet-'"$version"'.tar.gz`' "$source_dir/docs/release.md" ||
    fail "docs/release.md does not name rpmbuild -ta --nodeps greet-$version.tar.gz"
key_lines=$(grep -E '^(rpm --import|curl .*greet\.repo)' <<< "$(readme_block "$source_dir/docs/install.md" 'yum[.]repos[.]d/greet[.]repo')")
[ "$(wc -l <<< "$key_lines")" = 2 ] || fail "docs/install.md's dnf set-up has not one rpm --import and one greet.repo line: $key_lines"

clone_source release
build_release release amd64
throwaway_key signer
www=$scratch/www
mkdir "$www"
cp -a "$release/rpm" "$www/rpm"
cp "$release/greet-$version.tar.gz" "$www/"
start_http_server "$www"
GNUPGHOME=$signer_home GREET_GPG_KEY=$signer_key timeout 120 \
    python3 "$source_dir/release/repositories.py" "$www" --url "$url" > /dev/null

start_machine main
on_machine main mkdir -p /etc/yum.repos.d
on_machine main env url="$url" sh -e -c "$key_lines" > "$scratch/set-up.log" 2>&1 ||
    fail "docs/install.md's key and greet.repo: $(cat "$scratch/set-up.log")"
# dnf asks to trust the key for the metadata, which a person answers yes
# (Packaging.Dnf): here, --assumeyes does.
on_machine main dnf --assumeyes --quiet repoquery --arch src --location greet > "$scratch/located" 2> "$scratch/dnf.log" ||
    fail "dnf repoquery --arch src: $(cat "$scratch/dnf.log")"
grep -qx "$url/rpm/packages/greet-$version-1.src.rpm" "$scratch/located" ||
    fail "dnf names no source RPM in the repository: $(cat "$scratch/located")"
echo "dnf names the source RPM in the repository: $(cat "$scratch/located")"

# The x86_64 package that rpmbuild wrote in the machine: the release's
# executable; installed, it prints the line; removed again.
built() {
    local package=/root/rpmbuild/RPMS/x86_64/greet-$version-1.x86_64.rpm
    on_machine main cat "$package" > "$scratch/built.rpm" || fail "$1 wrote no $package"
    rm -rf "$scratch/extracted"
    mkdir "$scratch/extracted"
    rpm2cpio "$scratch/built.rpm" | (cd "$scratch/extracted" && cpio -idm --quiet ./usr/bin/greet)
    cmp -s "$scratch/extracted/usr/bin/greet" "$release/greet-$version-amd64" ||
        fail "$1: /usr/bin/greet is not the release's greet-$version-amd64"
    on_machine main rpm -i "$package" > "$scratch/install.log" 2>&1 ||
        fail "$1: rpm -i: $(cat "$scratch/install.log")"
    status=0
    machine_command main
    deadline "${machine_command[@]}" greet > "$scratch/out" || status=$?
    [ "$status" = 0 ] || fail "$1: greet: exit status $status (124: no end within 5 s)"
    cmp -s "$scratch/out" "$scratch/expected" || fail "$1: greet wrote: $(od -c "$scratch/out")"
    on_machine main rpm -e greet 2> /dev/null || fail "$1: rpm -e greet fails"
    on_machine main rm -r /root/rpmbuild
    echo "$1: greet-$version-1.x86_64.rpm holds the release's executable; installed by rpm, it prints the line"
}

on_machine main env url="$url" sh -e -c "$rebuild" > "$scratch/rebuild.log" 2>&1 ||
    fail "docs/release.md's rebuild: $(tail -n 30 "$scratch/rebuild.log")"
grep -qiE "^ *Header V4 [A-Za-z]+/SHA512 Signature, key ID ${signer_key: -8}: OK$" "$scratch/rebuild.log" ||
    fail "rpm -Kv shows no signature of the source RPM by the signer's key: $(cat "$scratch/rebuild.log")"
built "rpmbuild --rebuild"

on_machine main curl -fsS -o /root/greet-$version.tar.gz "$url/greet-$version.tar.gz"
on_machine main unshare --net rpmbuild -ta --nodeps /root/greet-$version.tar.gz > "$scratch/ta.log" 2>&1 ||
    fail "rpmbuild -ta, offline: $(tail -n 30 "$scratch/ta.log")"
built "rpmbuild -ta, offline"
