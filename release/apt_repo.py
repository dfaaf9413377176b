"""The APT repository of the Debian packages: FOLDER/pool/ holds the
packages and the source packages (each a .dsc, its orig tarball and its
Debian part), every version that was ever published beside the others, and
FOLDER/dists/stable/ is made anew from whatever the pool holds, by
apt-ftparchive, with no database of its own (stateless): main/binary-ARCH/
Packages and Packages.gz for each architecture the pool has,
main/source/Sources and Sources.gz, which apt-get source and apt-get
build-dep read, and Release. Older versions stay installable (apt-get
install greet=1.0.0), since the pool keeps them and the index lists them all.

With a key, Release is signed as InRelease and Release.gpg, and the public
key is written as FOLDER/greet.gpg, a binary keyring for Signed-By:.
Without one they are all left out: apt refuses such a repository."""

import glob
import os
import shutil
import subprocess
import time

import compress
import gpg

SUITE = "stable"
COMPONENT = "main"
KEYRING = "greet.gpg"
POOL = os.path.join("pool", COMPONENT, "g", "greet")


def _field(package, name):
    return subprocess.run(["dpkg-deb", "--field", package, name], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()


def index(folder, mtime):
    """Writes FOLDER/dists/ from FOLDER/pool/, replacing what was there."""
    for tool, package in (("apt-ftparchive", "apt-utils"), ("dpkg-deb", "dpkg")):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is not installed: apt-get install {package}")
    packages = sorted(os.path.relpath(path, folder)
                      for path in glob.glob(os.path.join(folder, "pool", "**", "*.deb"), recursive=True))
    by_architecture = {}
    for package in packages:
        by_architecture.setdefault(_field(os.path.join(folder, package), "Architecture"), []).append(package)
    dists = os.path.join(folder, "dists")
    shutil.rmtree(dists, ignore_errors=True)
    suite = os.path.join(dists, SUITE)
    for architecture, listed in sorted(by_architecture.items()):
        # One package at a time, in the order of their names: apt-ftparchive
        # lists a folder in the order the file system gives.
        stanzas = [subprocess.run(["apt-ftparchive", "packages", package], cwd=folder, check=True,
                                  stdout=subprocess.PIPE).stdout for package in listed]
        text = b"".join(stanzas)
        binary = os.path.join(suite, COMPONENT, f"binary-{architecture}")
        os.makedirs(binary)
        with open(os.path.join(binary, "Packages"), "wb") as out:
            out.write(text)
        with open(os.path.join(binary, "Packages.gz"), "wb") as out:
            out.write(compress.gzip_9n(text))
    # The source packages, one at a time too. apt-ftparchive says, of each,
    # that no override file gives its section and priority, which apt-get
    # source does not need.
    sources = sorted(os.path.relpath(path, folder)
                     for path in glob.glob(os.path.join(folder, "pool", "**", "*.dsc"), recursive=True))
    if sources:
        text = b"".join(subprocess.run(["apt-ftparchive", "sources", dsc], cwd=folder, check=True,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
                        for dsc in sources)
        listed = os.path.join(suite, COMPONENT, "source")
        os.makedirs(listed)
        with open(os.path.join(listed, "Sources"), "wb") as out:
            out.write(text)
        with open(os.path.join(listed, "Sources.gz"), "wb") as out:
            out.write(compress.gzip_9n(text))
    fields = {
        "Origin": "greet",
        "Label": "greet",
        "Suite": SUITE,
        "Codename": SUITE,
        "Architectures": " ".join(sorted(by_architecture)),
        "Components": COMPONENT,
        "Description": "greet, one static executable that writes a greeting line",
        "Date": time.strftime("%a, %d %b %Y %H:%M:%S UTC", time.gmtime(mtime)),
    }
    options = []
    for name, value in fields.items():
        options += ["-o", f"APT::FTPArchive::Release::{name}={value}"]
    release = subprocess.run(["apt-ftparchive", *options, "release", os.path.join("dists", SUITE)], cwd=folder,
                             check=True, stdout=subprocess.PIPE).stdout
    with open(os.path.join(suite, "Release"), "wb") as out:
        out.write(release)
    return sorted(by_architecture)


def sign(folder, key):
    """InRelease and Release.gpg beside Release, and the public key as FOLDER/greet.gpg."""
    suite = os.path.join(folder, "dists", SUITE)
    gpg.clearsign(key, os.path.join(suite, "Release"), os.path.join(suite, "InRelease"))
    gpg.detach_sign(key, os.path.join(suite, "Release"), os.path.join(suite, "Release.gpg"))
    gpg.export(key, os.path.join(folder, KEYRING), armor=False)


def unsign(folder):
    """Leaves out every signature and key a keyed run would have written."""
    suite = os.path.join(folder, "dists", SUITE)
    for path in (os.path.join(suite, "InRelease"), os.path.join(suite, "Release.gpg"), os.path.join(folder, KEYRING)):
        if os.path.exists(path):
            os.remove(path)


def add(folder, packages):
    """Copies each package into the pool, beside what it holds."""
    pool = os.path.join(folder, POOL)
    os.makedirs(pool, exist_ok=True)
    for package in packages:
        shutil.copyfile(package, os.path.join(pool, os.path.basename(package)))
