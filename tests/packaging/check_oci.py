#!/usr/bin/env python3
"""Checks an OCI image layout for an image that holds only /hello, and
unpacks its layer into an empty folder.

Usage: check_oci.py LAYOUT BINARY ROOTFS
Every descriptor's media type, digest and size must match its blob; the
configuration must make /hello the entry point on linux/amd64; the one layer
must hold exactly BINARY as /hello, mode 0755, owned by 0:0.
"""

import hashlib
import json
import os
import sys
import tarfile


def fail(message):
    sys.exit(f"FAIL: {message}")


def blob(layout, descriptor, media_type):
    if descriptor.get("mediaType") != media_type:
        fail(f"media type {descriptor.get('mediaType')}, expected {media_type}")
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


def main():
    layout, binary, rootfs = sys.argv[1:4]
    if json.load(open(os.path.join(layout, "oci-layout"))) != {"imageLayoutVersion": "1.0.0"}:
        fail("oci-layout")
    index = json.load(open(os.path.join(layout, "index.json")))
    if index.get("schemaVersion") != 2 or len(index.get("manifests", [])) != 1:
        fail(f"index.json: {index}")
    entry = index["manifests"][0]
    if entry.get("annotations", {}).get("org.opencontainers.image.ref.name") != "latest":
        fail("the manifest is not tagged latest")

    manifest = json.loads(blob(layout, entry, "application/vnd.oci.image.manifest.v1+json"))
    if manifest.get("schemaVersion") != 2 or len(manifest["layers"]) != 1:
        fail(f"manifest: {manifest}")
    config = json.loads(blob(layout, manifest["config"], "application/vnd.oci.image.config.v1+json"))
    if (config.get("os"), config.get("architecture")) != ("linux", "amd64"):
        fail(f"platform {config.get('os')}/{config.get('architecture')}")
    if config.get("config", {}).get("Entrypoint") != ["/hello"]:
        fail(f"entry point {config.get('config')}")

    layer = blob(layout, manifest["layers"][0], "application/vnd.oci.image.layer.v1.tar")
    if config["rootfs"] != {"type": "layers", "diff_ids": ["sha256:" + hashlib.sha256(layer).hexdigest()]}:
        fail(f"rootfs {config['rootfs']} does not name the layer")

    layer_path = os.path.join(rootfs, "..", "layer.tar")
    with open(layer_path, "wb") as f:
        f.write(layer)
    with tarfile.open(layer_path) as tar:
        members = tar.getmembers()
        if [m.name for m in members] != ["hello"]:
            fail(f"the layer holds {[m.name for m in members]}")
        hello = members[0]
        if not hello.isreg() or hello.mode != 0o755 or (hello.uid, hello.gid) != (0, 0):
            fail(f"/hello: type {hello.type}, mode {oct(hello.mode)}, owner {hello.uid}:{hello.gid}")
        if hello.mtime != int(os.environ.get("SOURCE_DATE_EPOCH", "0")):
            fail(f"/hello: modification time {hello.mtime}")
        if tar.extractfile(hello).read() != open(binary, "rb").read():
            fail("/hello is not the built program")
        tar.extractall(rootfs)
    print(f"{layout}: valid, one layer with /hello only, manifest {entry['digest']}")


if __name__ == "__main__":
    main()
