# The source tarball, greet-VERSION.tar.gz, from two clones of the tree's
# commit, in two folders of other paths, at two times, the second with its
# files given an old time and no permission for others, one file of its
# work tree changed and another added that git does not track: the two
# releases' tarballs are the same bytes, and so are their Debian source
# packages (the .dsc, the orig tarball, the Debian part) and their source
# RPMs. The tarball holds HEAD's tree and nothing else, under greet-VERSION/
# (git status finds nothing to say of it, taken as a work tree of the
# clone), its names in order, every entry with the time SOURCE_DATE_EPOCH,
# owner 0 and mode 0644 or 0755, and it is what gzip -9n writes; SHA256SUMS
# lists it, and the Debian source package's orig tarball is the same bytes.
# A tarball with one file changed does not verify: sha256sum -c of
# SHA256SUMS fails for it, and so does dpkg-source -x of the .dsc that has it
# as its orig tarball; the same tarball unpacked and packed again unchanged,
# by the release's own script, verifies by both, so that what fails is the
# change.
# Usage: tarball.sh SOURCE_DIR CXX_COMPILER VERSION DEFAULT_EPOCH
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/source_release.sh"
source_dir=$1
compiler=$2
version=$3
epoch=${SOURCE_DATE_EPOCH:-$4}
need_tools git python3 gzip dpkg-deb dpkg-source apt-ftparchive rpmbuild createrepo_c
name=greet-$version.tar.gz
debian_files=("greet_$version.orig.tar.gz" "greet_$version-1.debian.tar.xz" "greet_$version-1.dsc")

clone_source first
build_release first amd64
first=$release
first_clone=$clone
sleep 1.1
clone_source "second/a longer path"
# The work tree is not the commit: a change, an untracked file, other modes
# and times. None of them may reach the tarball.
printf 'not committed\n' >> "$clone/README.md"
printf 'not tracked\n' > "$clone/untracked.txt"
find "$clone" -path "$clone/.git" -prune -o -type f -exec touch -d '2001-02-03 04:05:06' {} + -exec chmod go-rwx {} +
build_release "second/a longer path" amd64
second=$release
grep -q "warning: $name holds HEAD's tree, which 2 file(s) of the work tree differ from" "$scratch/second/a longer path.log" ||
    fail "the dist target does not warn of the work tree's changes: $(cat "$scratch/second/a longer path.log")"
for file in "$name" "${debian_files[@]/#/apt/pool/main/g/greet/}" "rpm/packages/greet-$version-1.src.rpm"; do
    cmp "$first/$file" "$second/$file" || fail "the two clones' releases have different $file"
done
echo "two clones, the second's work tree changed: the same $name, Debian source package and source RPM," \
    "sha256 $(sha256sum < "$first/$name" | cut -d' ' -f1)"

# HEAD's tree, as the clone's index has it, against the tarball unpacked.
mkdir "$scratch/unpacked"
tar -C "$scratch/unpacked" -xzf "$first/$name"
[ "$(ls "$scratch/unpacked")" = "greet-$version" ] || fail "the tarball's top is not greet-$version/ alone: $(ls "$scratch/unpacked")"
said=$(git -C "$first_clone" --work-tree="$scratch/unpacked/greet-$version" status --porcelain --untracked-files=all) ||
    fail "git status of the tarball unpacked"
[ -z "$said" ] || fail "the tarball is not HEAD's tree: $said"
python3 - "$first/$name" "$version" "$epoch" <<'PYTHON' || fail "the tarball's entries or its gzip header"
import sys, tarfile
path, version, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(path, "rb") as f:
    header = f.read(10)
# gzip's header (RFC 1952): FLG with no FNAME (8), MTIME 0.
if header[3] & 8 or header[4:8] != bytes(4):
    sys.exit(f"the gzip header holds a name or a time: {header.hex()}")
members = tarfile.open(path).getmembers()
names = [m.name + "/" if m.isdir() else m.name for m in members]
if names != sorted(names, key=str.encode):
    sys.exit("the names are not in order")
for m in members:
    executable = m.isdir() or m.mode & 0o100
    wrong = (m.mtime != epoch or (m.uid, m.gid, m.uname, m.gname) != (0, 0, "", "")
             or m.mode != (0o755 if executable else 0o644) or not (m.isdir() or m.isfile())
             or not (m.name + "/").startswith(f"greet-{version}/"))
    if wrong:
        sys.exit(f"{m.name}: time {m.mtime}, owner {m.uid}:{m.gid} {m.uname}:{m.gname}, mode {m.mode:o}")
print(f"{len(members)} entries in order, each at {epoch}, root's, 0644 or 0755; no name or time in the gzip header")
PYTHON
gzip -dc "$first/$name" | gzip -9n | cmp -s - "$first/$name" || fail "the tarball is not what gzip -9n writes"
cmp -s "$first/$name" "$first/apt/pool/main/g/greet/greet_$version.orig.tar.gz" ||
    fail "greet_$version.orig.tar.gz is not the tarball"
grep -qx "[0-9a-f]\{64\}  $name" "$first/SHA256SUMS" || fail "SHA256SUMS does not list $name"
echo "the tarball holds HEAD's tree alone, is what gzip -9n writes, is the orig tarball, and SHA256SUMS lists it"

# Packed again by the release's script, unchanged and with one file changed.
mkdir "$scratch/changed"
cp -a "$scratch/unpacked/greet-$version" "$scratch/changed/greet-$version"
printf '\n' >> "$scratch/changed/greet-$version/README.md"
for case in unpacked changed; do
    rm -rf "$scratch/check"
    cp -a "$first" "$scratch/check"
    SOURCE_DATE_EPOCH=$epoch python3 "$first_clone/release/source.py" "$scratch/$case/greet-$version" "$version" \
        "$scratch/check/$name"
    mkdir "$scratch/check/debian"
    cp "$scratch/check/$name" "$scratch/check/debian/greet_$version.orig.tar.gz"
    cp "$first/apt/pool/main/g/greet/greet_$version-1".* "$scratch/check/debian/"
    sums=0
    (cd "$scratch/check" && sha256sum -c --strict --quiet SHA256SUMS) > "$scratch/sums.log" 2>&1 || sums=$?
    extracted=0
    (cd "$scratch/check/debian" && dpkg-source -x "greet_$version-1.dsc" out) > "$scratch/dsc.log" 2>&1 || extracted=$?
    if [ "$case" = unpacked ]; then
        cmp -s "$scratch/check/$name" "$first/$name" || fail "the tarball packed again unchanged is not the same bytes"
        [ "$sums" = 0 ] || fail "sha256sum -c rejects the tarball packed again unchanged: $(cat "$scratch/sums.log")"
        [ "$extracted" = 0 ] || fail "dpkg-source -x rejects the tarball packed again unchanged: $(cat "$scratch/dsc.log")"
        echo "packed again unchanged, by release/source.py: the same bytes, which SHA256SUMS and the .dsc accept"
    else
        [ "$sums" != 0 ] && grep -qx "$name: FAILED" "$scratch/sums.log" ||
            fail "sha256sum -c accepts a tarball with README.md changed: $(cat "$scratch/sums.log")"
        [ "$extracted" != 0 ] && grep -q "greet_$version.orig.tar.gz" "$scratch/dsc.log" ||
            fail "dpkg-source -x accepts an orig tarball with README.md changed: $(cat "$scratch/dsc.log")"
        echo "with README.md changed: sha256sum -c says $(grep -x "$name: FAILED" "$scratch/sums.log");" \
            "dpkg-source -x says $(grep -m 1 "greet_$version.orig.tar.gz" "$scratch/dsc.log")"
    fi
done
