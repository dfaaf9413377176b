"""Checks the release's SPDX document, greet-VERSION.spdx.json, against SPDX
2.3 and against the release folder it describes:

- the document's required fields (clause 6): spdxVersion SPDX-2.3,
  dataLicense CC0-1.0, SPDXID SPDXRef-DOCUMENT, name, a documentNamespace
  that is an absolute URI without "#", creationInfo with creators of the
  forms SPDX names and created in its time format, here SOURCE_DATE_EPOCH;
- each package's (clause 7): a unique SPDXID of the form SPDXRef-[A-Za-z0-9.-]+,
  name and downloadLocation; filesAnalyzed false, since no verification code
  is given; checksums of the algorithms SPDX names, among them a SHA256;
  a primaryPackagePurpose SPDX names; the version and the licence (MIT);
- each relationship (clause 11): a type SPDX names, between elements the
  document has;
- every executable, Debian package, RPM package and the image tar of the
  folder, and its sources (the tarball, the Debian source package's .dsc,
  the source RPM), is described once, by a file that exists with that
  sha256, and the document DESCRIBES each;
- each package and the image CONTAINS the executables they hold: the
  package's /usr/bin/greet, and a file of the image's layers, have the
  executable's sha256;
- every executable is GENERATED_FROM the tarball, and each source package
  CONTAINS it: the .dsc names it, by its sha256, as its orig tarball, and
  the source RPM holds it.

Usage: check_sbom.py DIST VERSION EPOCH
"""

import datetime
import glob
import gzip
import hashlib
import io
import json
import os
import re
import subprocess
import sys
import tarfile
import urllib.parse

ALGORITHMS = {"SHA1", "SHA224", "SHA256", "SHA384", "SHA512", "SHA3-256", "SHA3-384", "SHA3-512", "BLAKE2b-256",
              "BLAKE2b-384", "BLAKE2b-512", "BLAKE3", "MD2", "MD4", "MD5", "MD6", "ADLER32"}
PURPOSES = {"APPLICATION", "FRAMEWORK", "LIBRARY", "CONTAINER", "OPERATING-SYSTEM", "DEVICE", "FIRMWARE", "SOURCE",
            "ARCHIVE", "FILE", "INSTALL", "OTHER"}
RELATIONSHIPS = {
    "DESCRIBES", "DESCRIBED_BY", "CONTAINS", "CONTAINED_BY", "DEPENDS_ON", "DEPENDENCY_OF", "DEPENDENCY_MANIFEST_OF",
    "BUILD_DEPENDENCY_OF", "DEV_DEPENDENCY_OF", "OPTIONAL_DEPENDENCY_OF", "PROVIDED_DEPENDENCY_OF",
    "TEST_DEPENDENCY_OF", "RUNTIME_DEPENDENCY_OF", "EXAMPLE_OF", "GENERATES", "GENERATED_FROM", "ANCESTOR_OF",
    "DESCENDANT_OF", "VARIANT_OF", "DISTRIBUTION_ARTIFACT", "PATCH_FOR", "PATCH_APPLIED", "COPY_OF", "FILE_ADDED",
    "FILE_DELETED", "FILE_MODIFIED", "EXPANDED_FROM_ARCHIVE", "DYNAMIC_LINK", "STATIC_LINK", "DATA_FILE_OF",
    "TEST_CASE_OF", "BUILD_TOOL_OF", "DEV_TOOL_OF", "TEST_OF", "TEST_TOOL_OF", "DOCUMENTATION_OF",
    "OPTIONAL_COMPONENT_OF", "METAFILE_OF", "PACKAGE_OF", "AMENDS", "PREREQUISITE_FOR", "HAS_PREREQUISITE",
    "REQUIREMENT_DESCRIPTION_FOR", "SPECIFICATION_FOR", "OTHER",
}
IDENTIFIER = re.compile(r"SPDXRef-[A-Za-z0-9.-]+")
CREATOR = re.compile(r"(Person|Organization|Tool): .+")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def executable_in_deb(path):
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True, stdout=subprocess.PIPE).stdout
    return tarfile.open(fileobj=io.BytesIO(tar)).extractfile("./usr/bin/greet").read()


def executable_in_rpm(path):
    archive = subprocess.run(["rpm2cpio", path], check=True, stdout=subprocess.PIPE).stdout
    return subprocess.run(["cpio", "-i", "--quiet", "--to-stdout", "./usr/bin/greet"], input=archive, check=True,
                          stdout=subprocess.PIPE).stdout


def tarball_in_dsc(path):
    """The sha256 the .dsc gives its orig tarball."""
    with open(path) as f:
        text = f.read()
    found = re.findall(r"^ ([0-9a-f]{64}) [0-9]+ \S+\.orig\.tar\.gz$", text.split("Checksums-Sha256:", 1)[-1],
                       re.MULTILINE)
    if len(found) != 1:
        fail(f"{path} names not one orig tarball by its sha256: {text}")
    return found[0]


def tarball_in_source_rpm(path):
    archive = subprocess.run(["rpm2cpio", path], check=True, stdout=subprocess.PIPE).stdout
    return sha256(subprocess.run(["cpio", "-i", "--quiet", "--to-stdout", "*.tar.gz"], input=archive, check=True,
                                 stdout=subprocess.PIPE).stdout)


def files_in_image(path):
    """The sha256 of every regular file in the image's layers."""
    found = set()
    with tarfile.open(path) as image:
        for member in image.getmembers():
            if not member.isfile() or not member.name.startswith("blobs/"):
                continue
            blob = image.extractfile(member).read()
            try:
                layer = tarfile.open(fileobj=io.BytesIO(gzip.decompress(blob)))
            except (OSError, tarfile.TarError):
                continue
            found |= {sha256(layer.extractfile(entry).read()) for entry in layer.getmembers() if entry.isfile()}
    return found


def main():
    dist, version, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(os.path.join(dist, f"greet-{version}.spdx.json")) as f:
        document = json.load(f)

    expected = {"spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT"}
    for field, value in expected.items():
        if document.get(field) != value:
            fail(f"{field} is {document.get(field)!r}, not {value!r}")
    if not document.get("name"):
        fail("the document has no name")
    namespace = urllib.parse.urlparse(document.get("documentNamespace", ""))
    if not namespace.scheme or not namespace.netloc or "#" in document["documentNamespace"]:
        fail(f"documentNamespace {document.get('documentNamespace')!r} is no absolute URI without #")
    if version not in document["documentNamespace"]:
        fail(f"documentNamespace {document['documentNamespace']} does not name the version")
    creation = document.get("creationInfo", {})
    creators = creation.get("creators", [])
    if not creators or not all(CREATOR.fullmatch(creator) for creator in creators):
        fail(f"creators {creators!r}")
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    if creation.get("created") != created:
        fail(f"created is {creation.get('created')!r}, not SOURCE_DATE_EPOCH's {created}")

    packages = {}
    for package in document.get("packages", []):
        identifier = package.get("SPDXID", "")
        if not IDENTIFIER.fullmatch(identifier) or identifier in packages:
            fail(f"SPDXID {identifier!r} is malformed or not unique")
        packages[identifier] = package
        for field in ("name", "downloadLocation", "packageFileName", "versionInfo"):
            if not package.get(field):
                fail(f"{identifier} has no {field}")
        if package.get("filesAnalyzed", True) is not False:
            fail(f"{identifier}: files analyzed, but no packageVerificationCode")
        if package.get("primaryPackagePurpose") not in PURPOSES:
            fail(f"{identifier}: primaryPackagePurpose {package.get('primaryPackagePurpose')!r}")
        for field in ("licenseConcluded", "licenseDeclared"):
            if package.get(field) != "MIT":
                fail(f"{identifier}: {field} is {package.get(field)!r}")
        sums = {checksum["algorithm"]: checksum["checksumValue"] for checksum in package.get("checksums", [])}
        if not sums.keys() <= ALGORITHMS or not re.fullmatch("[0-9a-f]{64}", sums.get("SHA256", "")):
            fail(f"{identifier}: checksums {sums}")
        path = os.path.join(dist, package["packageFileName"])
        if not os.path.isfile(path):
            fail(f"{identifier}: {package['packageFileName']} is not in the release")
        with open(path, "rb") as f:
            if sha256(f.read()) != sums["SHA256"]:
                fail(f"{identifier}: {package['packageFileName']} has another sha256")
        if not package["versionInfo"].startswith(version):
            fail(f"{identifier}: version {package['versionInfo']}")

    described = sorted(package["packageFileName"] for package in packages.values())
    released = sorted(
        [os.path.basename(path) for path in glob.glob(os.path.join(dist, f"greet-{version}-*"))]
        + [os.path.basename(path) for path in glob.glob(os.path.join(dist, "*.deb"))]
        + [os.path.relpath(path, dist) for path in glob.glob(os.path.join(dist, "rpm", "packages", "*.rpm"))]
        + [os.path.relpath(path, dist) for path in glob.glob(os.path.join(dist, "apt", "pool", "**", "*.dsc"),
                                                             recursive=True)]
        + [f"greet-{version}.tar.gz"])
    if described != released:
        fail(f"the document describes {described}; the release holds {released}")

    contains = {}
    generated_from = {}
    describes = set()
    for relationship in document.get("relationships", []):
        kind = relationship.get("relationshipType")
        source, target = relationship.get("spdxElementId"), relationship.get("relatedSpdxElement")
        if kind not in RELATIONSHIPS:
            fail(f"relationship type {kind!r}")
        for element in (source, target):
            if element != "SPDXRef-DOCUMENT" and element not in packages:
                fail(f"a relationship names {element!r}, which the document has not")
        if kind == "DESCRIBES" and source == "SPDXRef-DOCUMENT":
            describes.add(target)
        if kind == "CONTAINS":
            contains.setdefault(source, set()).add(target)
        if kind == "GENERATED_FROM":
            generated_from.setdefault(source, set()).add(target)
    if describes != set(packages):
        fail(f"the document DESCRIBES {sorted(describes)}, not all of {sorted(packages)}")

    def checksum(identifier):
        return next(c["checksumValue"] for c in packages[identifier]["checksums"] if c["algorithm"] == "SHA256")

    tarball = next((i for i, p in packages.items() if p["packageFileName"] == f"greet-{version}.tar.gz"), None)
    if tarball is None or packages[tarball]["primaryPackagePurpose"] != "SOURCE":
        fail(f"the tarball greet-{version}.tar.gz is not described as SOURCE")
    checked = 0
    for identifier, package in packages.items():
        path = os.path.join(dist, package["packageFileName"])
        name = package["packageFileName"]
        inside = {checksum(target) for target in contains.get(identifier, set())}
        if package["primaryPackagePurpose"] == "APPLICATION" and generated_from.get(identifier) != {tarball}:
            fail(f"{name} is GENERATED_FROM {sorted(generated_from.get(identifier, []))}, not the tarball")
        if name.endswith(".dsc") or name.endswith(".src.rpm"):
            held = tarball_in_dsc(path) if name.endswith(".dsc") else tarball_in_source_rpm(path)
            if package["primaryPackagePurpose"] != "SOURCE" or inside != {held} or held != checksum(tarball):
                fail(f"{name} holds the tarball of sha256 {held}, and CONTAINS {sorted(inside)}")
            checked += 1
        elif name.endswith(".deb") or name.endswith(".rpm"):
            held = sha256(executable_in_deb(path) if name.endswith(".deb") else executable_in_rpm(path))
            if inside != {held}:
                fail(f"{name} holds the executable of sha256 {held}, and CONTAINS {sorted(inside)}")
            checked += 1
        elif name.endswith(".tar"):
            executables = {checksum(i) for i, p in packages.items() if p["primaryPackagePurpose"] == "APPLICATION"}
            if inside != executables or not inside <= files_in_image(path):
                fail(f"{name} CONTAINS {sorted(inside)}, which are not every executable, each in its layers")
            checked += 1
    print(f"{os.path.basename(dist)}/greet-{version}.spdx.json: SPDX 2.3, {len(packages)} packages, each the release's "
          f"file of that sha256; {checked} of them CONTAIN the executables or the tarball they hold; every "
          f"executable is GENERATED_FROM the tarball")


if __name__ == "__main__":
    main()
