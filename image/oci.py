#!/usr/bin/env python3
"""Writes an OCI image layout (oci-layout, index.json, blobs) for an image
built from scratch: one layer that holds only /hello, and a configuration
that makes it the entry point.

Every byte is fixed by the binary alone, so two builds of the same binary
give the same image and the same manifest digest: the layer is a plain
uncompressed tar with a single entry whose owner, mode and modification time
are set here, and the JSON documents are written with sorted keys and no
white space. The time is SOURCE_DATE_EPOCH where that is set, as the
reproducible-builds convention has it, and otherwise the epoch itself.
"""

import argparse
import datetime
import hashlib
import io
import json
import os
import shutil
import tarfile

LAYOUT_VERSION = "1.0.0"
INDEX = "application/vnd.oci.image.index.v1+json"
MANIFEST = "application/vnd.oci.image.manifest.v1+json"
CONFIG = "application/vnd.oci.image.config.v1+json"
LAYER = "application/vnd.oci.image.layer.v1.tar"
REF_NAME = "org.opencontainers.image.ref.name"


def canonical(document):
    return json.dumps(document, sort_keys=True, separators=(",", ":")).encode()


def add_blob(layout, data, media_type):
    """Stores `data` under its digest and returns its descriptor."""
    digest = hashlib.sha256(data).hexdigest()
    with open(os.path.join(layout, "blobs", "sha256", digest), "wb") as out:
        out.write(data)
    return {"mediaType": media_type, "digest": "sha256:" + digest, "size": len(data)}


def layer(binary, mtime):
    """A tar holding the binary as /hello, mode 0755, owned by 0:0."""
    with open(binary, "rb") as f:
        content = f.read()
    entry = tarfile.TarInfo("hello")
    entry.type = tarfile.REGTYPE
    entry.size = len(content)
    entry.mode = 0o755
    entry.uid = entry.gid = 0
    entry.uname = entry.gname = "root"
    entry.mtime = mtime
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        tar.addfile(entry, io.BytesIO(content))
    return out.getvalue()


def write_layout(binary, layout, tag, mtime):
    shutil.rmtree(layout, ignore_errors=True)
    os.makedirs(os.path.join(layout, "blobs", "sha256"))
    created = datetime.datetime.fromtimestamp(mtime, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")

    tar = layer(binary, mtime)
    layer_descriptor = add_blob(layout, tar, LAYER)
    config = {
        "created": created,
        "architecture": "amd64",
        "os": "linux",
        "config": {"Entrypoint": ["/hello"]},
        "rootfs": {"type": "layers", "diff_ids": ["sha256:" + hashlib.sha256(tar).hexdigest()]},
        "history": [{"created": created, "created_by": "image/oci.py: /hello from scratch"}],
    }
    config_descriptor = add_blob(layout, canonical(config), CONFIG)
    manifest = {
        "schemaVersion": 2,
        "mediaType": MANIFEST,
        "config": config_descriptor,
        "layers": [layer_descriptor],
    }
    manifest_descriptor = add_blob(layout, canonical(manifest), MANIFEST)
    manifest_descriptor["annotations"] = {REF_NAME: tag}

    with open(os.path.join(layout, "index.json"), "wb") as out:
        out.write(canonical({"schemaVersion": 2, "mediaType": INDEX, "manifests": [manifest_descriptor]}))
    with open(os.path.join(layout, "oci-layout"), "wb") as out:
        out.write(canonical({"imageLayoutVersion": LAYOUT_VERSION}))
    return manifest_descriptor["digest"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binary", help="the executable to put at /hello")
    parser.add_argument("layout", help="the folder to write the layout to; replaced whole")
    parser.add_argument("--tag", default="latest")
    arguments = parser.parse_args()
    mtime = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    digest = write_layout(arguments.binary, arguments.layout, arguments.tag, mtime)
    print(f"{arguments.layout}: manifest {digest}")


if __name__ == "__main__":
    main()
