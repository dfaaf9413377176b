"""Checks that a release signed by its two keys, GnuPG's and minisign's,
differs from the same release made without them by its signatures alone,
and has every one of them:

- the keyed release has, besides the other's files, only the signatures and
  the public keys: InRelease, Release.gpg and greet.gpg in apt/,
  repomd.xml.asc, repomd.xml.key and RPM-GPG-KEY-greet in rpm/, and
  SHA256SUMS.minisig, greet.pub and greet.pub.asc at the root;
- each keyed RPM package has a signature in its signature header, the
  keyless one none, and everything after that header (the package's header
  and payload) is the same bytes;
- every other file is the same bytes, once each checksum it holds of a file
  that differs only so is read as that file's keyless checksum (the rpm
  metadata names the packages by their sha256, repomd.xml names the
  metadata, as do their file names, SHA256SUMS and the SPDX document name
  them all), once SHA256SUMS's lines for the signatures are left out, and
  once repomd.xml's sizes of the compressed metadata are seen to be theirs.
  gzip files are compared by their content.

Usage: signatures_only.py KEYLESS KEYED
"""

import gzip
import hashlib
import os
import re
import struct
import sys
from xml.etree import ElementTree

HEX = re.compile(r"[0-9a-f]{64}")

SIGNATURES = {
    "apt/dists/stable/InRelease",
    "apt/dists/stable/Release.gpg",
    "apt/greet.gpg",
    "rpm/repodata/repomd.xml.asc",
    "rpm/repodata/repomd.xml.key",
    "rpm/RPM-GPG-KEY-greet",
    "SHA256SUMS.minisig",
    "greet.pub",
    "greet.pub.asc",
}
# The signature header's tags of an OpenPGP signature (rpm's rpmtag.h:
# RPMSIGTAG_DSA, RPMSIGTAG_RSA, RPMSIGTAG_PGP, RPMSIGTAG_GPG).
SIGNATURE_TAGS = {267, 268, 1002, 1005}


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def files(folder):
    found = set()
    for where, _, names in os.walk(folder):
        found |= {os.path.relpath(os.path.join(where, name), folder) for name in names}
    return found


def read(folder, path):
    with open(os.path.join(folder, path), "rb") as f:
        return f.read()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def rpm_parts(data, path):
    """(the tags of the signature header, what follows it): the lead is 96
    bytes, the signature header an intro of 16, its index and its store,
    padded to 8 bytes (rpm's format.md)."""
    magic, _, count, size = struct.unpack(">4s4sII", data[96:112])
    if magic != b"\x8e\xad\xe8\x01":
        fail(f"{path}: no signature header where rpm puts it")
    tags = {struct.unpack(">I", data[112 + 16 * i:116 + 16 * i])[0] for i in range(count)}
    end = (112 + 16 * count + size + 7) // 8 * 8
    return tags, data[end:]


def without_sizes(folder, path, text):
    """repomd.xml, as ElementTree writes it, less the size of each file it
    names, once each is seen to be that file's size: the gzip of other
    checksums has another size."""
    namespace = {"repo": "http://linux.duke.edu/metadata/repo"}
    root = ElementTree.fromstring(text)
    for data in root.findall("repo:data", namespace):
        location = data.find("repo:location", namespace).get("href")
        size = data.find("repo:size", namespace)
        actual = os.path.getsize(os.path.join(folder, os.path.dirname(os.path.dirname(path)), location))
        if int(size.text) != actual:
            fail(f"{path}: {location} is {actual} bytes, not {size.text}")
        data.remove(size)
    return ElementTree.tostring(root)


def main():
    keyless, keyed = sys.argv[1:]
    plain, signed = files(keyless), files(keyed)
    missing = SIGNATURES - signed
    if missing:
        fail(f"the keyed release lacks {sorted(missing)}")
    for path in SIGNATURES & plain:
        fail(f"the keyless release has {path}")

    # keyed checksum -> keyless checksum, of what differs by its signature alone.
    read_as = {}
    matched = set()
    for path in sorted(p for p in signed & plain if p.endswith(".rpm")):
        a, b = read(keyless, path), read(keyed, path)
        tags_a, rest_a = rpm_parts(a, path)
        tags_b, rest_b = rpm_parts(b, path)
        if tags_a & SIGNATURE_TAGS:
            fail(f"{path}: the keyless package is signed")
        if not tags_b & SIGNATURE_TAGS:
            fail(f"{path}: the keyed package has no signature")
        if rest_a != rest_b:
            fail(f"{path}: the packages differ after their signature headers")
        if len(a) != len(b):
            fail(f"{path}: signing changed the package's size, {len(a)} to {len(b)}")
        read_as[sha256(b)] = sha256(a)
        matched.add(path)
    print(f"{len(matched)} RPM package(s): signed only in the keyed release, the same after the signature header")

    def as_keyless(text):
        for new, old in read_as.items():
            text = text.replace(new.encode(), old.encode())
        return text

    def content(data, path):
        return gzip.decompress(data) if path.endswith(".gz") else data

    remaining = sorted(signed - matched - SIGNATURES)
    progress = True
    while remaining and progress:
        progress = False
        for path in list(remaining):
            # createrepo_c names the metadata by its own checksum.
            twins = [twin for twin in sorted(plain - matched) if HEX.sub("", twin) == HEX.sub("", path)]
            if not twins:
                continue
            twin = twins[0]
            b = read(keyed, path)
            a = read(keyless, twin)
            open_a, open_b = content(a, twin), content(b, path)
            if os.path.basename(path) == "repomd.xml":
                open_a, open_b = without_sizes(keyless, twin, open_a), without_sizes(keyed, path, open_b)
            open_b = as_keyless(open_b)
            if path == "SHA256SUMS":
                # In the order of the names, which are the keyless ones now.
                open_a = b"".join(sorted(open_a.splitlines(keepends=True)))
                open_b = b"".join(sorted(line for line in open_b.splitlines(keepends=True)
                                         if line.split(b"  ", 1)[1].strip().decode() not in SIGNATURES))
            if open_b != open_a:
                continue
            if a != b:
                read_as[sha256(b)] = sha256(a)
                read_as[sha256(content(b, path))] = sha256(content(a, twin))
            remaining.remove(path)
            matched.add(twin)
            progress = True
    if remaining:
        fail(f"the keyed release differs otherwise, in {remaining}")
    unmatched = sorted(plain - matched)
    if unmatched:
        fail(f"the keyless release has files the keyed one has not: {unmatched}")
    print(f"{len(signed)} files: the keyed release is the keyless one and its signatures, "
          f"{len(read_as)} checksum(s) of signed files read as the keyless ones'")


if __name__ == "__main__":
    main()
