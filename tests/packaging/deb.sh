# Each Debian package of the release: lintian reports no error and no
# warning (the statically linked executable is overridden in the package);
# it is Multi-Arch: foreign, its Maintainer is the copyright file's
# Upstream-Contact, its gzipped page and changelog are what gzip -9n writes,
# and its Installed-Size is what dpkg-gencontrol counts for its files;
# installed with dpkg into an empty root, /usr/bin/greet is the platform's
# build byte for byte and prints the line, under the platform's qemu where
# it is not the host's (a platform no emulator here runs, x32, is not run),
# and man reads the page; purged again, nothing of it
# is left.
# Usage: deb.sh SOURCE_DIR BUILD_DIR VERSION [NAME|DEBIAN|BINARY|QEMU|CPU]...
source "$(dirname "$0")/common.sh"
source_dir=$1
build=$2
version=$3
shift 3
command -v dpkg > /dev/null || unavailable "dpkg is not installed"
command -v dpkg-gencontrol > /dev/null || unavailable "dpkg-gencontrol is not installed (dpkg-dev)"
command -v lintian > /dev/null || unavailable "lintian is not installed"
command -v man > /dev/null || unavailable "man is not installed"
[ "$(id -u)" = 0 ] || unavailable "dpkg --root needs root to give the files their owner"
dist=$build/dist

packages=()
for platform in "$@"; do
    IFS='|' read -r name debian binary qemu cpu <<< "$platform"
    [ -n "$debian" ] && packages+=("$dist/greet_${version}_$debian.deb")
done
[ ${#packages[@]} -gt 0 ] || unavailable "no configured platform has a Debian architecture"
# Its tags are what count, read from what it prints: with the overridden
# ones shown, an exit status would count those too. (As root, lintian also
# advises against running as root, which is no tag.) Debian 12's lintian
# knows no ELF signature for some architectures dpkg has (loong64,
# mipsn32, mipsn32el, mips64r6el: none in its data/binaries/arch-regex), so
# for those it takes the right executable for another architecture's; there,
# and only there, those two tags say nothing about the package, and the
# executable's own headers are checked by the ELF tests, byte for byte the
# same file.
arch_regex=/usr/share/lintian/data/binaries/arch-regex
overridden=0
for package in "${packages[@]}"; do
    debian=$(dpkg-deb --field "$package" Architecture)
    report=$(timeout 120 lintian --fail-on none --show-overrides "$package" 2>&1) ||
        fail "lintian $debian: $(grep -v 'running with root privileges' <<< "$report")"
    tags=$(grep -E '^[EW]: ' <<< "$report" || true)
    if ! grep -q "^$debian " "$arch_regex" 2> /dev/null; then
        tags=$(grep -vE '^(E: greet: binary-from-other-architecture|W: greet: unknown-architecture) ' <<< "$tags" || true)
        echo "lintian $debian: knows no ELF signature for this architecture; its architecture tags are left out"
    fi
    [ -z "$tags" ] || fail "lintian $debian: $tags"
    # The package overrides the statically linked executable, and says why.
    grep -q '^O: greet: statically-linked-binary \[usr/bin/greet\]$' <<< "$report" ||
        fail "lintian $debian: no override of the static executable: $report"
    grep -q '^N: greet links nothing on purpose' <<< "$report" || fail "lintian $debian: shows no reason for the override"
    overridden=$((overridden + 1))
done
echo "lintian: no error or warning in $overridden package(s), each overriding its static executable with the reason"

# The fields and the compressed files, against the tools that say what they
# should be. dpkg-gencontrol counts Installed-Size over a package's tree, in
# a source tree of its own here, with the package's files as they unpack.
contact=$(sed -n 's/^Upstream-Contact: *//p' "$source_dir/release/debian/copyright")
gzip -9n < "$source_dir/man/greet.1" > "$scratch/greet.1.gz"
gzip -9n < "$source_dir/release/debian/changelog" > "$scratch/changelog.gz"
mkdir -p "$scratch/source/debian"
cp "$source_dir/release/debian/changelog" "$scratch/source/debian/changelog"
printf 'Source: greet\nMaintainer: %s\n\nPackage: greet\nArchitecture: any\nDescription: greet\n greet\n' "$contact" \
    > "$scratch/source/debian/control"
for package in "${packages[@]}"; do
    debian=$(dpkg-deb --field "$package" Architecture)
    [ "$(dpkg-deb --field "$package" Multi-Arch)" = foreign ] || fail "$debian: not Multi-Arch: foreign"
    [ "$(dpkg-deb --field "$package" Maintainer)" = "$contact" ] ||
        fail "$debian: Maintainer $(dpkg-deb --field "$package" Maintainer), not the copyright file's $contact"
    rm -rf "$scratch/source/debian/greet"
    dpkg-deb -x "$package" "$scratch/source/debian/greet"
    cmp -s "$scratch/source/debian/greet/usr/share/man/man1/greet.1.gz" "$scratch/greet.1.gz" ||
        fail "$debian: the manual page is not what gzip -9n writes"
    cmp -s "$scratch/source/debian/greet/usr/share/doc/greet/changelog.gz" "$scratch/changelog.gz" ||
        fail "$debian: the changelog is not what gzip -9n writes"
    counted=$(cd "$scratch/source" && dpkg-gencontrol -pgreet -Pdebian/greet -O 2> /dev/null |
        sed -n 's/^Installed-Size: //p')
    [ "$(dpkg-deb --field "$package" Installed-Size)" = "$counted" ] ||
        fail "$debian: Installed-Size $(dpkg-deb --field "$package" Installed-Size); dpkg-gencontrol counts $counted"
done
echo "${#packages[@]} package(s): Multi-Arch: foreign, Maintainer $contact, gzip -9n's bytes," \
    "Installed-Size as dpkg-gencontrol counts it"

for platform in "$@"; do
    IFS='|' read -r name debian binary qemu cpu <<< "$platform"
    [ -n "$debian" ] || { echo "$name: no Debian architecture, no package"; continue; }
    package=$dist/greet_${version}_$debian.deb
    root=$scratch/$debian
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : > "$root/var/lib/dpkg/status"
    timeout 30 dpkg --root="$root" --add-architecture "$debian"
    timeout 30 dpkg --root="$root" --install "$package" > /dev/null || fail "$debian: dpkg --install failed"

    cmp -s "$root/usr/bin/greet" "$binary" || fail "$debian: /usr/bin/greet is not $binary"
    [ "$(stat -c %a "$root/usr/bin/greet")" = 755 ] || fail "$debian: /usr/bin/greet has mode $(stat -c %a "$root/usr/bin/greet")"
    status=0
    ran=ran
    if [ "$name" = amd64 ]; then
        timeout 5 "$root/usr/bin/greet" > "$scratch/out" || status=$?
    elif [ -n "$qemu" ]; then
        command -v "$qemu" > /dev/null || unavailable "$qemu is not installed"
        timeout 5 "$qemu" -cpu "$cpu" "$root/usr/bin/greet" > "$scratch/out" || status=$?
    else
        # No emulator here runs it (x32): that the installed file is the
        # build, byte for byte, is what can be checked.
        ran="not run (no emulator here runs it)"
    fi
    if [ "$ran" = ran ]; then
        [ "$status" = 0 ] || fail "$debian: /usr/bin/greet: exit status $status (124: no end within 5 s)"
        cmp -s "$scratch/out" "$scratch/expected" || fail "$debian: /usr/bin/greet wrote: $(od -c "$scratch/out")"
    fi

    page=$(MANPAGER=cat MANWIDTH=80 timeout 5 man -l "$root/usr/share/man/man1/greet.1.gz" 2> "$scratch/man.err") ||
        fail "$debian: man -l: $(cat "$scratch/man.err")"
    grep -q 'Hello, World!' <<< "$page" || fail "$debian: man -l does not show the line"
    [ -e "$root/usr/share/doc/greet/copyright" ] || fail "$debian: no /usr/share/doc/greet/copyright"
    [ -e "$root/usr/share/doc/greet/changelog.gz" ] || fail "$debian: no /usr/share/doc/greet/changelog.gz"

    timeout 30 dpkg --root="$root" --purge greet > /dev/null || fail "$debian: dpkg --purge failed"
    # dpkg's own database is all that may stay.
    left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
        -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*' | tr '\n' ' ')
    [ -z "$left" ] || fail "$debian: left after purge: $left"
    left=$(cd "$root/var/lib/dpkg/info" && ls | { grep -vx format || true; } | tr '\n' ' ')
    [ -z "$left" ] || fail "$debian: dpkg still keeps: $left"
    echo "$debian: installed, $ran, read its manual, purged, nothing left"
done
