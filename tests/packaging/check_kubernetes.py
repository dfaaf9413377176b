#!/usr/bin/env python3
"""Checks the Kubernetes manifests of deploy/kubernetes/.

Usage: check_kubernetes.py POD_YAML JOB_YAML

The Job's pod template is the Pod, field for field (what it runs and its
labels), and that Pod runs greet as the README says it is scheduled: once,
by the digest of its image, as a user other than root, with no privilege
escalation, no capability, a read-only root file system, the runtime's
default seccomp profile, and small resource requests and limits.
"""

import re
import sys

import yaml


def fail(message):
    sys.exit(f"FAIL: {message}")


def main():
    pod = yaml.safe_load(open(sys.argv[1]))
    job = yaml.safe_load(open(sys.argv[2]))
    if (pod.get("apiVersion"), pod.get("kind")) != ("v1", "Pod"):
        fail(f"{sys.argv[1]} is not a v1 Pod")
    if (job.get("apiVersion"), job.get("kind")) != ("batch/v1", "Job"):
        fail(f"{sys.argv[2]} is not a batch/v1 Job")
    template = job["spec"]["template"]
    if template["spec"] != pod["spec"]:
        fail("the Job's pod template runs another Pod than the Pod's")
    if template.get("metadata", {}).get("labels") != pod["metadata"].get("labels"):
        fail("the Job's pod labels differ from the Pod's")
    if job["spec"].get("backoffLimit") != 0:
        fail("the Job retries")

    runs = pod["spec"]
    if runs.get("restartPolicy") != "Never":
        fail(f"restartPolicy {runs.get('restartPolicy')}")
    pod_security = runs.get("securityContext", {})
    if pod_security.get("runAsNonRoot") is not True or pod_security.get("runAsUser", 0) == 0:
        fail(f"the Pod may run as root: {pod_security}")
    if pod_security.get("seccompProfile") != {"type": "RuntimeDefault"}:
        fail(f"seccomp profile {pod_security.get('seccompProfile')}")
    containers = runs.get("containers", [])
    if len(containers) != 1:
        fail(f"{len(containers)} containers")
    container = containers[0]
    if not re.fullmatch(r"[^@]+/greet@sha256:[0-9a-f]{64}", container.get("image", "")):
        fail(f"the image is not named by its digest: {container.get('image')}")
    security = container.get("securityContext", {})
    expected = {"allowPrivilegeEscalation": False, "privileged": False, "readOnlyRootFilesystem": True,
                "capabilities": {"drop": ["ALL"]}}
    if security != expected:
        fail(f"the container's security context is {security}, expected {expected}")
    resources = container.get("resources", {})
    for kind in ("requests", "limits"):
        if set(resources.get(kind, {})) != {"cpu", "memory"}:
            fail(f"resources.{kind} does not bound both cpu and memory: {resources.get(kind)}")
    print(f"{sys.argv[1]} and {sys.argv[2]}: one Pod, {container['image']}")


if __name__ == "__main__":
    main()
