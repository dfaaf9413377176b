# Two builds of the same sources, from two different source folders into two
# different build folders at two different times, give a byte-identical
# program for every platform, the same image and the same release folder
# (build/dist: executables, Debian and RPM packages, the APT and dnf
# repositories, the image tar, the SPDX document and SHA256SUMS), byte for
# byte.
# Usage: reproducible.sh SOURCE_DIR CXX_COMPILER PLATFORMS
source "$(dirname "$0")/common.sh"
source_dir=$1
compiler=$2
platforms=$3
command -v python3 > /dev/null || unavailable "python3 is not installed, which the image needs"
command -v dpkg-deb > /dev/null || unavailable "dpkg-deb is not installed, which the release needs"
command -v apt-ftparchive > /dev/null || unavailable "apt-ftparchive is not installed, which the release needs"
command -v rpmbuild > /dev/null || unavailable "rpmbuild is not installed, which the release needs"
command -v createrepo_c > /dev/null || unavailable "createrepo_c is not installed, which the release needs"
# The release is never signed here, whatever keys the environment names.
export GREET_SIGNING_KEY= GREET_GPG_KEY=

# The sources as they are, without any build folder or repository, taken
# once, so that both builds have the same ones while the tree changes (a
# source folder that is no git work tree is the release's tarball whole).
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf "$scratch/sources.tar" .
build_in() {
    local sources=$scratch/$1 build=$scratch/$2
    mkdir -p "$sources"
    tar -C "$sources" -xf "$scratch/sources.tar"
    cmake -S "$sources" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" \
          "-DGREET_PLATFORMS=$platforms" -DGREET_TESTS=OFF -DGREET_BENCH=OFF > /dev/null
    cmake --build "$build" -j "$(nproc)" --target greet image dist > /dev/null
}

build_in first/greet first-build
sleep 1.1
# Other paths of other lengths, and sources that look older.
build_in "second/a longer/source path" elsewhere/build-two
find "$scratch/second" -type f -exec touch -d '2001-02-03 04:05:06' {} +
cmake --build "$scratch/elsewhere/build-two" -j "$(nproc)" --target greet image dist > /dev/null

one=$scratch/first-build
two=$scratch/elsewhere/build-two
cmp "$one/greet" "$two/greet" || fail "the two programs differ"
compared=1
for binary in "$one"/platforms/*/greet; do
    [ -e "$binary" ] || continue
    name=${binary#"$one/"}
    cmp "$binary" "$two/$name" || fail "the two builds of $name differ"
    compared=$((compared + 1))
done
cmp "$one/image/index.json" "$two/image/index.json" || fail "the two images have different manifests"
diff -r "$one/image" "$two/image" > /dev/null || fail "the two image layouts differ"
released=$(cd "$one/dist" && ls | tr '\n' ' ')
files=$(find "$one/dist" -type f | wc -l)
diff -r "$one/dist" "$two/dist" || fail "the two release folders differ"
echo "$compared platform(s): the same bytes from both builds"
echo "greet: sha256 $(sha256sum < "$one/greet" | cut -d' ' -f1)"
echo "image: $(grep -o 'sha256:[0-9a-f]*' "$one/image/index.json")"
echo "release: the same $files files: $released"
