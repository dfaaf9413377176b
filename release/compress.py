"""gzip as Debian's tools run it: gzip -9n, the highest level, with no file
name and no time in the header (Debian Policy 12.3 asks it of manual pages
and of a package's changelog), so that the bytes depend on the content and
on gzip alone."""

import shutil
import subprocess


def gzip_9n(data):
    """DATA, as gzip -9n writes it."""
    if not shutil.which("gzip"):
        raise SystemExit("gzip is not installed: apt-get install gzip")
    return subprocess.run(["gzip", "-9n"], input=data, stdout=subprocess.PIPE, check=True).stdout


def gzip_file(source):
    """The file SOURCE's content, as gzip -9n writes it."""
    with open(source, "rb") as f:
        return gzip_9n(f.read())
