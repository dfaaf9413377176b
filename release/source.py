#!/usr/bin/env python3
"""Writes the release's source tarball, greet-VERSION.tar.gz: the tree of
the release's commit, every file that git tracks at HEAD and nothing else,
under one top folder, greet-VERSION/, which the Debian source package takes
as its greet_VERSION.orig.tar.gz and the source RPM as its Source0.

The same commit gives the same bytes, from any clone, at any time: the
files come from git (git archive), not from the work tree, so that neither
an uncommitted change nor a file git does not track gets in; every entry is
written in the order of its name, folders before what they hold, with the
time SOURCE_DATE_EPOCH, owner and group 0 with no names, mode 0755 for the
folders and the executable files and 0644 for the others; and the tar is
compressed by gzip -9n, with no name and no time in its header.

A source folder that is no git work tree of its own, such as the tarball
unpacked, is taken whole instead, but for its build folder, so that the
tarball that a build of the unpacked tarball makes is the tarball itself.
"""

import argparse
import io
import os
import shutil
import subprocess
import sys
import tarfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The modules beside it are read, and leave no compiled copy in the tree.
sys.dont_write_bytecode = True
import compress  # noqa: E402


def file_name(version):
    return f"greet-{version}.tar.gz"


def _git(source, *arguments):
    # The tree may be another user's, as a root's build of a user's clone.
    return subprocess.run(["git", "-c", f"safe.directory={source}", "-C", source, *arguments], check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout


def is_work_tree(source):
    """Whether SOURCE is the top of a git work tree (and not a folder inside
    another one's)."""
    try:
        top = _git(source, "rev-parse", "--show-toplevel").decode().strip()
    except (OSError, subprocess.CalledProcessError):
        return False
    return os.path.realpath(top) == os.path.realpath(source)


def files_from_git(source):
    """[(PATH, EXECUTABLE, CONTENT)] of HEAD's tree, as git archive gives it."""
    archive = tarfile.open(fileobj=io.BytesIO(_git(source, "archive", "--format=tar", "HEAD")))
    files = []
    for member in archive.getmembers():
        if member.isdir():
            continue
        if not member.isfile():
            raise SystemExit(f"{source}: {member.name} is no regular file, which the tarball does not hold")
        files.append((member.name, bool(member.mode & 0o111), archive.extractfile(member).read()))
    return files


def files_from_folder(source, leave_out):
    """[(PATH, EXECUTABLE, CONTENT)] of every file under SOURCE but those
    under the folders LEAVE_OUT."""
    leave_out = {os.path.realpath(folder) for folder in leave_out}
    files = []
    for where, subfolders, names in os.walk(source):
        subfolders[:] = [name for name in subfolders
                         if os.path.realpath(os.path.join(where, name)) not in leave_out and name != ".git"]
        for name in names:
            path = os.path.join(where, name)
            if os.path.islink(path) or not os.path.isfile(path):
                raise SystemExit(f"{path} is no regular file, which the tarball does not hold")
            with open(path, "rb") as f:
                files.append((os.path.relpath(path, source), os.access(path, os.X_OK), f.read()))
    return files


def differences_from_head(source):
    """What git status says of the work tree against HEAD, one line each."""
    return [line for line in _git(source, "status", "--porcelain").decode().splitlines() if line]


def tarball(files, version, mtime):
    """The tarball's bytes, of FILES under greet-VERSION/."""
    top = f"greet-{version}"
    folders = {top}
    for path, _, _ in files:
        folder = os.path.dirname(path)
        while folder:
            folders.add(f"{top}/{folder}")
            folder = os.path.dirname(folder)
    entries = [(folder, None, None) for folder in folders]
    entries += [(f"{top}/{path}", executable, content) for path, executable, content in files]
    # By name, a folder's entry before what it holds ("a/" before "a/b",
    # and "a/" sorts as "a" followed by "/").
    entries.sort(key=lambda entry: entry[0].encode() + (b"/" if entry[1] is None else b""))
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.PAX_FORMAT) as tar:
        for name, executable, content in entries:
            info = tarfile.TarInfo(name)
            info.mtime = mtime
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if content is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                tar.addfile(info)
            else:
                info.mode = 0o755 if executable else 0o644
                info.size = len(content)
                tar.addfile(info, io.BytesIO(content))
    return compress.gzip_9n(out.getvalue())


def write(target, source, version, mtime, leave_out=()):
    """Writes the tarball of SOURCE to TARGET; returns what of the work tree
    differs from HEAD, which the tarball leaves out (empty where SOURCE is no
    git work tree)."""
    if os.path.exists(os.path.join(source, ".git")) and not shutil.which("git"):
        raise SystemExit(f"{source} is a git work tree, whose commit the tarball holds, and git is not installed: "
                         "apt-get install git")
    if is_work_tree(source):
        files = files_from_git(source)
        differences = differences_from_head(source)
    else:
        files = files_from_folder(source, leave_out)
        differences = []
    with open(target, "wb") as out:
        out.write(tarball(files, version, mtime))
    os.utime(target, (mtime, mtime))
    return differences


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source", help="the source folder: a git work tree, or the tarball unpacked")
    parser.add_argument("version")
    parser.add_argument("output", help="the tarball to write")
    parser.add_argument("--leave-out", action="append", default=[], metavar="FOLDER",
                        help="a folder of SOURCE that is not taken, where it is no git work tree")
    arguments = parser.parse_args()
    mtime = int(os.environ["SOURCE_DATE_EPOCH"])
    for line in write(arguments.output, arguments.source, arguments.version, mtime, arguments.leave_out):
        print(f"left out, as HEAD does not hold it: {line}", file=sys.stderr)


if __name__ == "__main__":
    main()
