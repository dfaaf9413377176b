#!/usr/bin/env python3
"""Checks an OCI image layout of greet.

Usage:
  check_oci.py index LAYOUT PLATFORM...
      The layout's tag `latest` names one image index that lists exactly the
      platforms given, in that order, each with an image that holds only
      BINARY as /greet.
  check_oci.py image LAYOUT PLATFORM ROOTFS
      The layout's tag `latest` names one image manifest, as a client that
      selected a platform writes it, for exactly that platform; its layer is
      unpacked into the empty folder ROOTFS.

Every descriptor's media type, digest and size must match its blob; each
configuration must name the platform and make /greet the entry point; each
layer, gzipped with no file name and a zero time in its header, must hold
exactly the binary as /greet, mode 0755, owned by 0:0, at the
fixed time, and that binary must be an ELF file for the platform.

Each PLATFORM is ARCHITECTURE[/VARIANT]=BINARY|CLASS|ORDER|MACHINE, with the
ELF class (32 or 64), byte order (little or big) and e_machine of the
platform's row of the table.
"""

import gzip
import hashlib
import io
import json
import os
import sys
import tarfile

INDEX = "application/vnd.oci.image.index.v1+json"
MANIFEST = "application/vnd.oci.image.manifest.v1+json"
CONFIG = "application/vnd.oci.image.config.v1+json"
LAYER = "application/vnd.oci.image.layer.v1.tar+gzip"
REF_NAME = "org.opencontainers.image.ref.name"

def fail(message):
    sys.exit(f"FAIL: {message}")


def blob(layout, descriptor, *media_types):
    if descriptor.get("mediaType") not in media_types:
        fail(f"media type {descriptor.get('mediaType')}, expected {' or '.join(media_types)}")
    algorithm, _, digest = descriptor["digest"].partition(":")
    if algorithm != "sha256":
        fail(f"digest algorithm {algorithm}")
    with open(os.path.join(layout, "blobs", "sha256", digest), "rb") as f:
        data = f.read()
    if hashlib.sha256(data).hexdigest() != digest:
        fail(f"blob {digest} does not match its digest")
    if len(data) != descriptor["size"]:
        fail(f"blob {digest} is {len(data)} bytes, its descriptor says {descriptor['size']}")
    return data


def platform_of(text):
    """PLATFORM as the platform object, the binary and its ELF facts: class
    (1 for 32-bit, 2 for 64-bit), byte order (1 little, 2 big), e_machine."""
    name, _, rest = text.partition("=")
    binary, elf_class, order, machine = rest.split("|")
    architecture, _, variant = name.partition("/")
    platform = {"architecture": architecture, "os": "linux"}
    if variant:
        platform["variant"] = variant
    elf = ({"32": 1, "64": 2}[elf_class], {"little": 1, "big": 2}[order], int(machine))
    return platform, binary, elf


def tagged(layout):
    """The one descriptor of index.json, tagged latest."""
    if json.load(open(os.path.join(layout, "oci-layout"))) != {"imageLayoutVersion": "1.0.0"}:
        fail("oci-layout")
    index = json.load(open(os.path.join(layout, "index.json")))
    if index.get("schemaVersion") != 2 or len(index.get("manifests", [])) != 1:
        fail(f"index.json holds not exactly one descriptor: {index}")
    entry = index["manifests"][0]
    if entry.get("annotations", {}).get(REF_NAME) != "latest":
        fail("the descriptor in index.json is not tagged latest")
    return entry


def check_elf(content, platform, expected):
    if content[:4] != b"\x7fELF":
        fail("/greet is not an ELF file")
    byte_order = "little" if content[5] == 1 else "big"
    machine = int.from_bytes(content[18:20], byte_order)
    if (content[4], content[5], machine) != expected:
        fail(f"/greet is ELF class {content[4]}, byte order {content[5]}, machine {machine}; "
             f"{platform['architecture']} wants {expected}")


def check_image(layout, descriptor, platform, binary, elf, rootfs=None):
    manifest = json.loads(blob(layout, descriptor, MANIFEST))
    if manifest.get("schemaVersion") != 2 or len(manifest.get("layers", [])) != 1:
        fail(f"manifest: {manifest}")
    config = json.loads(blob(layout, manifest["config"], CONFIG))
    named = {key: config.get(key) for key in ("architecture", "os", "variant") if config.get(key)}
    if named != platform:
        fail(f"the configuration names {named}, expected {platform}")
    if config.get("config", {}).get("Entrypoint") != ["/greet"]:
        fail(f"entry point {config.get('config')}")
    compressed = blob(layout, manifest["layers"][0], LAYER)
    # The gzip header (RFC 1952): no flags, so no file name, and time 0.
    if compressed[:3] != b"\x1f\x8b\x08" or compressed[3] != 0 or compressed[4:8] != bytes(4):
        fail(f"the layer's gzip header is {compressed[:10].hex()}: a file name or a time in it")
    layer = gzip.decompress(compressed)
    if config["rootfs"] != {"type": "layers", "diff_ids": ["sha256:" + hashlib.sha256(layer).hexdigest()]}:
        fail(f"rootfs {config['rootfs']} does not name the layer")
    with tarfile.open(fileobj=io.BytesIO(layer)) as tar:
        members = tar.getmembers()
        if [m.name for m in members] != ["greet"]:
            fail(f"the layer holds {[m.name for m in members]}")
        greet = members[0]
        if not greet.isreg() or greet.mode != 0o755 or (greet.uid, greet.gid) != (0, 0):
            fail(f"/greet: type {greet.type}, mode {oct(greet.mode)}, owner {greet.uid}:{greet.gid}")
        if greet.mtime != int(os.environ.get("SOURCE_DATE_EPOCH", os.environ.get("GREET_IMAGE_EPOCH", "0"))):
            fail(f"/greet: modification time {greet.mtime}")
        content = tar.extractfile(greet).read()
        if content != open(binary, "rb").read():
            fail(f"/greet for {platform} is not {binary}")
        check_elf(content, platform, elf)
        if rootfs is not None:
            tar.extractall(rootfs)


def main():
    mode, layout = sys.argv[1:3]
    if mode == "index":
        wanted = [platform_of(text) for text in sys.argv[3:]]
        entry = tagged(layout)
        index = json.loads(blob(layout, entry, INDEX))
        listed = index.get("manifests", [])
        if [d.get("platform") for d in listed] != [platform for platform, _, _ in wanted]:
            fail(f"the index lists {[d.get('platform') for d in listed]}, expected {[p for p, _, _ in wanted]}")
        for descriptor, (platform, binary, elf) in zip(listed, wanted):
            check_image(layout, descriptor, platform, binary, elf)
        print(f"{layout}: image index {entry['digest']} of {len(listed)} platform(s), each only /greet")
    elif mode == "image":
        platform, binary, elf = platform_of(sys.argv[3])
        check_image(layout, tagged(layout), platform, binary, elf, sys.argv[4])
        print(f"{layout}: the image for {platform}, only /greet")
    else:
        fail(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
