"""The release's Debian source package, for apt-get source and
dpkg-buildpackage: greet_VERSION.orig.tar.gz, the release's tarball itself,
byte for byte; greet_VERSION-REVISION.debian.tar.xz, the Debian part; and
greet_VERSION-REVISION.dsc, which names both by their checksums. dpkg-source
makes the last two from the tarball unpacked with the Debian part beside it,
in the format 3.0 (quilt), with no patch: the tarball is built as it is.

The Debian part is release/debian-source/ (control, rules, the changelog,
source/format and lintian's overrides) with what the release fills in, and release/debian/copyright:
the Maintainer, the copyright file's Upstream-Contact, as every package names
it; the architectures, each that a platform's record (platforms/) gives
as its debian field, and the cross compiler of each as a Build-Depends for that architecture
alone; and the changelog's version and date, the release's, from which
dpkg-buildpackage sets SOURCE_DATE_EPOCH. debian/rules builds the platform
of the architecture it is built for as the release does, and packs it with
release/deb.py as the release does: the package it makes is the release's.

Every byte is fixed: dpkg-source writes the Debian part's files in the
order of their names, with root as their owner and the time
SOURCE_DATE_EPOCH, and the .dsc from them and from the tarball alone.
"""

import os
import re
import shutil
import subprocess
import sys
import tarfile
import time

import project

sys.path.insert(0, os.path.join(project.TOP, "platforms"))
import records  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "debian-source")

# The Debian revision of the release's source package: its first, and the
# only one the release makes. The binary packages keep the release's version
# alone, as the release made them before it had a source package: debian/rules
# makes them by the release's own script, and they are the release's.
REVISION = "1"


def debian_version(version):
    return f"{version}-{REVISION}"


def file_names(version):
    """The orig tarball, the Debian part and the .dsc."""
    return (f"greet_{version}.orig.tar.gz", f"greet_{debian_version(version)}.debian.tar.xz",
            f"greet_{debian_version(version)}.dsc")


def _rows():
    """(NAME, DEBIAN ARCHITECTURE, [PACKAGES]) of each platform that has a
    Debian architecture, in the records' order."""
    return [(record["name"], record["debian"], records.words(record, "packages"))
            for record in records.platforms() if "debian" in record]


def cross_compilers(rows):
    """Each package that brings an architecture's cross compiler, restricted
    to the architectures it builds: amd64, the native build, needs none but
    build-essential's g++."""
    wanted = {}
    for _, debian, packages in rows:
        if debian == "amd64":
            continue
        for package in packages:
            wanted.setdefault(package, []).append(debian)
    return [f"{package} [{' '.join(architectures)}]" for package, architectures in wanted.items()]


def _filled(template, values):
    with open(os.path.join(TEMPLATES, template)) as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace(f"@{key}@", value)
    left = re.findall(r"@[A-Z_]+@", text)
    if left:
        raise SystemExit(f"release/debian-source/{template}: nothing fills {' '.join(left)}")
    return text


def write_debian(folder, version, mtime):
    """Writes the Debian part as FOLDER/debian/."""
    rows = _rows()
    values = {
        "MAINTAINER": project.contact(),
        "VERSION": version,
        "DEBIAN_VERSION": debian_version(version),
        # RFC 5322's date, as Debian's changelogs have it, in English whatever the locale.
        "DATE": time.strftime("%a, %d %b %Y %H:%M:%S +0000", time.gmtime(mtime)),
        "ARCHITECTURES": " ".join(debian for _, debian, _ in rows),
        "CROSS_COMPILERS": ",\n ".join(cross_compilers(rows)),
    }
    debian = os.path.join(folder, "debian")
    files = {}
    for where, _, names in os.walk(TEMPLATES):
        for name in names:
            template = os.path.relpath(os.path.join(where, name), TEMPLATES)
            files[template] = _filled(template, values)
    with open(os.path.join(HERE, "debian", "copyright")) as f:
        files["copyright"] = f.read()
    for name, text in sorted(files.items()):
        path = os.path.join(debian, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, 0o755 if name == "rules" else 0o644)


def build(tarball, version, mtime, output_folder, stage):
    """Writes the source package's three files into OUTPUT_FOLDER, from the
    release's TARBALL; returns their paths."""
    for tool, package in (("dpkg-source", "dpkg-dev"), ("xz", "xz-utils")):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is not installed: apt-get install {package}")
    work = os.path.join(stage, "debian-source")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    orig, _, dsc = file_names(version)
    shutil.copyfile(tarball, os.path.join(work, orig))
    with tarfile.open(tarball) as tar:
        tar.extractall(work)
    tree = os.path.join(work, f"greet-{version}")
    write_debian(tree, version, mtime)
    environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime), LC_ALL="C.UTF-8")
    result = subprocess.run(["dpkg-source", "--build", os.path.basename(tree)], cwd=work, env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise SystemExit(f"dpkg-source --build failed:\n{result.stdout}")
    os.makedirs(output_folder, exist_ok=True)
    written = []
    for name in file_names(version):
        target = os.path.join(output_folder, name)
        shutil.copyfile(os.path.join(work, name), target)
        os.utime(target, (mtime, mtime))
        written.append(target)
    return written
