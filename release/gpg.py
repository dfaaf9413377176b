"""Signing with GnuPG, for the repositories and the RPM packages: the key is
the one GREET_GPG_KEY names (a fingerprint, key ID or user ID of a secret key
in the keyring of GNUPGHOME, or ~/.gnupg), and gpg asks for its passphrase,
if it has one, as it always does. No key is kept in the tree.

Every signature holds the time it was made, so signatures are the only part
of a release that two builds with the same key do not share."""

import os
import shutil
import subprocess
import sys


def key_from_environment():
    """The key GREET_GPG_KEY names, or None where it is unset or empty."""
    key = os.environ.get("GREET_GPG_KEY") or None
    if key and not shutil.which("gpg"):
        raise SystemExit("GREET_GPG_KEY is set, but gpg is not installed: apt-get install gpg")
    return key


def _gpg(key, *arguments, **options):
    return subprocess.run(["gpg", "--batch", "--yes", "--quiet", "--no-auto-check-trustdb", "--local-user", key,
                           "--digest-algo", "SHA512", *arguments], check=True, **options)


def clearsign(key, source, target):
    """TARGET: SOURCE with its signature around it (APT's InRelease)."""
    _gpg(key, "--clearsign", "--output", target, source)


def detach_sign(key, source, target):
    """TARGET: SOURCE's signature alone, ASCII-armoured (Release.gpg, repomd.xml.asc)."""
    _gpg(key, "--armor", "--detach-sign", "--output", target, source)


def export(key, target, armor):
    """TARGET: the public key, as a binary keyring (APT's signed-by) or armoured (rpm --import)."""
    with open(target, "wb") as out:
        subprocess.run(["gpg", "--batch", "--export", "--export-options", "export-minimal",
                        *(["--armor"] if armor else []), key], check=True, stdout=out)
    if os.path.getsize(target) == 0:
        raise SystemExit(f"GREET_GPG_KEY={key}: gpg has no such public key")


def rpmsign(key, packages):
    """Signs each RPM package in place. rpmsign runs %__gpg, /usr/bin/gpg2 by
    default, which Debian does not ship: it is told to run gpg. It warns, once
    a package, that it cannot tell gpg the terminal where none is, which
    gpg needs only to ask for a passphrase: that line is left out."""
    if not packages:
        return
    if not shutil.which("rpmsign"):
        raise SystemExit("GREET_GPG_KEY is set, but rpmsign is not installed: apt-get install rpm")
    result = subprocess.run(["rpmsign", "--addsign", "--define", f"_gpg_name {key}",
                             "--define", f"__gpg {shutil.which('gpg')}", "--define", "_gpg_digest_algo sha512",
                             "--define", "_gpg_sign_cmd_extra_args --no-auto-check-trustdb", *packages],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    said = [line for line in result.stderr.splitlines() if not line.startswith("warning: Could not set GPG_TTY")]
    if said:
        print("\n".join(said), file=sys.stderr)
    if result.returncode != 0:
        raise SystemExit(f"rpmsign failed, with the key {key}")
