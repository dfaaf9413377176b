#!/usr/bin/env python3
"""Builds the RPM packages of the release with rpmbuild, from
release/rpm/greet.spec and the release's tarball (source.py): the package of
one platform's executable, for the architecture as rpm names it, and the
source package, greet-VERSION-1.src.rpm, which holds greet.spec and the
tarball, and from which rpmbuild --rebuild makes the package of the machine's
architecture again.

The release does not build the executable twice: it defines
greet_executable, the executable its build has made, which greet.spec's build
step takes as it is; the manual page (gzipped as gzip -9n writes it, the same
bytes as in the Debian package) and the licence come from the tarball.
greet.spec runs nothing after its install step (its __spec_install_post is empty):
no brp script, so nothing strips the executable, and Debian's brp-compress, a
bash script that its dash runs, has no chance to leave the page uncompressed
with "read: Illegal option -d". No build-id links and no debuginfo package
are made, so /usr/bin/greet is the platform's executable byte for byte.

Every byte is fixed: the build time is SOURCE_DATE_EPOCH, every file's time
is clamped to it, the build host is a fixed name, every file is root's, the
payload is gzip at level 9 (greet.spec says so itself, for a packager's
rebuild too), and rpmbuild works in a folder of its own with HOME there, so
that no ~/.rpmmacros of the one who builds takes part. Its folder is under
the system's temporary folder, as rpmbuild runs its scripts by paths it does
not quote, which the build folder may not be without spaces.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The modules beside it are read, and leave no compiled copy in the tree.
sys.dont_write_bytecode = True
import project  # noqa: E402
import source  # noqa: E402

SPEC = os.path.join(HERE, "rpm", "greet.spec")
BUILD_HOST = "reproducible"


def file_name(version, architecture):
    """The package's file name, as rpmbuild is told to write it."""
    return f"greet-{version}-1.{architecture}.rpm"


def source_file_name(version):
    return f"greet-{version}-1.src.rpm"


def _rpmbuild(mode, version, tarball, mtime, url, executable=None, architecture=None):
    """Runs rpmbuild -bb or -bs in a folder of its own; returns the path of
    what it wrote there and the folder, which the caller removes."""
    if not shutil.which("rpmbuild"):
        raise SystemExit("rpmbuild is not installed: apt-get install rpm")
    work = tempfile.mkdtemp(prefix="greet-rpmbuild.")
    sources = os.path.join(work, "sources")
    os.makedirs(sources)
    # The source package holds both with their times, clamped to
    # SOURCE_DATE_EPOCH where they are newer: they are given that time.
    recipe = os.path.join(sources, os.path.basename(SPEC))
    for original, copy in ((tarball, os.path.join(sources, source.file_name(version))), (SPEC, recipe)):
        shutil.copyfile(original, copy)
        os.utime(copy, (mtime, mtime))
    # The source package also holds greet.spec as rpmbuild expanded it, with
    # the folders it works in: for it they are named from the folder it runs
    # in, the same wherever that is.
    top = "." if mode == "-bs" else work
    name, _ = project.contact_name_and_address()
    macros = {
        "greet_version": version,
        "greet_url": url,
        "packager": project.contact(),
        "vendor": name,
        "_topdir": os.path.join(top, "top"),
        "_tmppath": os.path.join(top, "tmp"),
        "_sourcedir": os.path.join(top, "sources"),
        "_rpmdir": os.path.join(top, "out"),
        "_srcrpmdir": os.path.join(top, "out"),
        "_rpmfilename": "%%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm",
    }
    command = ["rpmbuild", mode, "--quiet"]
    if executable:
        macros["greet_executable"] = executable
        command += ["--target", architecture]
    os.makedirs(os.path.join(work, "tmp"))
    for key, value in macros.items():
        command += ["--define", f"{key} {value}"]
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime), HOME=work, LC_ALL="C")
    result = subprocess.run(command + [recipe], cwd=work, env=environment, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    built = os.path.join(work, "out", file_name(version, architecture) if executable else source_file_name(version))
    if result.returncode != 0 or not os.path.exists(built):
        shutil.rmtree(work, ignore_errors=True)
        raise SystemExit(f"rpmbuild {mode} {architecture or ''} failed:\n{result.stdout}")
    return built, work


def _keep(built, work, output_folder, mtime):
    try:
        os.makedirs(output_folder, exist_ok=True)
        target = os.path.join(output_folder, os.path.basename(built))
        shutil.copyfile(built, target)
        os.utime(target, (mtime, mtime))
        return target
    finally:
        shutil.rmtree(work, ignore_errors=True)


def build(binary, version, architecture, tarball, output_folder, mtime, url):
    """Writes OUTPUT_FOLDER/greet-VERSION-1.ARCHITECTURE.rpm, of the executable
    BINARY, and returns its path."""
    built, work = _rpmbuild("-bb", version, tarball, mtime, url, os.path.abspath(binary), architecture)
    return _keep(built, work, output_folder, mtime)


def build_source(version, tarball, output_folder, mtime, url):
    """Writes OUTPUT_FOLDER/greet-VERSION-1.src.rpm and returns its path."""
    built, work = _rpmbuild("-bs", version, tarball, mtime, url)
    return _keep(built, work, output_folder, mtime)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("version")
    parser.add_argument("architecture", help="the architecture as rpm names it")
    parser.add_argument("output", help="the folder to write the package to")
    parser.add_argument("--url", required=True, help="the address the release is published at")
    parser.add_argument("--tarball", help="the release's tarball; by default one is made from this tree, at VERSION")
    arguments = parser.parse_args()
    mtime = int(os.environ["SOURCE_DATE_EPOCH"])
    with tempfile.TemporaryDirectory(prefix="greet-tarball.") as folder:
        tarball = arguments.tarball
        if not tarball:
            tarball = os.path.join(folder, source.file_name(arguments.version))
            source.write(tarball, project.TOP, arguments.version, mtime)
        print(build(arguments.binary, arguments.version, arguments.architecture, tarball, arguments.output, mtime,
                    arguments.url))


if __name__ == "__main__":
    main()
