"""The release's software bill of materials: one SPDX 2.3 JSON document,
greet-VERSION.spdx.json, describing each executable, Debian package, RPM
package and the image tar of the release folder, and its sources (the
tarball, the Debian source package's .dsc and the source RPM), as an SPDX
package, with its file name, sha256, version, licence and copyright, and
how they are related: each package and the image CONTAINS the executables
it holds, byte for byte; every executable is GENERATED_FROM the tarball,
which the Debian source package (as its orig tarball) and the source RPM
CONTAIN.

It is fixed by the release alone: the namespace is made from the version and
SOURCE_DATE_EPOCH, the creation time is SOURCE_DATE_EPOCH, and everything is
written in one order. (reuse spdx is another thing: an inventory of the
sources, with a random namespace and the time of the run.)"""

import datetime
import hashlib
import json
import re
import uuid

import project

LICENCE = "MIT"


def _sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def _identifier(kind, name):
    """SPDXRef-KIND-NAME, with what SPDX identifiers may not hold (anything
    but letters, digits, "." and "-") written as "-"."""
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", f"{kind}-{name}")


def document(dist, version, mtime, url, executables, packages, image, sources):
    """The document, as a dict.

    executables: [(PLATFORM, OCI PLATFORM, PATH)], PATH relative to DIST;
    packages: [(KIND, ARCHITECTURE, VERSION, PATH, PLATFORM)], KIND "deb" or "rpm";
    image: PATH of the image tar, holding every executable;
    sources: [(KIND, VERSION, PATH)], KIND "tarball", then the source
    packages, "deb" (the .dsc) or "rpm", each holding the tarball."""
    name, address = project.contact_name_and_address()
    supplier = f"Organization: {name} ({address})"
    common = {
        "licenseConcluded": LICENCE,
        "licenseDeclared": LICENCE,
        "copyrightText": project.copyright_line(),
        "supplier": supplier,
        "originator": supplier,
        "filesAnalyzed": False,
    }
    elements = []
    relationships = []

    def add(identifier, path, element_version, purpose, description, purl):
        element = {
            "SPDXID": identifier,
            "name": "greet",
            "versionInfo": element_version,
            "packageFileName": path,
            "downloadLocation": f"{url}/{path}",
            "checksums": [{"algorithm": "SHA256", "checksumValue": _sha256(f"{dist}/{path}")}],
            "primaryPackagePurpose": purpose,
            "description": description,
            **common,
        }
        if purl:
            element["externalRefs"] = [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                        "referenceLocator": purl}]
        elements.append(element)
        relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                              "relatedSpdxElement": identifier})

    source_ids = {}
    for kind, source_version, path in sources:
        identifier = _identifier("source", kind)
        source_ids[kind] = identifier
        if kind == "tarball":
            add(identifier, path, source_version, "SOURCE", "the sources of every executable: the release's commit",
                None)
            continue
        architecture = "source" if kind == "deb" else "src"
        add(identifier, path, source_version, "SOURCE", f"the {kind} source package of greet, of the tarball",
            f"pkg:{kind}/greet@{source_version}?arch={architecture}")
        relationships.append({"spdxElementId": identifier, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": source_ids["tarball"]})

    executable_ids = {}
    for platform, oci, path in executables:
        identifier = _identifier("executable", platform)
        executable_ids[platform] = identifier
        add(identifier, path, version, "APPLICATION", f"greet for {oci} (platform {platform}), a static executable",
            None)
        relationships.append({"spdxElementId": identifier, "relationshipType": "GENERATED_FROM",
                              "relatedSpdxElement": source_ids["tarball"]})
    for kind, architecture, package_version, path, platform in packages:
        identifier = _identifier(kind, architecture)
        purl = f"pkg:{kind}/greet@{package_version}?arch={architecture}"
        add(identifier, path, package_version, "INSTALL", f"the {kind} package of greet for {architecture}", purl)
        relationships.append({"spdxElementId": identifier, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": executable_ids[platform]})
    identifier = _identifier("image", "oci")
    add(identifier, image, version, "CONTAINER", "the OCI image layout of every platform, as one tar", None)
    for platform, _, _ in executables:
        relationships.append({"spdxElementId": identifier, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": executable_ids[platform]})

    created = datetime.datetime.fromtimestamp(mtime, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    namespace = uuid.uuid5(uuid.NAMESPACE_URL, f"greet {version} {mtime}")
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"greet-{version}",
        "documentNamespace": f"https://spdx.org/spdxdocs/greet-{version}-{namespace}",
        "creationInfo": {"created": created, "creators": [supplier, f"Tool: greet-release-{version}"]},
        "packages": elements,
        "relationships": relationships,
    }


def write(target, *arguments):
    with open(target, "w") as out:
        json.dump(document(*arguments), out, indent=2)
        out.write("\n")
