# Each RPM package of the release. The release folder has one for each
# configured platform with an rpm architecture, and the source package,
# and nothing else (no debuginfo package). Each holds /usr/bin/greet, the platform's executable
# byte for byte, mode 0755 and root's; the manual page as gzip -9n writes
# it; the licence in /usr/share/licenses/greet/; nothing else (no build-id
# links). Its build time is SOURCE_DATE_EPOCH. The source package holds
# greet.spec and the release's tarball, byte for byte, and nothing else. Signed as
# a release signs them
# (release/repositories.py, with a throwaway key that a private rpm database
# trusts), rpmlint with release/rpm/rpmlint.toml reports nothing; without it,
# rpmlint reports what each of its filters lets pass, so that none is stale.
# Usage: rpm.sh SOURCE_DIR BUILD_DIR VERSION DEFAULT_EPOCH [NAME|RPM|BINARY]...
source "$(dirname "$0")/package_manager.sh"
epoch=${SOURCE_DATE_EPOCH:-$4}
shift 4
need_tools rpm rpm2cpio cpio rpmlint rpmsign createrepo_c python3 gzip
packages=$build/dist/rpm/packages
config=$source_dir/release/rpm/rpmlint.toml
# The test's own rpm database, and rpmlint's spelling dictionaries.
private_home

read_platforms "$@"
expected=()
for arch in "${arches[@]}"; do
    expected+=("greet-$version-1.$arch.rpm")
done
[ ${#expected[@]} -gt 0 ] || unavailable "no configured platform has an rpm architecture"
expected+=("greet-$version-1.src.rpm")
present=$(cd "$packages" && ls | LC_ALL=C sort | tr '\n' ' ')
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort | tr '\n' ' ')
[ "$present" = "$wanted" ] || fail "rpm/packages holds $present; the configured platforms make $wanted"

gzip -9n < "$source_dir/man/greet.1" > "$scratch/greet.1.gz"
files="/usr/bin/greet /usr/share/licenses/greet /usr/share/licenses/greet/LICENSE /usr/share/man/man1/greet.1.gz "
for platform in "$@"; do
    IFS='|' read -r name arch binary <<< "$platform"
    [ -n "$arch" ] || continue
    package=$packages/greet-$version-1.$arch.rpm
    listed=$(rpm -qp --nosignature --qf '[%{FILENAMES}\n]' "$package" | LC_ALL=C sort | tr '\n' ' ')
    [ "$listed" = "$files" ] || fail "$arch: the package holds $listed"
    header=$(rpm -qp --nosignature \
        --qf '%{ARCH} %{BUILDTIME} [%{FILEMODES:perms}:%{FILEUSERNAME}:%{FILEGROUPNAME} ]' "$package")
    [ "$header" = "$arch $epoch -rwxr-xr-x:root:root drwxr-xr-x:root:root -rw-r--r--:root:root -rw-r--r--:root:root " ] ||
        fail "$arch: architecture, build time and file modes: $header"
    root=$scratch/$arch
    mkdir "$root"
    rpm2cpio "$package" | (cd "$root" && cpio -idm --quiet) || fail "$arch: rpm2cpio | cpio fails"
    cmp -s "$root/usr/bin/greet" "$binary" || fail "$arch: /usr/bin/greet is not $binary"
    cmp -s "$root/usr/share/man/man1/greet.1.gz" "$scratch/greet.1.gz" ||
        fail "$arch: the manual page is not what gzip -9n writes"
    cmp -s "$root/usr/share/licenses/greet/LICENSE" "$source_dir/LICENSE" || fail "$arch: the licence is not LICENSE"
    rm -rf "$root"
done
echo "$((${#expected[@]} - 1)) package(s), each holding its platform's executable, the page gzipped and the licence, built at $epoch"
source_package=$packages/greet-$version-1.src.rpm
listed=$(rpm -qp --nosignature --qf '[%{FILENAMES}\n]' "$source_package" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "greet-$version.tar.gz greet.spec " ] || fail "the source package holds $listed"
mkdir "$scratch/source"
rpm2cpio "$source_package" | (cd "$scratch/source" && cpio -idm --quiet) || fail "the source package: rpm2cpio | cpio fails"
cmp -s "$scratch/source/greet-$version.tar.gz" "$build/dist/greet-$version.tar.gz" ||
    fail "the source package's tarball is not the release's greet-$version.tar.gz"
cmp -s "$scratch/source/greet.spec" "$source_dir/release/rpm/greet.spec" || fail "the source package's spec is not release/rpm/greet.spec"
echo "the source package holds the release's tarball and greet.spec"

# rpmlint, on the packages as a release with a key signs them, the key in
# the test's rpm database.
throwaway_key signer
release_copy rpm
url=http://127.0.0.1
publish "$www"
gpg --homedir "$signer_home" --armor --export "$signer_key" > "$scratch/key.asc"
rpm --import "$scratch/key.asc"
report=$(timeout 120 rpmlint -c "$config" "$www"/rpm/packages/*.rpm 2>&1) ||
    fail "rpmlint: $report"
grep -q " 0 errors, 0 warnings, 0 badness;" <<< "$report" || fail "rpmlint: $report"
echo "rpmlint, with release/rpm/rpmlint.toml: nothing to report in ${#expected[@]} signed package(s)"
report=$(timeout 120 rpmlint "$www"/rpm/packages/*.rpm 2>&1 || true)
while read -r filter; do
    grep -qE -- "$filter" <<< "$report" || fail "rpmlint.toml filters \"$filter\", which rpmlint no longer reports: $report"
done < <(python3 -c 'import sys, tomllib
print("\n".join(tomllib.load(open(sys.argv[1], "rb"))["Filters"]))' "$config")
echo "without it, rpmlint reports what each of its filters lets pass"
