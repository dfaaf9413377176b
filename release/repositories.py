#!/usr/bin/env python3
"""Makes the two package repositories of a release folder anew: FOLDER/apt
(apt_repo.py) and FOLDER/rpm (rpm_repo.py), each indexed from the packages
it holds, and signed with the key GREET_GPG_KEY names, or left unsigned
where it is unset.

The dist target does this for its own folder. A release is added to a
published repository with the same command: the new packages are copied in
beside the ones already there (--add), nothing is removed, and both indexes
are made again from everything the folder holds and signed again, so that
every version stays installable:

    GREET_GPG_KEY=KEY python3 release/repositories.py PUBLISHED --url URL \\
        --add build/dist/apt/pool/main/g/greet/*.deb build/dist/rpm/packages/*.rpm
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The modules beside it are read, and leave no compiled copy in the tree.
sys.dont_write_bytecode = True
import apt_repo  # noqa: E402
import gpg  # noqa: E402
import rpm_repo  # noqa: E402


def make(folder, mtime, url, key):
    """Indexes and signs FOLDER/apt and FOLDER/rpm, each where it exists;
    returns those it made."""
    made = []
    apt = os.path.join(folder, "apt")
    if os.path.isdir(apt):
        apt_repo.index(apt, mtime)
        if key:
            apt_repo.sign(apt, key)
        else:
            apt_repo.unsign(apt)
        made.append("apt/")
    rpm = os.path.join(folder, "rpm")
    if os.path.isdir(rpm):
        rpm_repo.index(rpm, mtime, url, key)
        made.append("rpm/")
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the folder that holds apt/ and rpm/")
    parser.add_argument("--url", required=True, help="the address FOLDER is published at, for greet.repo")
    parser.add_argument("--epoch", type=int,
                        help="the indexes' time: SOURCE_DATE_EPOCH by default, or else the time now")
    parser.add_argument("--add", nargs="+", default=[], metavar="PACKAGE",
                        help=".deb and .rpm files to put beside those the folder holds")
    arguments = parser.parse_args()
    mtime = arguments.epoch or int(os.environ.get("SOURCE_DATE_EPOCH") or time.time())
    debs = [package for package in arguments.add if package.endswith(".deb")]
    rpms = [package for package in arguments.add if package.endswith(".rpm")]
    others = sorted(set(arguments.add) - set(debs) - set(rpms))
    if others:
        raise SystemExit(f"--add takes .deb and .rpm files, not: {' '.join(others)}")
    if debs:
        apt_repo.add(os.path.join(arguments.folder, "apt"), debs)
    if rpms:
        rpm_repo.add(os.path.join(arguments.folder, "rpm"), rpms)
    key = gpg.key_from_environment()
    made = make(arguments.folder, mtime, arguments.url.rstrip("/"), key)
    if not made:
        raise SystemExit(f"{arguments.folder} holds neither apt/ nor rpm/")
    print(f"{arguments.folder}: {' and '.join(made)} indexed, {'signed' if key else 'unsigned'}")


if __name__ == "__main__":
    main()
