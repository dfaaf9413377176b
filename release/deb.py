#!/usr/bin/env python3
"""Builds the Debian package of one platform's executable with dpkg-deb,
from a tree staged here.

CPack's DEB generator is not used: it packages what one build tree
installs, for the one architecture it is told, while here one tree makes
every platform's executable (the cross builds are external projects that
install nothing), and the package holds files no install rule of the program
should put in place (the gzipped manual page, copyright and changelog under
/usr/share/doc, lintian's override). Staging the tree here and calling
dpkg-deb keeps every byte fixed: every file and folder is owned by root
(--root-owner-group), has mode 0644 or 0755 and the time SOURCE_DATE_EPOCH,
which dpkg-deb also writes into the ar container; the gzipped files are what
gzip -9n writes, with no name and no time in them.

The package follows Debian Policy's "Binary packages": /usr/bin/greet, its
manual page gzipped under /usr/share/man/man1, and under /usr/share/doc/greet
the machine-readable copyright file and the changelog, gzipped. It has no
dependency, since the executable needs nothing from the system, and it is
Multi-Arch: foreign, since it does the same for a package of any architecture
that might depend on it. Its Maintainer is the copyright file's
Upstream-Contact.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The modules beside it are read, and leave no compiled copy in the tree.
sys.dont_write_bytecode = True
import compress  # noqa: E402
import project  # noqa: E402


def stage(root, binary, manual):
    """The package's files under root, each as (path, mode, content)."""
    with open(binary, "rb") as f:
        executable = f.read()
    with open(os.path.join(HERE, "debian", "copyright"), "rb") as f:
        copyright_text = f.read()
    with open(os.path.join(HERE, "debian", "lintian-overrides"), "rb") as f:
        overrides = f.read()
    files = [
        ("usr/bin/greet", 0o755, executable),
        ("usr/share/man/man1/greet.1.gz", 0o644, compress.gzip_file(manual)),
        ("usr/share/doc/greet/copyright", 0o644, copyright_text),
        ("usr/share/doc/greet/changelog.gz", 0o644, compress.gzip_file(os.path.join(HERE, "debian", "changelog"))),
        ("usr/share/lintian/overrides/greet", 0o644, overrides),
    ]
    for path, mode, content in files:
        target = os.path.join(root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(content)
        os.chmod(target, mode)
    return files


def control(version, architecture, files):
    """DEBIAN/control from its template; Installed-Size in KiB, as
    dpkg-gencontrol counts it over the package's tree before DEBIAN/ is made
    there: each file rounded up to a KiB, and one for each folder, the top
    one ("", which holds usr/) included."""
    folders = {""}
    for path, _, _ in files:
        folder = os.path.dirname(path)
        while folder:
            folders.add(folder)
            folder = os.path.dirname(folder)
    size = sum((len(content) + 1023) // 1024 for _, _, content in files) + len(folders)
    with open(os.path.join(HERE, "debian", "control")) as f:
        text = f.read()
    fields = (("VERSION", version), ("ARCHITECTURE", architecture), ("MAINTAINER", project.contact()),
              ("INSTALLED_SIZE", str(size)))
    for key, value in fields:
        text = text.replace(f"@{key}@", value)
    return text


def build(binary, manual, version, architecture, output, scratch, mtime):
    root = os.path.join(scratch, architecture)
    shutil.rmtree(root, ignore_errors=True)
    files = stage(root, binary, manual)
    meta = os.path.join(root, "DEBIAN")
    os.makedirs(meta)
    with open(os.path.join(meta, "control"), "w") as out:
        out.write(control(version, architecture, files))
    with open(os.path.join(meta, "md5sums"), "w") as out:
        for path, _, content in files:
            out.write(f"{hashlib.md5(content).hexdigest()}  {path}\n")
    for folder, subfolders, names in os.walk(root):
        for name in subfolders:
            os.chmod(os.path.join(folder, name), 0o755)
        for name in names:
            if folder == meta:
                os.chmod(os.path.join(folder, name), 0o644)
    for folder, subfolders, names in os.walk(root):
        for name in subfolders + names:
            os.utime(os.path.join(folder, name), (mtime, mtime), follow_symlinks=False)
    os.utime(root, (mtime, mtime))
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime))
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Zxz", "--build", root, output],
                   check=True, env=environment, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("manual", help="the manual page, greet.1")
    parser.add_argument("version")
    parser.add_argument("architecture", help="the Debian architecture")
    parser.add_argument("output", help="the .deb to write")
    parser.add_argument("scratch", help="a folder to stage the tree in")
    arguments = parser.parse_args()
    if not shutil.which("dpkg-deb"):
        raise SystemExit("dpkg-deb is not installed: apt-get install dpkg")
    mtime = int(os.environ["SOURCE_DATE_EPOCH"])
    build(arguments.binary, arguments.manual, arguments.version, arguments.architecture, arguments.output,
          arguments.scratch, mtime)


if __name__ == "__main__":
    main()
