#!/usr/bin/env python3
"""Writes an OCI image layout (oci-layout, index.json, blobs) for a
multi-platform image built from scratch: for each platform, an image whose
one layer holds only that platform's /greet and whose configuration makes it
the entry point, and one image index that lists them all.

index.json holds a single descriptor, of the image index, tagged with the
ref name: the nested form clients expect of a multi-platform layout, where
they pick the manifest for their own platform out of the index. (Several
manifests under one tag directly in index.json would make a client such as
skopeo take the first, whatever the platform.)

Every byte is fixed by the binaries alone, so two builds of the same
binaries give the same image and the same digests: each layer is a tar with a
single entry whose owner, mode and modification time are set here, gzipped
with a fixed level, no file name and a zero time, and the JSON documents are
written with sorted keys and no white space.

The layers are stored compressed because that is what registries and
engines expect: a client that pushes an uncompressed layer compresses it on
the way, which rewrites every manifest and the index, so the digest built
would not be the digest pulled. A gzipped layer goes up as it is.

The time is SOURCE_DATE_EPOCH where that is set, as the reproducible-builds
convention has it, and otherwise the time --epoch gives (by default the epoch
itself).
"""

import argparse
import datetime
import gzip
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
LAYER = "application/vnd.oci.image.layer.v1.tar+gzip"
# The gzip level: fixed, since another level gives other bytes.
GZIP_LEVEL = 9
REF_NAME = "org.opencontainers.image.ref.name"
# containerd names an imported image by this, and otherwise after the time.
CONTAINERD_NAME = "io.containerd.image.name"


def canonical(document):
    return json.dumps(document, sort_keys=True, separators=(",", ":")).encode()


def add_blob(layout, data, media_type):
    """Stores `data` under its digest and returns its descriptor."""
    digest = hashlib.sha256(data).hexdigest()
    with open(os.path.join(layout, "blobs", "sha256", digest), "wb") as out:
        out.write(data)
    return {"mediaType": media_type, "digest": "sha256:" + digest, "size": len(data)}


def layer(binary, mtime):
    """A tar holding the binary as /greet, mode 0755, owned by 0:0."""
    with open(binary, "rb") as f:
        content = f.read()
    entry = tarfile.TarInfo("greet")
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


def created_at(mtime):
    return datetime.datetime.fromtimestamp(mtime, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def image_annotations(arguments, mtime):
    """What each image says of itself, in the annotation keys the OCI image
    format's "Pre-Defined Annotation Keys" name; only those given."""
    annotations = {"org.opencontainers.image.created": created_at(mtime)}
    for key, value in (("version", arguments.version), ("licenses", arguments.licenses),
                       ("title", arguments.title)):
        if value:
            annotations["org.opencontainers.image." + key] = value
    return annotations


def add_image(layout, binary, architecture, variant, mtime, annotations):
    """Stores one platform's layer, configuration and manifest; returns the
    manifest's descriptor, with the platform it is for."""
    created = created_at(mtime)
    tar = layer(binary, mtime)
    # gzip.compress writes no file name; the time in its header is set to 0.
    layer_descriptor = add_blob(layout, gzip.compress(tar, compresslevel=GZIP_LEVEL, mtime=0), LAYER)
    platform = {"architecture": architecture, "os": "linux"}
    if variant:
        platform["variant"] = variant
    config = dict(platform)
    config.update({
        "created": created,
        "config": {"Entrypoint": ["/greet"]},
        "rootfs": {"type": "layers", "diff_ids": ["sha256:" + hashlib.sha256(tar).hexdigest()]},
        "history": [{"created": created, "created_by": "image/oci.py: /greet from scratch"}],
    })
    config_descriptor = add_blob(layout, canonical(config), CONFIG)
    manifest = {
        "schemaVersion": 2,
        "mediaType": MANIFEST,
        "config": config_descriptor,
        "layers": [layer_descriptor],
        "annotations": annotations,
    }
    descriptor = add_blob(layout, canonical(manifest), MANIFEST)
    descriptor["platform"] = platform
    return descriptor


def write_layout(images, layout, tag, name, annotations, mtime):
    """`images` holds (architecture, variant, binary) for each platform, in
    the order the index lists them."""
    shutil.rmtree(layout, ignore_errors=True)
    os.makedirs(os.path.join(layout, "blobs", "sha256"))
    manifests = [add_image(layout, binary, architecture, variant, mtime, annotations)
                 for architecture, variant, binary in images]
    index = {"schemaVersion": 2, "mediaType": INDEX, "manifests": manifests}
    index_descriptor = add_blob(layout, canonical(index), INDEX)
    index_descriptor["annotations"] = {REF_NAME: tag}
    if name:
        index_descriptor["annotations"][CONTAINERD_NAME] = name
    with open(os.path.join(layout, "index.json"), "wb") as out:
        out.write(canonical({"schemaVersion": 2, "mediaType": INDEX, "manifests": [index_descriptor]}))
    with open(os.path.join(layout, "oci-layout"), "wb") as out:
        out.write(canonical({"imageLayoutVersion": LAYOUT_VERSION}))
    return index_descriptor["digest"]


def write_archive(layout, archive, mtime):
    """The whole layout as one tar, as readers of an oci-archive take it: every
    entry in name order, owned by 0:0, with one modification time, so that
    the same layout gives the same bytes."""
    names = [os.path.relpath(os.path.join(folder, name), layout)
             for folder, subfolders, files in os.walk(layout) for name in subfolders + files]
    with tarfile.open(archive, mode="w", format=tarfile.USTAR_FORMAT) as tar:
        for name in sorted(names):
            path = os.path.join(layout, name)
            entry = tarfile.TarInfo(name)
            entry.uid = entry.gid = 0
            entry.uname = entry.gname = "root"
            entry.mtime = mtime
            if os.path.isdir(path):
                entry.type = tarfile.DIRTYPE
                entry.mode = 0o755
                tar.addfile(entry)
            else:
                entry.mode = 0o644
                entry.size = os.path.getsize(path)
                with open(path, "rb") as content:
                    tar.addfile(entry, content)


def image_argument(text):
    """ARCHITECTURE[/VARIANT]=BINARY, as in amd64=build/greet or arm/v7=..."""
    platform, separator, binary = text.partition("=")
    if not separator or not binary:
        raise argparse.ArgumentTypeError(f"{text}: expected ARCHITECTURE[/VARIANT]=BINARY")
    architecture, _, variant = platform.partition("/")
    return architecture, variant, binary


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("layout", help="the folder to write the layout to; replaced whole")
    parser.add_argument("images", nargs="+", type=image_argument, metavar="ARCHITECTURE[/VARIANT]=BINARY",
                        help="the executable to put at /greet for each platform, all linux")
    parser.add_argument("--tag", default="latest")
    parser.add_argument("--name", help="the name containerd gives the image when it imports it")
    parser.add_argument("--version", help="the version each image names")
    parser.add_argument("--licenses", help="each image's licence, as an SPDX expression")
    parser.add_argument("--title", help="each image's title")
    parser.add_argument("--archive", help="also write the whole layout to this tar file")
    parser.add_argument("--epoch", type=int, default=0, help="the time where SOURCE_DATE_EPOCH is unset")
    arguments = parser.parse_args()
    mtime = int(os.environ.get("SOURCE_DATE_EPOCH", arguments.epoch))
    digest = write_layout(arguments.images, arguments.layout, arguments.tag, arguments.name,
                          image_annotations(arguments, mtime), mtime)
    if arguments.archive:
        write_archive(arguments.layout, arguments.archive, mtime)
    print(f"{arguments.layout}: image index {digest}, {len(arguments.images)} platform(s)")


if __name__ == "__main__":
    main()
