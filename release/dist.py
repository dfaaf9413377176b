#!/usr/bin/env python3
"""Writes the release folder: each platform's executable as
hello-VERSION-PLATFORM, a Debian package for each platform that has a Debian
architecture, the multi-platform OCI image layout as one tar, SHA256SUMS over
all of them and, when HELLO_SIGNING_KEY names a minisign secret key,
SHA256SUMS.minisig.

Every file is fixed by the executables and the sources alone: the time in
the packages and the image is SOURCE_DATE_EPOCH, and the build's default
where it is unset, so two builds give the same folder byte for byte.

It also prints docs/release.md's table of every platform's sha256, with the
compiler and linker that built it, and the image index's digest, and writes
them beside the folder as checksums.md, to be copied into docs/release.md.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import deb  # noqa: E402


def platform_argument(text):
    """NAME|BINARY|DEBIAN|OCI|CXX|LINKER; DEBIAN is empty where there is none,
    and LINKER is the linker CXX runs, as -print-prog-name takes it."""
    fields = text.split("|")
    if len(fields) != 6:
        raise argparse.ArgumentTypeError(f"{text}: expected NAME|BINARY|DEBIAN|OCI|CXX|LINKER")
    return dict(zip(("name", "binary", "debian", "oci", "cxx", "linker"), fields))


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


def write_sums(dist):
    names = sorted(name for name in os.listdir(dist) if name != "SHA256SUMS")
    with open(os.path.join(dist, "SHA256SUMS"), "w") as out:
        for name in names:
            out.write(f"{sha256(os.path.join(dist, name))}  {name}\n")


def sign(dist, key, version):
    """minisign's signature of SHA256SUMS. The trusted comment is fixed, as
    minisign would otherwise put the time in it; the signature itself, an
    Ed25519 one, depends on nothing else."""
    if not shutil.which("minisign"):
        raise SystemExit("HELLO_SIGNING_KEY is set, but minisign is not installed: apt-get install minisign")
    subprocess.run(["minisign", "-S", "-s", key, "-m", os.path.join(dist, "SHA256SUMS"),
                    "-t", f"hello {version} SHA256SUMS"], check=True, stdout=subprocess.DEVNULL)


def table(platforms, index_digest):
    lines = ["| platform | compiler | linker | sha256 of its executable |", "| --- | --- | --- | --- |"]
    for platform in platforms:
        compiler, linker = toolchain(platform["cxx"], platform["linker"])
        lines.append(f"| {platform['name']} | `{compiler}` | `{linker}` | `{sha256(platform['binary'])}` |")
    names = ", ".join(platform["name"] for platform in platforms)
    lines += ["", f"Image index of {names}: `{index_digest}`"]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dist", help="the folder to write; replaced whole")
    parser.add_argument("stage", help="a folder for what the release is made from")
    parser.add_argument("--version", required=True)
    parser.add_argument("--manual", required=True, help="the manual page, hello.1")
    parser.add_argument("--epoch", required=True, type=int, help="the time where SOURCE_DATE_EPOCH is unset")
    parser.add_argument("--platform", action="append", type=platform_argument, required=True,
                        metavar="NAME|BINARY|DEBIAN|OCI|CXX")
    parser.add_argument("--image", nargs=argparse.REMAINDER, default=[],
                        help="the rest is for image/oci.py, after its folder and images")
    arguments = parser.parse_args()
    version = arguments.version
    mtime = int(os.environ.get("SOURCE_DATE_EPOCH", arguments.epoch))
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime))
    dist = arguments.dist
    shutil.rmtree(dist, ignore_errors=True)
    os.makedirs(dist)
    os.makedirs(arguments.stage, exist_ok=True)

    for platform in arguments.platform:
        target = os.path.join(dist, f"hello-{version}-{platform['name']}")
        shutil.copyfile(platform["binary"], target)
        os.chmod(target, 0o755)

    if any(platform["debian"] for platform in arguments.platform) and not shutil.which("dpkg-deb"):
        raise SystemExit("dpkg-deb is not installed: apt-get install dpkg")
    for platform in arguments.platform:
        if platform["debian"]:
            deb.build(platform["binary"], arguments.manual, version, platform["debian"],
                      os.path.join(dist, f"hello_{version}_{platform['debian']}.deb"),
                      os.path.join(arguments.stage, "deb"), mtime)

    layout = os.path.join(arguments.stage, "image")
    images = [f"{platform['oci']}={platform['binary']}" for platform in arguments.platform]
    subprocess.run([sys.executable, os.path.join(HERE, "..", "image", "oci.py"), layout, *images,
                    "--tag", version, "--name", f"docker.io/library/hello:{version}",
                    "--archive", os.path.join(dist, f"hello-{version}-oci.tar"), *arguments.image],
                   check=True, env=environment, stdout=subprocess.DEVNULL)
    with open(os.path.join(layout, "index.json")) as f:
        index_digest = json.load(f)["manifests"][0]["digest"]

    write_sums(dist)
    key = os.environ.get("HELLO_SIGNING_KEY")
    if key:
        sign(dist, key, version)
    for name in os.listdir(dist):
        os.utime(os.path.join(dist, name), (mtime, mtime))

    checksums = table(arguments.platform, index_digest)
    with open(os.path.join(arguments.stage, "checksums.md"), "w") as out:
        out.write(checksums)
    print(checksums, end="")
    print(f"{dist}: {len(os.listdir(dist))} files, listed in SHA256SUMS{' and signed' if key else ''}")


if __name__ == "__main__":
    main()
