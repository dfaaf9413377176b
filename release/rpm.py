#!/usr/bin/env python3
"""Builds the RPM package of one platform's executable with rpmbuild, from
release/rpm/greet.spec, for the architecture as rpm names it.

greet.spec has no build step: the executable, the manual page (gzipped as
gzip -9n writes it, the same bytes as in the Debian package) and the licence
are put in its sources folder first, and %install copies them. rpmbuild runs
nothing after %install (%__spec_install_post is empty): no brp script, so
nothing strips the executable, and Debian's brp-compress, a bash script that
its dash runs, has no chance to leave the page uncompressed with "read:
Illegal option -d". No build-id links and no debuginfo package are made, so
/usr/bin/greet is the platform's executable byte for byte.

Every byte is fixed: the build time is SOURCE_DATE_EPOCH, every file's time
is clamped to it, the build host is a fixed name, every file is root's, the
payload is gzip at level 9, and rpmbuild works in a folder of its own with
HOME there, so that no ~/.rpmmacros of the one who builds takes part. Its
folder is under the system's temporary folder, as rpmbuild runs its scripts
by paths it does not quote, which the build folder may not be without spaces.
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
import compress  # noqa: E402
import project  # noqa: E402

SPEC = os.path.join(HERE, "rpm", "greet.spec")
BUILD_HOST = "reproducible"


def file_name(version, architecture):
    """The package's file name, as rpmbuild is told to write it."""
    return f"greet-{version}-1.{architecture}.rpm"


def build(binary, manual, version, architecture, output_folder, mtime, url):
    """Writes OUTPUT_FOLDER/greet-VERSION-1.ARCHITECTURE.rpm and returns its path."""
    if not shutil.which("rpmbuild"):
        raise SystemExit("rpmbuild is not installed: apt-get install rpm")
    work = tempfile.mkdtemp(prefix="greet-rpmbuild.")
    try:
        sources = os.path.join(work, "sources")
        os.makedirs(sources)
        shutil.copyfile(binary, os.path.join(sources, "greet"))
        with open(os.path.join(sources, "greet.1.gz"), "wb") as out:
            out.write(compress.gzip_file(manual))
        shutil.copyfile(project.licence_file(), os.path.join(sources, "LICENSE"))
        name, _ = project.contact_name_and_address()
        macros = {
            "greet_version": version,
            "greet_url": url,
            "packager": project.contact(),
            "vendor": name,
            "_topdir": os.path.join(work, "top"),
            "_tmppath": os.path.join(work, "tmp"),
            "_sourcedir": sources,
            "_rpmdir": os.path.join(work, "out"),
            "_rpmfilename": "%%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm",
            "_docdir_fmt": "%%{NAME}",
            "_buildhost": BUILD_HOST,
            "use_source_date_epoch_as_buildtime": "1",
            "clamp_mtime_to_source_date_epoch": "1",
            "_binary_payload": "w9.gzdio",
            "_build_id_links": "none",
            "debug_package": "%{nil}",
            "__spec_install_post": "%{nil}",
        }
        os.makedirs(macros["_tmppath"])
        command = ["rpmbuild", "-bb", "--quiet", "--target", architecture]
        for key, value in macros.items():
            command += ["--define", f"{key} {value}"]
        environment = dict(os.environ, SOURCE_DATE_EPOCH=str(mtime), HOME=work, LC_ALL="C")
        result = subprocess.run(command + [SPEC], env=environment, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        built = os.path.join(macros["_rpmdir"], file_name(version, architecture))
        if result.returncode != 0 or not os.path.exists(built):
            raise SystemExit(f"rpmbuild for {architecture} failed:\n{result.stdout}")
        os.makedirs(output_folder, exist_ok=True)
        target = os.path.join(output_folder, file_name(version, architecture))
        shutil.copyfile(built, target)
        os.utime(target, (mtime, mtime))
        return target
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("manual", help="the manual page, greet.1")
    parser.add_argument("version")
    parser.add_argument("architecture", help="the architecture as rpm names it")
    parser.add_argument("output", help="the folder to write the package to")
    parser.add_argument("--url", required=True, help="the address the release is published at")
    arguments = parser.parse_args()
    mtime = int(os.environ["SOURCE_DATE_EPOCH"])
    print(build(arguments.binary, arguments.manual, arguments.version, arguments.architecture, arguments.output,
                mtime, arguments.url))


if __name__ == "__main__":
    main()
