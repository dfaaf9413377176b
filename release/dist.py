#!/usr/bin/env python3
"""Writes the release folder: the source tarball, greet-VERSION.tar.gz, of
the release's commit (source.py); each platform's executable as
greet-VERSION-PLATFORM, a Debian package for each platform that has a Debian
architecture, the multi-platform OCI image layout as one tar, the APT
repository of the Debian packages and of the Debian source package made from
the tarball (apt/), the dnf and zypper repository of an RPM package for each
platform that has an rpm architecture and of the source RPM (rpm/), the SPDX
document of all of them (greet-VERSION.spdx.json) and SHA256SUMS over every
file.

A release is signed by two keys in one build: GREET_GPG_KEY names the GnuPG
key that signs the repositories and the RPM packages (repositories.py), and
GREET_SIGNING_KEY the minisign secret key that signs SHA256SUMS, as
SHA256SUMS.minisig; its public key is published beside it as greet.pub, with
greet.pub.asc, its signature by the GnuPG key. Neither of those two is in
SHA256SUMS: the list cannot vouch for the key that checks it. With neither
key, everything else is made all the same, unsigned, for a try. With one of
them alone the build stops before it touches the folder: a second build,
made to add the other signature, would replace the folder and drop the
first build's.

Every file is fixed by the executables and the sources alone: the time in
the packages, the repositories, the SPDX document and the image is
SOURCE_DATE_EPOCH, and the build's default where it is unset, so two builds
give the same folder byte for byte; with a key, the signatures, made at the
time they are made, are all that differs, with the checksums of the signed
RPM packages wherever they are recorded.

It also prints docs/release.md's table of every platform's sha256, with the
compiler and linker that built it, and the image index's digest, and writes
them beside the folder as checksums.md, to be copied into docs/release.md.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The modules beside it are read, and leave no compiled copy in the tree.
sys.dont_write_bytecode = True
import apt_repo  # noqa: E402
import deb  # noqa: E402
import debian_source  # noqa: E402
import gpg  # noqa: E402
import repositories  # noqa: E402
import rpm  # noqa: E402
import rpm_repo  # noqa: E402
import sbom  # noqa: E402
import source  # noqa: E402

PLATFORM_FIELDS = ("name", "binary", "debian", "rpm", "oci", "cxx", "linker")


def platform_argument(text):
    """NAME|BINARY|DEBIAN|RPM|OCI|CXX|LINKER; DEBIAN and RPM are empty where
    the platform has none, and LINKER is the linker CXX runs, as
    -print-prog-name takes it."""
    fields = text.split("|")
    if len(fields) != len(PLATFORM_FIELDS):
        raise argparse.ArgumentTypeError(f"{text}: expected {'|'.join(field.upper() for field in PLATFORM_FIELDS)}")
    return dict(zip(PLATFORM_FIELDS, fields))


def one_platform_each(platforms, column):
    """Each architecture of COLUMN is one platform's: two would write one file."""
    seen = {}
    for platform in platforms:
        architecture = platform[column]
        if architecture and architecture in seen:
            raise SystemExit(f"platforms/: {seen[architecture]} and {platform['name']} have the same "
                             f"{column} architecture, {architecture}")
        seen[architecture] = platform["name"]


def first_line(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout.splitlines()[0]


def toolchain(cxx, linker_name):
    """The compiler's and the linker's first line of --version. GCC's driver
    names itself as it was called (g++, aarch64-linux-gnu-g++, ...): the
    table calls every one of them g++, as the test that reads it does."""
    compiler = re.sub(r"^[^ ]*[gc]\+\+[^ ]* \(", "g++ (", first_line([cxx, "--version"]))
    linker = first_line([first_line([cxx, f"-print-prog-name={linker_name}"]), "--version"])
    return compiler, linker


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def files_in(folder):
    """Every file under FOLDER, by its path from there, in one order."""
    found = []
    for where, subfolders, names in os.walk(folder):
        subfolders.sort()
        found += [os.path.relpath(os.path.join(where, name), folder) for name in names]
    return sorted(found)


def write_sums(dist):
    names = [name for name in files_in(dist) if name != "SHA256SUMS"]
    with open(os.path.join(dist, "SHA256SUMS"), "w") as out:
        for name in names:
            out.write(f"{sha256(os.path.join(dist, name))}  {name}\n")


# The minisign public key, at the release folder's root beside SHA256SUMS.
PUBLIC_KEY = "greet.pub"


def signing_key_from_environment():
    """The minisign secret key GREET_SIGNING_KEY names, or None where it is
    unset or empty."""
    key = os.environ.get("GREET_SIGNING_KEY") or None
    if key and not shutil.which("minisign"):
        raise SystemExit("GREET_SIGNING_KEY is set, but minisign is not installed: apt-get install minisign")
    if key and not os.path.isfile(key):
        raise SystemExit(f"GREET_SIGNING_KEY={key}: no such file")
    return key


def both_keys_or_neither(gpg_key, signing_key):
    """A release signed by one key alone lacks the other's signatures, and
    the build that would add them makes the folder anew: the two are given
    to one build, or neither is."""
    if bool(gpg_key) != bool(signing_key):
        given, missing = ("GREET_GPG_KEY", "GREET_SIGNING_KEY") if gpg_key else ("GREET_SIGNING_KEY", "GREET_GPG_KEY")
        raise SystemExit(f"{given} is set, but {missing} is not: a release is signed by both keys in one build, "
                         "as docs/release.md shows, or by neither; nothing was written")


def sign(dist, key, gpg_key, version):
    """SHA256SUMS.minisig, minisign's signature of SHA256SUMS, and beside it
    the public key, made from the secret key so that it is the one that
    signed, and the public key's signature by the GnuPG key. The trusted
    comment is fixed, as minisign would otherwise put the time in it; the
    signature itself, an Ed25519 one, depends on nothing else. minisign asks
    for the key's password, where it has one, for each of its two runs."""
    sums = os.path.join(dist, "SHA256SUMS")
    public = os.path.join(dist, PUBLIC_KEY)
    subprocess.run(["minisign", "-S", "-s", key, "-m", sums, "-t", f"greet {version} SHA256SUMS"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["minisign", "-R", "-s", key, "-p", public], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["minisign", "-V", "-q", "-p", public, "-m", sums], check=True)
    gpg.detach_sign(gpg_key, public, public + ".asc")


def table(platforms, index_digest):
    lines = ["| platform | compiler | linker | sha256 of its executable |", "| --- | --- | --- | --- |"]
    for platform in platforms:
        compiler, linker = toolchain(platform["cxx"], platform["linker"])
        lines.append(f"| {platform['name']} | `{compiler}` | `{linker}` | `{sha256(platform['binary'])}` |")
    names = ", ".join(platform["name"] for platform in platforms)
    lines += ["", f"Image index of {names}: `{index_digest}`"]
    return "\n".join(lines) + "\n"


# An image name as engines read one: a registry host (with its port) where
# there is one, then path components in lowercase, and no tag, which is the
# version. podman and containerd refuse any other, such as one with a
# capital in its path.
IMAGE_NAME = re.compile(r"(?:[A-Za-z0-9.-]+(?::[0-9]+)?/)?[a-z0-9]+(?:(?:[._]|__|-+)[a-z0-9]+)*"
                        r"(?:/[a-z0-9]+(?:(?:[._]|__|-+)[a-z0-9]+)*)*")


def image_name(text):
    if not IMAGE_NAME.fullmatch(text):
        raise argparse.ArgumentTypeError(f"{text}: not an image name without a tag, as registry.example.org/greet")
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dist", help="the folder to write; replaced whole")
    parser.add_argument("stage", help="a folder for what the release is made from")
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True, help="the source folder, whose commit the tarball holds")
    parser.add_argument("--build-folder", required=True,
                        help="the build folder, which the tarball leaves out where the source is no git work tree")
    parser.add_argument("--manual", required=True, help="the manual page, greet.1")
    parser.add_argument("--epoch", required=True, type=int, help="the time where SOURCE_DATE_EPOCH is unset")
    parser.add_argument("--url", required=True, help="the address the release folder is published at")
    parser.add_argument("--image-name", required=True, type=image_name,
                        help="the image's name in its tar, the repository it is published to, without the tag")
    parser.add_argument("--platform", action="append", type=platform_argument, required=True,
                        metavar="|".join(field.upper() for field in PLATFORM_FIELDS))
    parser.add_argument("--image", nargs=argparse.REMAINDER, default=[],
                        help="the rest is for image/oci.py, after its folder and images")
    arguments = parser.parse_args()
    version = arguments.version
    platforms = arguments.platform
    one_platform_each(platforms, "debian")
    one_platform_each(platforms, "rpm")
    mtime = int(os.environ.get("SOURCE_DATE_EPOCH") or arguments.epoch)
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime))
    url = arguments.url.rstrip("/")
    gpg_key = gpg.key_from_environment()
    signing_key = signing_key_from_environment()
    both_keys_or_neither(gpg_key, signing_key)
    dist = arguments.dist
    shutil.rmtree(dist, ignore_errors=True)
    os.makedirs(dist)
    os.makedirs(arguments.stage, exist_ok=True)

    # The tarball, of the commit: what the work tree has that HEAD has not,
    # the executables may hold and the tarball does not, which a release
    # made from a clean tree never meets.
    tarball = os.path.join(dist, source.file_name(version))
    differences = source.write(tarball, arguments.source, version, mtime, [arguments.build_folder, dist])
    if differences:
        print(f"warning: {source.file_name(version)} holds HEAD's tree, which {len(differences)} file(s) of the "
              f"work tree differ from, and the executables were built from the work tree: "
              f"{' '.join(line[3:] for line in differences)}", file=sys.stderr)

    executables = []
    for platform in platforms:
        name = f"greet-{version}-{platform['name']}"
        shutil.copyfile(platform["binary"], os.path.join(dist, name))
        os.chmod(os.path.join(dist, name), 0o755)
        executables.append((platform["name"], f"linux/{platform['oci']}", name))

    # The Debian packages, and the APT repository of the same files.
    if any(platform["debian"] for platform in platforms) and not shutil.which("dpkg-deb"):
        raise SystemExit("dpkg-deb is not installed: apt-get install dpkg")
    packages = []
    for platform in platforms:
        if platform["debian"]:
            name = f"greet_{version}_{platform['debian']}.deb"
            deb.build(platform["binary"], arguments.manual, version, platform["debian"], os.path.join(dist, name),
                      os.path.join(arguments.stage, "deb"), mtime)
            packages.append(("deb", platform["debian"], version, name, platform["name"]))
    if packages:
        apt_repo.add(os.path.join(dist, "apt"), [os.path.join(dist, path) for _, _, _, path, _ in packages])
    # The Debian source package, beside them in the pool, whatever platforms
    # are configured: it builds any architecture of the table.
    debian_sources = debian_source.build(tarball, version, mtime, os.path.join(dist, "apt", apt_repo.POOL),
                                         arguments.stage)

    # The RPM packages, in the dnf and zypper repository; a few rpmbuilds at
    # once, each in a folder of its own.
    rpm_platforms = [platform for platform in platforms if platform["rpm"]]
    rpm_packages = os.path.join(dist, "rpm", rpm_repo.PACKAGES)
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        built = pool.map(lambda platform: rpm.build(platform["binary"], version, platform["rpm"], tarball,
                                                    rpm_packages, mtime, url), rpm_platforms)
        source_rpm = pool.submit(rpm.build_source, version, tarball, rpm_packages, mtime, url)
        for platform, path in zip(rpm_platforms, built):
            packages.append(("rpm", platform["rpm"], f"{version}-1", os.path.relpath(path, dist), platform["name"]))
        source_rpm = source_rpm.result()
    repositories.make(dist, mtime, url, gpg_key)

    layout = os.path.join(arguments.stage, "image")
    images = [f"{platform['oci']}={platform['binary']}" for platform in arguments.platform]
    subprocess.run([sys.executable, os.path.join(HERE, "..", "image", "oci.py"), layout, *images,
                    "--tag", version, "--name", f"{arguments.image_name}:{version}",
                    "--archive", os.path.join(dist, f"greet-{version}-oci.tar"), *arguments.image],
                   check=True, env=environment, stdout=subprocess.DEVNULL)
    with open(os.path.join(layout, "index.json")) as f:
        index_digest = json.load(f)["manifests"][0]["digest"]

    sources = [("tarball", version, os.path.relpath(tarball, dist)),
               ("deb", debian_source.debian_version(version), os.path.relpath(debian_sources[-1], dist)),
               ("rpm", f"{version}-1", os.path.relpath(source_rpm, dist))]
    sbom.write(os.path.join(dist, f"greet-{version}.spdx.json"), dist, version, mtime, url, executables, packages,
               f"greet-{version}-oci.tar", sources)
    write_sums(dist)
    if signing_key:
        sign(dist, signing_key, gpg_key, version)
    for where, subfolders, names in os.walk(dist):
        for name in subfolders + names:
            os.utime(os.path.join(where, name), (mtime, mtime))
    os.utime(dist, (mtime, mtime))

    checksums = table(platforms, index_digest)
    with open(os.path.join(arguments.stage, "checksums.md"), "w") as out:
        out.write(checksums)
    print(checksums, end="")
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        listed = len(f.readlines())
    print(f"{dist}: {len(files_in(dist))} files, {listed} listed in SHA256SUMS; "
          + (f"signed: the repositories, the RPM packages and {PUBLIC_KEY} by GnuPG, SHA256SUMS by minisign"
             if signing_key else "nothing signed"))


if __name__ == "__main__":
    main()
