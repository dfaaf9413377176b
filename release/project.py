"""Who the release says made it, from the files that say so once:
release/debian/copyright's Upstream-Contact, the address every package
names (Debian's Maintainer, RPM's Packager, the SBOM's supplier), and the
copyright line of LICENSE."""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def contact():
    """NAME <ADDRESS>, as the copyright file's Upstream-Contact gives it."""
    with open(os.path.join(HERE, "debian", "copyright")) as f:
        match = re.search(r"^Upstream-Contact: *(.+?) *$", f.read(), re.MULTILINE)
    if not match:
        raise SystemExit("release/debian/copyright has no Upstream-Contact")
    return match.group(1)


def contact_name_and_address():
    """(NAME, ADDRESS) of the contact."""
    match = re.fullmatch(r"(.+?) *<([^>]+)>", contact())
    if not match:
        raise SystemExit(f"release/debian/copyright: Upstream-Contact {contact()!r} is not NAME <ADDRESS>")
    return match.group(1), match.group(2)


def licence_file():
    return os.path.join(TOP, "LICENSE")


def copyright_line():
    """LICENSE's own copyright line: Copyright (c) YEAR HOLDER."""
    with open(licence_file()) as f:
        match = re.search(r"^Copyright .+$", f.read(), re.MULTILINE)
    if not match:
        raise SystemExit("LICENSE has no Copyright line")
    return match.group(0)
