#!/usr/bin/env python3
"""Compares what a registry serves with the image layout that was pushed.

Usage:
  check_registry.py compare LAYOUT REGISTRY REPOSITORY
      REGISTRY (HOST:PORT, plain http) serves REPOSITORY:latest as the very
      index the layout's tag latest names, under the same digest, and every
      manifest, configuration and layer the index reaches, byte for byte,
      under its own digest.
  check_registry.py digest LAYOUT ARCHITECTURE[/VARIANT] manifest|config
      Prints the digest of that platform's manifest, or of its
      configuration, in the layout's index.

A document or blob the registry lacks, or serves otherwise, is named by the
digest the build gave it.
"""

import json
import os
import sys
import urllib.error
import urllib.request

INDEX = "application/vnd.oci.image.index.v1+json"
MANIFEST = "application/vnd.oci.image.manifest.v1+json"


def fail(message):
    sys.exit(f"FAIL: {message}")


def built(layout, digest):
    with open(os.path.join(layout, "blobs", "sha256", digest.partition(":")[2]), "rb") as f:
        return f.read()


def tagged(layout):
    return json.load(open(os.path.join(layout, "index.json")))["manifests"][0]["digest"]


def fetch(url, accept=None):
    """The body and the digest the registry gives it, or None for 404."""
    request = urllib.request.Request(url, headers={"Accept": accept} if accept else {})
    try:
        with urllib.request.urlopen(request, timeout=5) as response:
            return response.read(), response.headers.get("Docker-Content-Digest")
    except urllib.error.HTTPError as error:
        if error.code == 404:
            return None, None
        raise


def compare(layout, registry, repository):
    base = f"http://{registry}/v2/{repository}"
    index_digest = tagged(layout)
    served, served_digest = fetch(f"{base}/manifests/latest", INDEX)
    if served is None:
        fail(f"{repository}:latest is not in the registry")
    if served_digest != index_digest:
        fail(f"{repository}:latest is the index {served_digest} in the registry; the build's is {index_digest}")
    index = built(layout, index_digest)
    if served != index:
        fail(f"the registry serves other bytes for the index {index_digest}")
    checked = 1
    for descriptor in json.loads(index)["manifests"]:
        digest = descriptor["digest"]
        platform = "/".join(filter(None, (descriptor["platform"].get(k) for k in ("os", "architecture", "variant"))))
        manifest = built(layout, digest)
        if fetch(f"{base}/manifests/{digest}", MANIFEST)[0] != manifest:
            fail(f"{platform}: the manifest {digest} is not in the registry as built")
        document = json.loads(manifest)
        for blob in [document["config"]] + document["layers"]:
            if fetch(f"{base}/blobs/{blob['digest']}")[0] != built(layout, blob["digest"]):
                fail(f"{platform}: the blob {blob['digest']} is not in the registry as built")
            checked += 1
        checked += 1
    print(f"{registry}/{repository}:latest: the index {index_digest} and all {checked} documents and blobs as built")


def digest(layout, name, which):
    architecture, _, variant = name.partition("/")
    for descriptor in json.loads(built(layout, tagged(layout)))["manifests"]:
        platform = descriptor["platform"]
        if (platform["architecture"], platform.get("variant", "")) == (architecture, variant):
            if which == "manifest":
                print(descriptor["digest"])
            else:
                print(json.loads(built(layout, descriptor["digest"]))["config"]["digest"])
            return
    fail(f"the index has no image for {name}")


def main():
    mode = sys.argv[1]
    if mode == "compare":
        compare(*sys.argv[2:5])
    elif mode == "digest":
        digest(*sys.argv[2:5])
    else:
        fail(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
